#include "platform/content/source.h"

#include <fstream>
#include <vector>

#include "platform/content/loader.h"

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

void parseJsonText(const std::string& text, SourceFile& into) {
  try {
    ArenaScope scope(&into.arena);
    into.doc = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // Line and column of the byte where parsing stopped (e.byte counts from 1).
    size_t line = 1, column = 1;
    const size_t end = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    for (size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') {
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
    throw LoadError(into.name, "line " + std::to_string(line) + ", column " + std::to_string(column),
                    "does not parse: " + reason);
  }
}

void readJsonFile(const std::filesystem::path& path, SourceFile& into) {
  parseJsonText(readContentText(path, into.name), into);
}

std::string readContentText(const std::filesystem::path& path, const std::string& name) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw LoadError(name, "", "cannot open the file (no such file)");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(name, "", "cannot open the file");
  std::string text;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size > 0) {
    text.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(text.data(), size);
  }
  if (!in) throw LoadError(name, "", "cannot read the file");
  return text;
}

std::filesystem::path contentRelativePath(std::string_view written, std::string& why) {
  namespace fs = std::filesystem;
  if (written.empty()) {
    why = "empty file path";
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
