#include "map_command.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "level_layout.h"
#include "platform/content/loader.h"
#include "run/headless_run.h"
#include "svg_map.h"
#include "trace_path.h"

namespace bg {

namespace {

struct MapOptions {
  std::optional<GameMode> mode;
  std::optional<int> level;
  std::optional<std::filesystem::path> trace;
  std::optional<std::string> output;  // a file, or "-" for standard output
  std::filesystem::path contentDir = BUSGAME_CONTENT_DIR;
};

MapOptions parse(const std::vector<std::string>& args) {
  MapOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    auto value = [&]() -> std::string {
      std::string v;
      if (inlineValue)
        v = *inlineValue;
      else if (i + 1 < args.size())
        v = args[++i];
      if (v.empty()) throw UsageError(name + " needs a value");
      return v;
    };
    if (name == "--mode") {
      const std::string m = value();
      if (m == "route") o.mode = GameMode::Route;
      else if (m == "challenge") o.mode = GameMode::Challenge;
      else if (m == "stunt") o.mode = GameMode::Stunt;
      else throw UsageError("--mode must be route, challenge or stunt, not \"" + m + "\"");
    } else if (name == "--level") {
      const std::string v = value();
      int n = 0;
      const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (ec != std::errc() || p != v.data() + v.size()) throw UsageError("--level must be an integer, not \"" + v + "\"");
      o.level = n;
    } else if (name == "--trace") {
      o.trace = value();
    } else if (name == "-o" || name == "--output") {
      o.output = value();
    } else if (name == "--content") {
      o.contentDir = value();
    } else {
      throw UsageError("unknown option " + name);
    }
  }
  if (!o.mode || !o.level) throw UsageError("needs --mode M and --level L");
  if (!o.output) throw UsageError("needs -o FILE.svg (or -o - for standard output)");
  return o;
}

bool writeOut(const std::string& target, const std::string& text) {
  if (target == "-") return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << text;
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
