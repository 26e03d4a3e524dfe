#pragma once
// Clips for the sound tests, kept in the process-wide asset library.
#include <memory>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/asset.h"

namespace bg::testing {

// A clip of `seconds` under `name` (the library keeps the first one of a name).
inline AssetRef<AudioClip> testClip(const std::string& name, float seconds = 2) {
  auto clip = std::make_unique<AudioClip>();
  clip->name = name;
  clip->duration = seconds;
  return AssetRef<AudioClip>(static_cast<const AudioClip*>(&AssetLibrary::instance().add(std::move(clip))));
}

}  // namespace bg::testing
