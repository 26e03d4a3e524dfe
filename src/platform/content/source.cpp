#include "platform/content/source.h"

#include <sys/stat.h>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "platform/content/loader.h"
#include "platform/store/atomic_file.h"

namespace bg {

LoadError::LoadError(std::string file, std::string where, std::string reason)
    : std::runtime_error(where.empty() ? file + ": " + reason : file + ": " + where + ": " + reason),
      file_(std::move(file)),
      where_(std::move(where)),
      reason_(std::move(reason)) {}

}  // namespace bg

namespace bg::content {

namespace {
void appendEscaped(std::string& out, std::string_view key) {
  for (char ch : key) {
    if (ch == '~')
      out += "~0";
    else if (ch == '/')
      out += "~1";
    else
      out += ch;
  }
}
}  // namespace

std::string pointerText(const PointerStep* at, std::string_view key, std::string_view suffix) {
  std::vector<const PointerStep*> chain;
  for (const PointerStep* s = at; s; s = s->parent) chain.push_back(s);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    out += '/';
    if ((*it)->isIndex)
      out += std::to_string((*it)->index);
    else
      appendEscaped(out, (*it)->key);
  }
  if (!key.empty()) {
    out += '/';
    appendEscaped(out, key);
  }
  out += suffix;
  return out.empty() ? "/" : out;
}

void fail(const Place& p, const std::string& reason, std::string_view suffix) {
  throw LoadError(p.file ? p.file->name : "?", pointerText(p.at, p.key, suffix), reason);
}

namespace {

// Line and column (both from 1) of the byte at `offset`.
std::string lineAndColumn(const std::string& text, size_t offset) {
  size_t line = 1, column = 1;
  const size_t end = std::min(offset, text.size());
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// What stands at `offset`, for a message: "'}'", "the end of the file", "byte 0xff".
std::string foundAt(const std::string& text, size_t offset) {
  if (offset >= text.size()) return "the end of the file";
  const auto c = static_cast<unsigned char>(text[offset]);
  if (c >= 0x20 && c < 0x7f) return std::string("'") + char(c) + "'";
  char code[16];
  std::snprintf(code, sizeof code, "byte 0x%02x", c);
  return code;
}

// Why RapidJSON stopped, in our words, with what it found there.
std::string syntaxReason(rapidjson::ParseErrorCode code, const std::string& text, size_t offset) {
  const std::string found = "found " + foundAt(text, offset);
  switch (code) {
    case rapidjson::kParseErrorDocumentEmpty: return "the file holds no value";
    case rapidjson::kParseErrorDocumentRootNotSingular: return "text after the end of the value: " + found;
    case rapidjson::kParseErrorValueInvalid: {
      size_t end = offset;
      while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
      if (end > offset + 1) return "expected a value: found '" + text.substr(offset, end - offset) + "'";
      return "expected a value: " + found;
    }
    case rapidjson::kParseErrorObjectMissName: return "expected a key in double quotes: " + found;
    case rapidjson::kParseErrorObjectMissColon: return "expected ':' after a key: " + found;
    case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket: return "expected ',' or '}' in an object: " + found;
    case rapidjson::kParseErrorArrayMissCommaOrSquareBracket: return "expected ',' or ']' in a list: " + found;
    case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex: return "invalid string: \\u must be followed by four hex digits";
    case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
      return "invalid string: a \\u escape of U+D800..U+DBFF must be followed by one of U+DC00..U+DFFF";
    case rapidjson::kParseErrorStringEscapeInvalid:
      if (offset < text.size() && static_cast<unsigned char>(text[offset]) < 0x20) {
        char code[8];
        std::snprintf(code, sizeof code, "%04X", static_cast<unsigned char>(text[offset]));
        return std::string("invalid string: control character U+") + code + " must be escaped";
      }
      return "invalid string: unknown escape";
    case rapidjson::kParseErrorStringMissQuotationMark: return "invalid string: missing closing quote";
    case rapidjson::kParseErrorStringInvalidEncoding: return "invalid string: ill-formed UTF-8 " + found;
    case rapidjson::kParseErrorNumberMissFraction: return "invalid number: expected a digit after '.': " + found;
    case rapidjson::kParseErrorNumberMissExponent: return "invalid number: expected a digit in the exponent: " + found;
    default: return rapidjson::GetParseError_En(code);
  }
}

// The number written at `offset` ("-2e999").
std::string numberAt(const std::string& text, size_t offset) {
  size_t end = offset;
  auto digits = [&] {
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  };
  if (end < text.size() && text[end] == '-') ++end;
  digits();
  if (end < text.size() && text[end] == '.') ++end, digits();
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    ++end;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    digits();
  }
  return text.substr(offset, end - offset);
}

// A plain number as the level tools write it ("12", "-3", "-12.375", "0.3"),
// typed and valued as nlohmann reads it, in one pass over its text: a whole
// number of at most 18 digits fits 64 bits either signed or not; a decimal of
// at most 15 digits is a whole number below 2^53 and with at most 22 after the
// point it is divided by a power of ten that is itself exact, so the one
// correctly rounded division gives what a correctly rounding reader gives.
// False for anything else (exponents, longer numbers), which goes the long way.
template <class Put>
bool plainNumber(const char* s, const char* end, Put&& put) {
  static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const bool negative = *s == '-';
  const char* p = s + negative;
  uint64_t whole = 0;
  int digits = 0;
  const char* point = nullptr;
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned('0');
    if (digit < 10) {
      whole = whole * 10 + digit;
      ++digits;
    } else if (*p == '.' && !point) {
      point = p;
    } else {
      return false;  // an exponent
    }
  }
  if (!point) {
    if (digits == 0 || digits > 18) return false;
    if (negative) return put(-static_cast<Json::number_integer_t>(whole));
    return put(static_cast<Json::number_unsigned_t>(whole));
  }
  const auto after = end - point - 1;
  if (digits > 15 || after > 22) return false;
  const double v = static_cast<double>(whole) / kTens[after];
  return put(negative ? -v : v);
}

