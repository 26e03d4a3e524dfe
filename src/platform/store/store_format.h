#pragma once
// The text form of the progress file: one JSON object whose values are all
// 32-bit signed integers, written with sorted keys, one entry per line.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bg {

struct ParsedProgress {
  std::map<std::string, int32_t> entries;
  // Empty when the text was accepted; otherwise what is wrong and where
  // (a line and column from the parser, or the key whose value is bad).
  std::string error;
};

// Parses a progress file. Rejects anything but an object of integers in the
// 32-bit signed range (a whole number written with a fraction or exponent,
// 5000.0, counts as one): other JSON values, nested values, a repeated key and
// trailing text are errors.
ParsedProgress parseProgress(std::string_view text);

// The file text for `entries`. A key that cannot be written as JSON (it is not
// valid UTF-8) is left out and named in `skipped`.
std::string formatProgress(const std::map<std::string, int32_t>& entries,
                           std::vector<std::string>* skipped);

}  // namespace bg
