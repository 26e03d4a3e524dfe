#include "platform/store/store_format.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace bg {
namespace {

using json = nlohmann::json;

// The key as it appears in a message: quoted and escaped, never throwing.
std::string shownKey(const std::string& key) {
  return json(key).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Reads the top-level object directly from the parser's events, so that a
// repeated key, a nested value or a number outside the 32-bit range is seen
// and reported with its key instead of being folded into a generic value.
class ProgressReader final : public nlohmann::json_sax<json> {
 public:
  explicit ProgressReader(ParsedProgress& out) : out_(out) {}

  bool null() override { return badValue("null"); }
  bool boolean(bool) override { return badValue("a boolean"); }
  bool number_integer(number_integer_t v) override { return integer(v, std::to_string(v)); }
  bool number_unsigned(number_unsigned_t v) override {
    if (depth_ == 0) return badValue("a number");
    if (v > static_cast<number_unsigned_t>(std::numeric_limits<int32_t>::max()))
      return fail(where() + std::to_string(v) + ", outside the 32-bit integer range");
    return integer(static_cast<int64_t>(v), std::to_string(v));
  }
  bool number_float(number_float_t v, const string_t& text) override {
    // 5000.0 and 5e3 are whole numbers written another way (an editor or a
    // tool may write them so); only a fraction is not an integer.
    if (depth_ == 0) return badValue("a number");
    if (std::isfinite(v) && std::trunc(v) == v) {
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return fail(where() + text + ", outside the 32-bit integer range");
      return integer(static_cast<int64_t>(v), text);
    }
    return badValue("the number " + text + ", which is not a whole number");
  }
  bool string(string_t&) override { return badValue("a string"); }
  bool binary(binary_t&) override { return badValue("binary data"); }

  bool start_object(std::size_t) override {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    return badValue("a nested object");
  }
  bool key(string_t& k) override {
    if (out_.entries.count(k)) return fail("key " + shownKey(k) + " appears more than once");
    key_ = k;
    return true;
  }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return badValue("an array"); }
  bool end_array() override { return true; }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // Drop the library's "[json.exception.parse_error.101] " prefix; the rest
    // names the line and column.
    std::string what = e.what();
    const auto close = what.find("] ");
    return fail(close == std::string::npos ? what : what.substr(close + 2));
  }

 private:
  std::string where() const {
    return depth_ == 0 ? "the file holds " : "the value of key " + shownKey(key_) + " is ";
  }
  bool integer(int64_t v, const std::string& text) {
    if (depth_ == 0) return badValue("a number");
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      return fail(where() + text + ", outside the 32-bit integer range");
    out_.entries.emplace(key_, static_cast<int32_t>(v));
    return true;
  }
  bool badValue(const std::string& what) {
    if (depth_ == 0) return fail("the file holds " + what + " where an object of integers belongs");
    return fail(where() + what + ", not an integer");
  }
  bool fail(std::string message) {
    if (out_.error.empty()) out_.error = std::move(message);
    return false;
  }

  ParsedProgress& out_;
  int depth_ = 0;
  std::string key_;
};

}  // namespace

ParsedProgress parseProgress(std::string_view text) {
  ParsedProgress out;
  // An empty file is common enough (a full disk, an editor) to name plainly.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    out.error = "the file is empty";
    return out;
  }
  ProgressReader reader(out);
  const bool ok = json::sax_parse(text.begin(), text.end(), &reader);
  if (!ok && out.error.empty()) out.error = "the file could not be parsed";
  if (!out.error.empty()) out.entries.clear();
  return out;
}

std::string formatProgress(const std::map<std::string, int32_t>& entries,
                           std::vector<std::string>* skipped) {
  std::string text = "{";
  bool first = true;
  for (const auto& [key, value] : entries) {
    std::string encoded;
    try {
      encoded = json(key).dump();
    } catch (const json::type_error&) {
      if (skipped) skipped->push_back(shownKey(key));
      continue;
    }
    text += first ? "\n  " : ",\n  ";
    text += encoded;
    text += ": ";
    text += std::to_string(value);
    first = false;
  }
  text += first ? "}\n" : "\n}\n";
  return text;
}

}  // namespace bg
