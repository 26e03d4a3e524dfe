#pragma once
// Content files parsed once per process. Loading a scene again (a level
// restarted, the menu left and a level entered again) reuses the documents
// parsed the first time instead of parsing its files again. Each file is still
// read every time and compared with the text that was parsed, so an edited
// file is parsed anew on its next load; reading is cheap next to parsing.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/content/source.h"

namespace bg::content {

// The parsed file at `path`, named `name` in messages. Throws what
// readJsonFile throws; a file that fails is not remembered.
std::shared_ptr<const SourceFile> parsedFile(const std::filesystem::path& path, const std::string& name);

}  // namespace bg::content
