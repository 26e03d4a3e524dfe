// Registers the sound components with the registry, so scenes can create them
// and buttons and scripts can call their operations.
#include "game_types.h"
#include "platform/content/registry.h"
#include "sound/audio_manager_bg.h"
#include "sound/coll_voices.h"

namespace bg {

void registerSoundTypes() {
  Registry::instance().add<CollVoices>();
  Registry::instance().add<AudioManagerBG>();
}

}  // namespace bg
