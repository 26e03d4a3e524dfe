/*
 * Turns a button object's name into a level number and compares it with a stored unlock value to
 * decide whether the button responds. The three Start methods share one template and differ only
 * in the key they pass, so a change to the rule there reaches all three modes.
 */
#include "frontend/level_unlock.h"

#include <charconv>
#include <limits>

#include "platform/core/error.h"
#include "platform/core/object.h"
#include "platform/store/progress_store.h"
#include "progress/progress_keys.h"

namespace bg {

namespace {

// The three components differ only in the key they read.
template <class T>
void applyLock(T& c, const char* unlockKey) {
  c.nam = c.gameObject().name();
  c.levelnum = LevelNumberOf(c.nam);
  // No upper bound: a finished mode stands above its last level.
  const int32_t unlocked = ReadShownValue(unlockKey, 0, std::numeric_limits<int32_t>::max());
  // The comparison is inclusive: with unlocked at 3, buttons "0" to "3" respond and "4" does not.
  c.gameObject().template GetComponent<Button>()->setInteractable(unlocked >= c.levelnum);
}

template <class T>
void reflectLock(TypeBuilder<T>& t) {
  t.field("Locked", &T::Locked).field("nam", &T::nam).field("levelnum", &T::levelnum);
}

}  // namespace

int32_t LevelNumberOf(const std::string& name) {
  const char* first = name.data();
  const char* last = name.data() + name.size();
  if (first != last && *first == '+') ++first;  // from_chars takes '-' only
  int32_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // The end test refuses trailing characters, as in "3a"; the last test refuses "+-3", which would
  // otherwise parse as -3 once the plus is skipped.
  if (name.empty() || error != std::errc() || end != last || (first != name.data() && *first == '-'))
    throw ContentError("the level button's name \"" + name + "\" is not a level number");
  return value;
}

void LevelUnlock::Start() { applyLock(*this, kLevelsUnlocked); }
void LevelUnlock1::Start() { applyLock(*this, kLevelsUnlocked1); }
void LevelUnlock2::Start() { applyLock(*this, kLevelsUnlocked2); }

void LevelUnlock::Reflect(TypeBuilder<LevelUnlock>& t) { reflectLock(t); }
void LevelUnlock1::Reflect(TypeBuilder<LevelUnlock1>& t) { reflectLock(t); }
void LevelUnlock2::Reflect(TypeBuilder<LevelUnlock2>& t) { reflectLock(t); }

}  // namespace bg
