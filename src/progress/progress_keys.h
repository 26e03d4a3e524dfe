#pragma once
// The keys the game keeps in the progress store, and the rules that read and
// write them: the menu's initialisation, unlocking, cash and ownership.
// Every value is a 32-bit integer; a missing key reads 0.
#include <cstdint>
#include <string>

#include "platform/core/handle.h"
#include "platform/core/list.h"
#include "platform/core/object.h"

namespace bg {

// Highest open level of each mode; levels 0 up to the value may be played.
inline constexpr const char* kLevelsUnlocked = "LevelsUnlocked";    // route
inline constexpr const char* kLevelsUnlocked1 = "LevelsUnlocked1";  // challenge
inline constexpr const char* kLevelsUnlocked2 = "LevelsUnlocked2";  // stunt
// The one purse shared by all modes.
inline constexpr const char* kCash = "Cash";
// Bus last selected in the route list / in the list shared by challenge and stunt.
inline constexpr const char* kCarsNo = "Cars_no";
inline constexpr const char* kCarsNo1 = "Cars_no1";
// Level last chosen on any level panel.
inline constexpr const char* kLevelsNo = "Levels_no";
// Set by a level's "Next" so the menu reopens that mode's level panel.
inline constexpr const char* kIsNext = "isNext";
inline constexpr const char* kIsNext1 = "isNext1";
inline constexpr const char* kIsNext2 = "isNext2";
// Written as 0 when the player confirms quitting.
inline constexpr const char* kStartScroll = "StartScroll";

// The cash paid for completing a route level.
inline constexpr int32_t kRouteLevelReward = 5000;

// The ownership key of a bus: its object's name with "IsUnLock" appended (1 = owned).
std::string OwnershipKey(const std::string& busName);

// Run by the menu each time it is created: creates the unlock keys, the
// ownership key of every bus of both lists and "Cash" at 0 where missing, then
// marks the first bus of each list owned. A dead entry, or a list with no
// first bus, is a content fault (thrown) after the keys before it were written.
void InitialiseProgressStore(const List<Ref<GameObject>>& CarSel, const List<Ref<GameObject>>& CarSel1);

// The stored value of `key` as a screen can show it: held to [lo, hi], with
// one warning per key and process when it lies outside (a store from older
// content, or edited by hand, must not lock a player out). Nothing is written.
int32_t ReadShownValue(const char* key, int32_t lo, int32_t hi);

// The unlock rule: when the mode's unlock key equals the level just completed,
// raises it by one. Returns whether it did.
bool ApplyUnlockRule(const std::string& unlockKey, int32_t completedLevel);

// `value` + `amount`, held at the largest (or smallest) 32-bit value instead
// of wrapping round: cash that passes the top stays at the top.
// The amount is 64-bit so that a reward computed from a count (twice the
// coins) cannot wrap before it is added.
int32_t SaturatingAdd(int32_t value, int64_t amount);

// Adds `amount` to "Cash" (read, add, write), saturating as above. Every
// level controller pays its reward through this.
void AddCash(int64_t amount);

// A purchase: when "Cash" is at least `price`, writes 1 to the ownership key,
// then "Cash" minus the price, then saves the store at once. Returns whether
// the bus was bought.
bool BuyBus(const std::string& busName, int32_t price);

}  // namespace bg
