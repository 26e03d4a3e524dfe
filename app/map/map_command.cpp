/*
 * Turns the words after "map" into options, loads the level's layout, reads the driven path when a
 * trace is given, and writes the drawn SVG to a file or standard output. The layout has to come
 * before the trace, because reading the trace needs the level object's path.
 */
#include "map_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "level_layout.h"
#include "platform/content/loader.h"
#include "run/headless_run.h"
#include "run/option_reader.h"
#include "svg_map.h"
#include "trace_path.h"

namespace bg {

namespace {

struct MapOptions {
  std::optional<GameMode> mode;
  // Optional, because level 0 is a real level and so cannot stand for "not given".
  std::optional<int> level;
  std::optional<std::filesystem::path> trace;
  std::optional<std::string> output;  // a file, or "-" for standard output
  std::filesystem::path contentDir = BUSGAME_CONTENT_DIR;
};

MapOptions parse(const std::vector<std::string>& args) {
  MapOptions o;
  OptionReader r(args);
  while (r.next()) {
    if (r.is("--mode")) {
      o.mode = readMode(r);
    } else if (r.is("--level")) {
      o.level = r.number<int>("an integer");
    } else if (r.is("--trace")) {
      o.trace = r.value();
    } else if (r.is("-o") || r.is("--output")) {
      o.output = r.value();
    } else if (r.is("--content")) {
      o.contentDir = r.value();
    } else {
      r.unknown();
    }
  }
  // Checked after the loop, so the options may come in any order; a repeated option keeps its last
  // value.
  if (!o.mode || !o.level) throw UsageError("needs --mode M and --level L");
  if (!o.output) throw UsageError("needs -o FILE.svg (or -o - for standard output)");
  return o;
}

bool writeOut(const std::string& target, const std::string& text) {
  if (target == "-") return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing writes out what is still buffered and sets the fail state if that goes wrong, so the
  // result below must be read after it.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int runMapCommand(const std::vector<std::string>& args) {
  MapOptions o;
  try {
    o = parse(args);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "busgame map: %s (see busgame --help)\n", e.what());
    return kRunBadInput;
  }
  try {
    Engine engine;
    const map::LevelLayout level = map::loadLevelLayout(engine, o.contentDir, *o.mode, *o.level);
    std::optional<map::DrivenPath> path;
    if (o.trace)
      path = map::readDrivenPath(*o.trace, modeScene(*o.mode), level.levelObject,
                                 std::string(modeName(*o.mode)) + " level " + std::to_string(*o.level));
    const std::string svg = map::drawMap(level, path ? &*path : nullptr);
    // The whole picture exists before the target is opened, so an exception while loading or
    // drawing leaves an earlier output file as it was.
    if (!writeOut(*o.output, svg)) {
      std::fprintf(stderr, "busgame map: cannot write %s: %s\n", o.output->c_str(), std::strerror(errno));
      return kRunBadInput;
    }
  } catch (const map::MapError& e) {
    std::fprintf(stderr, "busgame map: %s\n", e.what());
    return kRunBadInput;
  } catch (const LoadError& e) {
    std::fprintf(stderr, "busgame map: %s\n", e.what());
    return kRunBadInput;
  }
  return kRunOk;
}

}  // namespace bg