// The entries of the open lists, outermost list's first, in raw storage: each
// entry is built in place and moved once into its list when that closes, and
// the null it leaves behind is simply overwritten (a null owns nothing), which
// spares a destructor call per value over a vector of Json.
class ValueStack {
 public:
  ValueStack() : slots_(new Slot[capacity_]) {}
  ValueStack(const ValueStack&) = delete;
  ValueStack& operator=(const ValueStack&) = delete;
  ~ValueStack() {  // a parse that stopped leaves entries that may own strings
    for (size_t i = 0; i < size_; ++i) at(i).~Json();
  }

  size_t size() const { return size_; }
  template <class T>
  void push(T&& v) {
    if (size_ == capacity_) grow();
    new (&slots_[size_]) Json(std::forward<T>(v));
    ++size_;
  }
  // Moves the entries from `from` on into `list`, in order, and drops them.
  void moveInto(size_t from, Json::array_t& list) {
    list.reserve(size_ - from);
    for (size_t i = from; i < size_; ++i) list.push_back(std::move(at(i)));
    size_ = from;
  }

 private:
  struct alignas(Json) Slot {
    std::byte bytes[sizeof(Json)];
  };
  Json& at(size_t i) { return *std::launder(reinterpret_cast<Json*>(&slots_[i])); }
  void grow() {
    std::unique_ptr<Slot[]> bigger(new Slot[capacity_ * 2]);
    for (size_t i = 0; i < size_; ++i) new (&bigger[i]) Json(std::move(at(i)));
    slots_ = std::move(bigger);
    capacity_ *= 2;
  }

  size_t capacity_ = 1024;
  std::unique_ptr<Slot[]> slots_;
  size_t size_ = 0;
};

// Builds the document from RapidJSON's reader events into our Json (the
// document nlohmann's own parser would make: numbers are typed as it types
// them), and on the way keeps the JSON pointer of the value being read, so a
// fault inside the text (a repeated key, a number too large for a double, a
// nesting too deep to walk) is reported at its place rather than as the
// library's bare message or a crash further on. A fault found in an event is
// kept and the event returns false, which stops the reader; parseJsonText
// then throws it.
//
// The entries of an open list wait on one stack of values and move into a
// list of their exact size when it closes (a scene is mostly short lists of
// numbers, and growing each one entry by entry cost more than reading them).
// An open object takes its members in place.
class DocumentBuilder {
 public:
  DocumentBuilder(SourceFile& into, const std::string& text) : into_(into), text_(text) {}

