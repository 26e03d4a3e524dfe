#pragma once
// Where content comes from: parsed files and places inside them, so that every
// loading error can say "FILE: /json/pointer: reason".
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/content/json_arena.h"

namespace bg::content {

// Bounds on what content may be, so that no file, however made, can exhaust
// the stack or the memory: bytes in one file, JSON nesting in one file.
inline constexpr std::size_t kMaxContentFileBytes = std::size_t(64) << 20;
inline constexpr std::size_t kMaxJsonDepth = 256;

// One parsed content file. `name` is how messages name it (relative to the
// content directory when it lies inside it). The document lives in the file's
// own arena and is released with it.
struct SourceFile {
  SourceFile() = default;
  ~SourceFile() {
    ArenaScope scope(&arena);
    doc = nullptr;
  }
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  std::string name;
  JsonArena arena;  // declared before doc: outlives it
  Json doc;
};

// One step of a JSON pointer. Steps point into the parsed document (keys) or
// carry an index, so building them costs no string work; the pointer text is
// made only when an error needs it.
struct PointerStep {
  const PointerStep* parent = nullptr;
  std::string_view key;  // an object key, or empty for an array index
  size_t index = 0;
  bool isIndex = false;
};

// A place in a file: the file, the step that reaches the value's container and,
// for a member of an object, its key (kept apart so that the many field values
// of a scene need no step of their own).
struct Place {
  Place() = default;
  Place(const SourceFile* f, const PointerStep* a, std::string_view k = {}) : file(f), at(a), key(k) {}
  const SourceFile* file = nullptr;
  const PointerStep* at = nullptr;  // nullptr: the document itself
  std::string_view key;             // empty: the value at `at` itself
};

// The JSON pointer text of a step chain and a last key ("/objects/3/name"; "/"
// for the root), with an optional extra suffix that is already pointer text ("/2").
std::string pointerText(const PointerStep* at, std::string_view key = {}, std::string_view suffix = {});

// Throws LoadError for a place.
[[noreturn]] void fail(const Place& p, const std::string& reason, std::string_view suffix = {});

// Owns the steps of one load.
class PointerArena {
 public:
  const PointerStep* key(const PointerStep* parent, std::string_view k) {
    return &steps_.emplace_back(PointerStep{parent, k, 0, false});
  }
  const PointerStep* index(const PointerStep* parent, size_t i) {
    return &steps_.emplace_back(PointerStep{parent, {}, i, true});
  }

 private:
  std::deque<PointerStep> steps_;
};

// Reads and parses a file. A file that cannot be read, is no regular file, is
// larger than kMaxContentFileBytes or does not parse is a LoadError naming
// `name` (and the line and column of a parse error).
void readJsonFile(const std::filesystem::path& path, SourceFile& into);

// The bytes of a file. A file that cannot be read, is no regular file or is
// larger than kMaxContentFileBytes is a LoadError naming `name`.
std::string readContentText(const std::filesystem::path& path, const std::string& name);
// Parses text already read; `into.name` names it in errors. A repeated key in
// one object, a number too large for a double and values nested deeper than
// kMaxJsonDepth are errors at their JSON pointer.
void parseJsonText(const std::string& text, SourceFile& into);

// Checks a path written in content (build list entries, prefab references): it
// must be relative and must not climb out with "..". Returns its normal form
// ("prefabs/stop.json"), or an empty path with `why` set when it is refused.
std::filesystem::path contentRelativePath(std::string_view written, std::string& why);

// How messages name a file: relative to the content directory when inside it.
std::string displayName(const std::filesystem::path& file, const std::filesystem::path& contentDir);

// Short names of JSON types for messages ("a string", "an array", ...).
const char* describeJson(const Json& v);

}  // namespace bg::content
