/*
 * Remembers each parsed document beside its text, so an unchanged file yields the same shared
 * pointer, which callers can compare to detect a change.
 */
#include "platform/content/parsed_files.h"

#include <map>
#include <utility>

namespace bg::content {

namespace {

struct Parsed {
  std::string text;
  std::shared_ptr<const SourceFile> file;
};

// Never destroyed: documents may still be in use while statics go away at exit.
std::map<std::pair<std::string, std::string>, Parsed>& parsedFiles() {
  static auto* files = new std::map<std::pair<std::string, std::string>, Parsed>;
  return *files;
}

}  // namespace

std::shared_ptr<const SourceFile> parsedFile(const std::filesystem::path& path, const std::string& name) {
  std::string text = readContentText(path, name);
  // The name is part of the key because the document carries it for messages.
  auto key = std::make_pair(path.lexically_normal().string(), name);
  auto& files = parsedFiles();
  if (auto it = files.find(key); it != files.end() && it->second.text == text) return it->second.file;
  // Dropped before parsing, so a failure leaves no old entry; earlier holders keep their document
  // alive.
  files.erase(key);
  auto file = std::make_shared<SourceFile>();
  file->name = name;
  parseJsonText(text, *file);
  files[std::move(key)] = Parsed{std::move(text), file};
  return file;
}

}  // namespace bg::content
