#include "platform/content/json_arena.h"

#include <algorithm>

namespace bg::content {

void* JsonArena::allocateInNewBlock(size_t bytes, size_t align) {
  const size_t size = std::max(blockSize_, bytes + align);
  blocks_.emplace_back(new std::byte[size]);  // left uninitialised: the nodes are built in place
  next_ = blocks_.back().get();
  left_ = size;
  blockSize_ = std::min<size_t>(blockSize_ * 2, 4 * 1024 * 1024);
  return allocate(bytes, align);
}

}  // namespace bg::content
