/*
 * Reads the ordered scene list, checking from the outside in and failing at the first fault with
 * its place. Each entry's path is made relative and may be looked up on disk, then its name is
 * tested for duplicates before the entry is appended. Output follows file order, which gives the
 * scenes their indices, and an empty list passes.
 */
#include "platform/content/build_list.h"

#include <set>

namespace bg::content {

std::vector<SceneEntry> readBuildList(const SourceFile& file, const std::filesystem::path& contentDir) {
  PointerArena steps;
  const Place top{&file, nullptr};
  if (!file.doc.is_object()) fail(top, "the build list must be an object with \"scenes\"");
  // Unknown keys are refused before "scenes" is looked up, so a misspelt "scene" is reported as
  // unknown rather than as missing.
  for (auto it = file.doc.begin(); it != file.doc.end(); ++it)
    if (it.key() != "scenes") fail({&file, nullptr, it.key()}, "unknown key \"" + it.key() + "\"");
  auto scenes = file.doc.find("scenes");
  if (scenes == file.doc.end()) fail(top, "the build list needs \"scenes\"");
  const PointerStep* sat = steps.key(nullptr, "scenes");
  if (!scenes->is_array()) fail({&file, sat}, "\"scenes\" must be a list");

  std::vector<SceneEntry> out;
  std::set<std::string> names;
  for (size_t i = 0; i < scenes->size(); ++i) {
    const Json& s = (*scenes)[i];
    const PointerStep* at = steps.index(sat, i);
    if (!s.is_object()) fail({&file, at}, "a scene must be {\"name\", \"file\"}");
    for (auto it = s.begin(); it != s.end(); ++it)
      if (it.key() != "name" && it.key() != "file")
        fail({&file, at, it.key()}, "unknown key \"" + it.key() + "\" (a scene has name and file)");
    auto name = s.find("name");
    auto path = s.find("file");
    if (name == s.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
      fail({&file, at, "name"}, "a scene needs a non-empty \"name\"");
    if (path == s.end() || !path->is_string()) fail({&file, at, "file"}, "a scene needs a \"file\" path");
    std::string why;
    const auto rel = contentRelativePath(path->get_ref<const std::string&>(), why);
    // An empty result means the path was refused, with the reason in `why`.
    if (rel.empty()) fail({&file, at, "file"}, why);
    if (!contentDir.empty()) {
      std::error_code ec;
      // The error_code overload reports through the status type instead of throwing. A lookup that
      // fails for a reason other than absence, such as a denied directory, has no regular type and
      // so ends at the second test.
      const auto status = std::filesystem::status(contentDir / rel, ec);
      if (status.type() == std::filesystem::file_type::not_found)
        fail({&file, at, "file"}, "no scene file \"" + rel.generic_string() + "\" in the content directory");
      if (status.type() != std::filesystem::file_type::regular)
        fail({&file, at, "file"}, "\"" + rel.generic_string() + "\" is not a regular file");
    }
    if (!names.insert(name->get<std::string>()).second)
      fail({&file, at, "name"}, "a second scene named \"" + name->get<std::string>() + "\"");
    out.push_back(SceneEntry{name->get<std::string>(), rel.generic_string(), {}});
  }
  return out;
}

}  // namespace bg::content