  bool Null() { return put(nullptr); }
  bool Bool(bool v) { return put(v); }
  // Numbers arrive as their text (kParseNumbersAsStringsFlag) and are typed
  // as nlohmann types them: an integer with a sign is signed, one without is
  // unsigned, either one out of 64-bit range and everything with a fraction
  // or an exponent is a double.
  bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
    const char* end = s + n;
    if (plainNumber(s, end, [this](auto v) { return put(v); })) return true;
    const bool integer = std::find_if(s, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end;
    if (integer) {
      if (*s == '-') {
        Json::number_integer_t v = 0;
        if (auto r = std::from_chars(s, end, v); r.ec == std::errc() && r.ptr == end) return put(v);
      } else {
        Json::number_unsigned_t v = 0;
        if (auto r = std::from_chars(s, end, v); r.ec == std::errc() && r.ptr == end) return put(v);
      }
    }
    double d = 0;
    if (auto r = std::from_chars(s, end, d); r.ec != std::errc() || r.ptr != end)
      d = std::strtod(std::string(s, n).c_str(), nullptr);  // underflow: strtod's nearest, as nlohmann keeps it
    if (!std::isfinite(d)) return failHere("number " + std::string(s, n) + " is out of range");
    return put(d);
  }
  bool String(const char* s, rapidjson::SizeType n, bool) {
    if (loneSurrogate(s, n)) return false;
    return put(std::string(s, n));
  }

  bool StartObject() { return open(false); }
  bool StartArray() { return open(true); }
  bool EndObject(rapidjson::SizeType) { return close(); }
  bool EndArray(rapidjson::SizeType) { return close(); }

  bool Key(const char* s, rapidjson::SizeType n, bool) {
    if (loneSurrogate(s, n)) return false;
    Frame& top = frames_[depth_ - 1];
    auto [it, inserted] = top.members->emplace(std::string(s, n), nullptr);
    if (!inserted) {
      top.key = nullptr;
      return failHere("key \"" + it->first + "\" appears twice in one object", &it->first);
    }
    top.key = &it->first;
    top.slot = &it->second;
    return true;
  }

  // Unused with the flags parseJsonText gives; the reader's interface needs them.
  bool Int(int v) { return put(Json::number_integer_t(v)); }
  bool Uint(unsigned v) { return put(Json::number_unsigned_t(v)); }
  bool Int64(int64_t v) { return put(Json::number_integer_t(v)); }
  bool Uint64(uint64_t v) { return put(Json::number_unsigned_t(v)); }
  bool Double(double v) { return put(v); }

  // After the reader stopped: throws the fault an event found, or the reader's own.
  [[noreturn]] void fail(const rapidjson::ParseResult& result, size_t base) {
    if (fault_) std::rethrow_exception(fault_);
    size_t offset = base + result.Offset();
    if (loneSurrogate_)  // the reader stopped after the string's closing quote
      throw LoadError(into_.name, lineAndColumn(text_, offset - 1),
                      "does not parse: invalid string: a \\u escape of U+DC00..U+DFFF must follow one of U+D800..U+DBFF");
    if (result.Code() == rapidjson::kParseErrorValueInvalid)  // at the start of a word that is no literal
      while (offset > base && std::isalpha(static_cast<unsigned char>(text_[offset - 1]))) --offset;
    if (result.Code() == rapidjson::kParseErrorNumberTooBig) {
      failHere("number " + numberAt(text_, offset) + " is out of range");
      std::rethrow_exception(fault_);  // set by failHere
    }
    throw LoadError(into_.name, lineAndColumn(text_, offset),
                    "does not parse: " + syntaxReason(result.Code(), text_, offset));
  }

 private:
  struct Frame {
    bool isList = false;
    // Lists: where their entries start on values_, and how many were read.
    size_t start = 0;
    size_t count = 0;
    // Objects: the object, its members, and the member being read.
    Json object;
    Json::object_t* members = nullptr;
    const std::string* key = nullptr;
    Json* slot = nullptr;
  };

