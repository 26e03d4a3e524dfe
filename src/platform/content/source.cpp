#include "platform/content/source.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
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

// Builds the document from the parser's events, as nlohmann's own builder
// does, and on the way keeps the JSON pointer of the value being read, so a
// fault inside the text (a repeated key, a number too large for a double, a
// nesting too deep to walk) is reported at its place rather than as the
// library's bare message or a crash further on.
class DocumentBuilder final : public nlohmann::json_sax<Json> {
 public:
  DocumentBuilder(SourceFile& into, const std::string& text) : into_(into), text_(text) {}

  bool null() override { return put(Json(nullptr)); }
  bool boolean(bool v) override { return put(Json(v)); }
  bool number_integer(number_integer_t v) override { return put(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return put(Json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return put(Json(v)); }
  bool string(string_t& v) override { return put(Json(std::move(v))); }
  bool binary(binary_t&) override { return put(Json(nullptr)); }  // text JSON has none

  bool start_object(std::size_t) override { return open(Json::value_t::object); }
  bool start_array(std::size_t) override { return open(Json::value_t::array); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& k) override {
    Frame& top = stack_.back();
    auto& members = top.value->get_ref<Json::object_t&>();
    auto [it, inserted] = members.emplace(std::move(k), nullptr);
    if (!inserted) {
      top.key = nullptr;
      failHere("key \"" + it->first + "\" appears twice in one object", &it->first);
    }
    top.key = &it->first;
    slot_ = &it->second;
    return true;
  }

  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
    if (e.id == 406)  // out_of_range.406: the number does not fit a double
      failHere("number " + token + " is out of range");
    // Line and column of the byte where parsing stopped (position counts from 1).
    size_t line = 1, column = 1;
    const size_t end = std::min<size_t>(position > 0 ? position - 1 : 0, text_.size());
    for (size_t i = 0; i < end; ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    // nlohmann's text is "[json.exception.parse_error.101] parse error at line
    // L, column C: REASON"; keep the reason only.
    std::string reason = e.what();
    if (auto pos = reason.find("column "); pos != std::string::npos)
      if (auto colon = reason.find(": ", pos); colon != std::string::npos) reason = reason.substr(colon + 2);
    throw LoadError(into_.name, "line " + std::to_string(line) + ", column " + std::to_string(column),
                    "does not parse: " + reason);
  }

 private:
  struct Frame {
    Json* value;
    const std::string* key = nullptr;  // objects: the member being read
  };

  // Where the next value goes; nullptr for the document itself.
  Json* put(Json&& v) {
    if (stack_.empty()) {
      into_.doc = std::move(v);
      return &into_.doc;
    }
    Json& top = *stack_.back().value;
    if (top.is_array()) {
      auto& list = top.get_ref<Json::array_t&>();
      list.push_back(std::move(v));
      return &list.back();
    }
    *slot_ = std::move(v);
    return slot_;
  }
  bool open(Json::value_t kind) {
    if (stack_.size() >= kMaxJsonDepth)
      failHere("values nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    // Containers stay where they are while open: a list only grows once the
    // entry being read is closed.
    stack_.push_back(Frame{put(Json(kind))});
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  // The pointer of the value being read; `key` names a member not yet entered.
  [[noreturn]] void failHere(const std::string& reason, const std::string* key = nullptr) {
    std::string out;
    for (size_t i = 0; i < stack_.size(); ++i) {
      const Frame& f = stack_[i];
      const bool innermost = i + 1 == stack_.size();
      if (f.value->is_array()) {
        // An open entry has been added already; the value being read has not.
        const size_t n = f.value->size();
        out += '/' + std::to_string(innermost ? n : n - 1);
      } else {
        const std::string* k = innermost && key ? key : f.key;
        if (!k) continue;
        out += '/';
        appendEscaped(out, *k);
      }
    }
    throw LoadError(into_.name, out.empty() ? "/" : out, reason);
  }

  SourceFile& into_;
  const std::string& text_;
  std::vector<Frame> stack_;
  Json* slot_ = nullptr;
};

}  // namespace

void parseJsonText(const std::string& text, SourceFile& into) {
  ArenaScope scope(&into.arena);
  DocumentBuilder builder(into, text);
  Json::sax_parse(text, &builder);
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
