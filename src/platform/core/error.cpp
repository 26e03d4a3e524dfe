#include "platform/core/list.h"

namespace bg {

void throwIndexOutOfRange(long long index, size_t size) {
  throw ContentError("index " + std::to_string(index) + " out of range of an array of " +
                     std::to_string(size));
}

}  // namespace bg
