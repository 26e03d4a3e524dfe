#pragma once
// The lock display of a level button, one component per mode. It sits on the
// button's object, whose name is the level number ("0", "1", ...). When the
// button first becomes active it enables the button for an open level (up to
// the mode's unlock key) and disables it for a locked one; the state then
// lasts while the menu scene stays loaded.
#include <cstdint>
#include <string>

#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/ui/ui.h"

namespace bg {

class LevelUnlock : public Component {
  BG_COMPONENT(LevelUnlock)
 public:
  AssetRef<Sprite> Locked;  // set in the scene; the locked look is the button's own disabled look
  std::string nam;          // the button object's name
  int32_t levelnum = 0;     // that name as a number
  // Reads "LevelsUnlocked". A name that is not a decimal number is a content
  // fault: the button keeps the state the scene gave it.
  void Start() override;
  static void Reflect(TypeBuilder<LevelUnlock>& t);
};

class LevelUnlock1 : public Component {
  BG_COMPONENT(LevelUnlock1)
 public:
  AssetRef<Sprite> Locked;
  std::string nam;
  int32_t levelnum = 0;
  // As LevelUnlock, with "LevelsUnlocked1" (challenge mode).
  void Start() override;
  static void Reflect(TypeBuilder<LevelUnlock1>& t);
};

class LevelUnlock2 : public Component {
  BG_COMPONENT(LevelUnlock2)
 public:
  AssetRef<Sprite> Locked;
  std::string nam;
  int32_t levelnum = 0;
  // As LevelUnlock, with "LevelsUnlocked2" (stunt mode).
  void Start() override;
  static void Reflect(TypeBuilder<LevelUnlock2>& t);
};

// A level button's name read as its level number: an optional sign and decimal
// digits, within 32 bits. Throws a ContentError naming the name otherwise.
int32_t LevelNumberOf(const std::string& name);

}  // namespace bg
