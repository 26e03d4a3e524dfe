#include "progress/progress_keys.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>

#include "platform/core/log.h"

#include "platform/store/progress_store.h"

namespace bg {

std::string OwnershipKey(const std::string& busName) { return busName + "IsUnLock"; }

namespace {
// Stored values are plain 32-bit integers. The unlock count wraps as such
// (the store is trusted, so a huge value is not an error); cash saturates, so
// a rich player never finds a negative purse.
int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

int32_t saturate32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void createIfMissing(Store& store, const std::string& key) {
  if (!store.HasKey(key)) store.SetInt(key, 0);
}
}  // namespace

void InitialiseProgressStore(const List<Ref<GameObject>>& CarSel, const List<Ref<GameObject>>& CarSel1) {
  Store& store = progressStore();
  createIfMissing(store, kLevelsUnlocked);
  createIfMissing(store, kLevelsUnlocked1);
  createIfMissing(store, kLevelsUnlocked2);
  for (const auto& bus : CarSel) createIfMissing(store, OwnershipKey(bus->name()));
  for (const auto& bus : CarSel1) createIfMissing(store, OwnershipKey(bus->name()));
  createIfMissing(store, kCash);
  // The first bus of each list is always owned, even if the key was reset by hand.
  store.SetInt(OwnershipKey(CarSel[0]->name()), 1);
  store.SetInt(OwnershipKey(CarSel1[0]->name()), 1);
}

int32_t ReadShownValue(const char* key, int32_t lo, int32_t hi) {
  const int32_t value = progressStore().GetInt(key);
  const int32_t shown = std::clamp(value, lo, hi);
  if (shown != value) {
    static std::set<std::string> warned;
    if (warned.insert(key).second)
      logLine("progress key " + std::string(key) + " holds " + std::to_string(value) + ", outside " +
                  std::to_string(lo) + ".." + std::to_string(hi) + "; read as " + std::to_string(shown),
              LogKind::Warning);
  }
  return shown;
}

bool ApplyUnlockRule(const std::string& unlockKey, int32_t completedLevel) {
  Store& store = progressStore();
  if (store.GetInt(unlockKey) != completedLevel) return false;
  store.SetInt(unlockKey, wrap32(int64_t{store.GetInt(unlockKey)} + 1));
  return true;
}

int32_t SaturatingAdd(int32_t value, int64_t amount) {
  // Any amount this large saturates the purse anyway; clamping it first keeps
  // the 64-bit sum itself from overflowing.
  const int64_t limit = int64_t{1} << 40;
  return saturate32(int64_t{value} + std::clamp(amount, -limit, limit));
}

void AddCash(int64_t amount) {
  Store& store = progressStore();
  store.SetInt(kCash, SaturatingAdd(store.GetInt(kCash), amount));
}

bool BuyBus(const std::string& busName, int32_t price) {
  Store& store = progressStore();
  if (store.GetInt(kCash) < price) return false;
  store.SetInt(OwnershipKey(busName), 1);
  // A price written below 0 in content pays out; it saturates like any other addition.
  store.SetInt(kCash, saturate32(int64_t{store.GetInt(kCash)} - price));
  store.Save();
  return true;
}

}  // namespace bg
