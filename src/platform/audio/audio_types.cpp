/*
 * Puts AudioSource into the shared type registry under the audio registration step.
 */
#include "platform/audio/audio.h"
#include "platform/content/registry.h"
#include "platform/content/types.h"

namespace bg {

void registerAudioTypes() { Registry::instance().add<AudioSource>(); }

}  // namespace bg