  // The value just read goes into the open list or object, or is the document.
  template <class T>
  bool put(T&& v) {
    if (depth_ == 0) {
      into_.doc = Json(std::forward<T>(v));
      return true;
    }
    Frame& top = frames_[depth_ - 1];
    if (top.isList) {
      values_.push(std::forward<T>(v));
      ++top.count;
    } else {
      *top.slot = Json(std::forward<T>(v));
    }
    return true;
  }
  bool open(bool list) {
    if (depth_ >= kMaxJsonDepth)
      return failHere("values nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    if (depth_ == frames_.size()) frames_.emplace_back();
    Frame& f = frames_[depth_++];
    f.isList = list;
    f.count = 0;
    f.key = nullptr;
    if (list) {
      f.start = values_.size();
    } else {
      // The members live in the object's own map, which moving the Json does not move.
      f.object = Json(Json::value_t::object);
      f.members = &f.object.get_ref<Json::object_t&>();
    }
    return true;
  }
  bool close() {
    Frame& top = frames_[--depth_];
    if (top.isList) {
      Json list(Json::value_t::array);
      values_.moveInto(top.start, list.get_ref<Json::array_t&>());
      return put(std::move(list));
    }
    return put(std::move(top.object));
  }

  // The reader turns a \u escape of a lone U+DC00..U+DFFF into its UTF-8 bytes
  // (ED B0..BF xx), which are no UTF-8; nlohmann refuses such a string.
  bool loneSurrogate(const char* s, size_t n) {
    for (const char* p = s; (p = static_cast<const char*>(std::memchr(p, '\xED', n - (p - s)))); ++p)
      if (p + 1 < s + n && static_cast<unsigned char>(p[1]) >= 0xA0) return loneSurrogate_ = true;
    return false;
  }

  // Keeps the fault at the pointer of the value being read; `key` names a
  // member not yet entered. Returns false to stop the reader.
  bool failHere(const std::string& reason, const std::string* key = nullptr) {
    std::string out;
    for (size_t i = 0; i < depth_; ++i) {
      const Frame& f = frames_[i];
      const bool innermost = i + 1 == depth_;
      if (f.isList) {
        // The entry being read, or the open list or object inside it.
        out += '/' + std::to_string(f.count);
      } else {
        const std::string* k = innermost && key ? key : f.key;
        if (!k) continue;
        out += '/';
        appendEscaped(out, *k);
      }
    }
    fault_ = std::make_exception_ptr(LoadError(into_.name, out.empty() ? "/" : out, reason));
    return false;
  }

  SourceFile& into_;
  const std::string& text_;
  // The open lists and objects, outermost first: the first depth_ of frames_,
  // which keeps its frames for the next ones to open.
  std::vector<Frame> frames_;
  size_t depth_ = 0;
  ValueStack values_;
  std::exception_ptr fault_;   // a fault an event found
  bool loneSurrogate_ = false;
};

// "0e400", "-0.00E+999": only zeros before the exponent, which is there.
bool zeroBeforeExponent(const std::string& number) {
  const size_t e = number.find_first_of("eE");
  return e != std::string::npos && number.find_first_not_of("-0.") >= e;
}

bool isAscii(const std::string& text) {
  // Eight bytes at a time: a byte-by-byte loop cost as much as a tenth of a scene's parse.
  uint64_t high = 0;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    high |= word;
  }
  for (; i < text.size(); ++i) high |= static_cast<unsigned char>(text[i]);
  return (high & 0x8080808080808080ull) == 0;
}

}  // namespace

