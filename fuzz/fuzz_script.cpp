// Fuzzes the scenario script parser against the game's registered types.
// Every input must parse or be refused with a ScriptError naming its line;
// every line that parses must go into a trace, whatever bytes it holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "game_types.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "run/registry_vocabulary.h"
#include "run/script_parser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bg::registerGameTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const bg::script::Script script = bg::script::parseScript(text, bg::RegistryVocabulary{});
    // The runner traces each line's text as it runs it.
    static std::FILE* const sink = std::fopen("/dev/null", "wb");
    static const bg::Time time{};
    bg::Trace trace(sink, time);
    for (const bg::script::Line& l : script.lines) trace.emit("script", {{"line", l.number}, {"action", l.actionText}});
  } catch (const bg::script::ScriptError& e) {
    if (e.line() < 1) __builtin_trap();  // every refusal names a line
  }
  return 0;
}
