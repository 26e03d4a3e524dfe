/*
 * Turns bad list indexes and mismatched part lists into ContentErrors whose text gives both
 * numbers.
 */
#include "platform/core/list.h"

namespace bg {

void throwIndexOutOfRange(long long index, size_t size) {
  throw ContentError("index " + std::to_string(index) + " out of range of an array of " +
                     std::to_string(size));
}

void checkPartList(size_t entries, size_t count, const char* name, bool optional) {
  // An optional list may be empty, but 1 entry for 2 parts still throws.
  if (entries == count || (optional && entries == 0)) return;
  throw ContentError(std::string(name) + " has " + std::to_string(entries) + " entries for " + std::to_string(count) +
                     " partSizes");
}

}  // namespace bg