void parseJsonText(const std::string& text, SourceFile& into) {
  // The reader takes a NUL byte for the end of the text; JSON allows none
  // outside a string's escapes, so one stops the file where it stands.
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    const size_t at = static_cast<const char*>(nul) - text.data();
    throw LoadError(into.name, lineAndColumn(text, at), "does not parse: the file holds a NUL byte");
  }
  // A UTF-8 byte order mark is skipped, as nlohmann does.
  const size_t base = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  ArenaScope scope(&into.arena);
  const bool ascii = isAscii(text);
  // Numbers with a zero before an exponent past 308 ("0e400") are 0 to
  // nlohmann, while the reader stops at them as too large: each one met is
  // written as 0.0 and the text read again (content has none, so this costs
  // nothing there).
  std::vector<size_t> zeros;  // offsets of such numbers in `text`
  for (;;) {
    // The reader works in place (it writes strings' unescaped text over a copy
    // of the file's), which spares it copying every string and number; messages
    // quote the text as written.
    // A multi-byte UTF-8 lead byte at the very end makes the reader's UTF-8
    // check take its continuation bytes past the end before it fails: NULs for
    // it to read there.
    std::string scratch;
    scratch.reserve(text.size() - base + 4);
    scratch.append(text, base).append(4, '\0');
    for (const size_t at : zeros) {
      const std::string number = numberAt(text, at);
      const std::string zero = number[0] == '-' ? "-0.0" : "0.0";
      scratch.replace(at - base, number.size(), zero + std::string(number.size() - zero.size(), ' '));
    }
    rapidjson::InsituStringStream stream(scratch.data());
    into.doc = nullptr;
    DocumentBuilder builder(into, text);
    rapidjson::Reader reader;
    // Strings are checked for well-formed UTF-8 only where the file holds a byte
    // beyond ASCII: the check costs a tenth of a scene's parse, and scenes are ASCII.
    constexpr unsigned kFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseInsituFlag;
    const rapidjson::ParseResult result =
        ascii ? reader.Parse<kFlags>(stream, builder)
              : reader.Parse<kFlags | rapidjson::kParseValidateEncodingFlag>(stream, builder);
    if (!result.IsError()) return;
    if (result.Code() == rapidjson::kParseErrorNumberTooBig && zeroBeforeExponent(numberAt(text, base + result.Offset()))) {
      zeros.push_back(base + result.Offset());
      continue;
    }
    builder.fail(result, base);
  }
}

void readJsonFile(const std::filesystem::path& path, SourceFile& into) {
  parseJsonText(readContentText(path, into.name), into);
}

std::string readContentText(const std::filesystem::path& path, const std::string& name) {
  std::string text, error;
  switch (readWholeFile(path, text, error, kMaxContentFileBytes)) {
    case ReadResult::Ok: break;
    case ReadResult::Missing: throw LoadError(name, "", "cannot open the file (no such file)");
    case ReadResult::NotRegular: {
      struct stat st;
      const std::string what = ::stat(path.c_str(), &st) == 0 ? describeFileType(st.st_mode) : "not a regular file";
      throw LoadError(name, "", "cannot read the file: it is " + what + ", not a regular file");
    }
    case ReadResult::TooLarge:
      throw LoadError(name, "", "the file is larger than " + std::to_string(kMaxContentFileBytes >> 20) + " MB");
    case ReadResult::Failed: throw LoadError(name, "", error);
  }
  return text;
}

std::filesystem::path contentRelativePath(std::string_view written, std::string& why) {
  namespace fs = std::filesystem;
  if (written.empty()) {
    why = "empty file path";
    return {};
  }
  // A NUL would cut the path short where the system reads it (past the ".."
  // check below), and no content file has a control character in its name.
  for (const char c : written)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(c));
      std::string shown;
      for (const char k : written)
        shown += static_cast<unsigned char>(k) < 0x20 || k == 0x7f ? std::string("?") : std::string(1, k);
      why = "file path \"" + shown + "\" holds the control character " + code;
      return {};
    }
  const fs::path p(written);
  if (p.is_absolute() || p.has_root_path()) {
    why = "file path \"" + std::string(written) + "\" must be relative to the content directory";
    return {};
  }
  for (const auto& part : p)
    if (part == "..") {
      why = "file path \"" + std::string(written) + "\" must not climb out of the content directory with \"..\"";
      return {};
    }
  fs::path normal = p.lexically_normal();
  if (normal.empty() || normal == "." || !normal.has_filename()) {
    why = "file path \"" + std::string(written) + "\" does not name a file";
    return {};
  }
  return normal;
}

std::string displayName(const std::filesystem::path& file, const std::filesystem::path& contentDir) {
  if (!contentDir.empty()) {
    const auto rel = file.lexically_normal().lexically_relative(contentDir.lexically_normal());
    if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
  }
  return file.generic_string();
}

const char* describeJson(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    default: return "an unsupported value";
  }
}

}  // namespace bg::content
