// Fuzzes the progress file reader. Every input is accepted or refused with a
// reason; what is accepted is written back and must read back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/store/store_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bg::ParsedProgress parsed = bg::parseProgress(text);
  if (!parsed.error.empty()) {
    if (!parsed.entries.empty()) __builtin_trap();  // a refused file gives nothing
    return 0;
  }
  std::vector<std::string> skipped;
  const std::string again = bg::formatProgress(parsed.entries, &skipped);
  const bg::ParsedProgress reread = bg::parseProgress(again);
  if (!reread.error.empty()) __builtin_trap();
  if (skipped.empty() && reread.entries != parsed.entries) __builtin_trap();
  return 0;
}
