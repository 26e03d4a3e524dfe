// Fuzzes the scenario script parser against the game's registered types.
// Every input must parse or be refused with a ScriptError naming its line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game_types.h"
#include "run/registry_vocabulary.h"
#include "run/script_parser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bg::registerGameTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    bg::script::parseScript(text, bg::RegistryVocabulary{});
  } catch (const bg::script::ScriptError& e) {
    if (e.line() < 1) __builtin_trap();  // every refusal names a line
  }
  return 0;
}
