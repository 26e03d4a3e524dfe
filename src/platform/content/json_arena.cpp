#include "platform/content/json_arena.h"

#include <algorithm>

namespace bg::content {

void* JsonArena::allocate(size_t bytes, size_t align) {
  // Align the cursor; blocks start at new[]'s alignment, which covers every Json node.
  const size_t pad = (align - reinterpret_cast<uintptr_t>(next_) % align) % align;
  if (!next_ || pad + bytes > left_) {
    const size_t size = std::max(blockSize_, bytes + align);
    blocks_.emplace_back(new std::byte[size]);  // left uninitialised: the nodes are built in place
    next_ = blocks_.back().get();
    left_ = size;
    blockSize_ = std::min<size_t>(blockSize_ * 2, 4 * 1024 * 1024);
    return allocate(bytes, align);
  }
  std::byte* p = next_ + pad;
  next_ = p + bytes;
  left_ -= pad + bytes;
  return p;
}

}  // namespace bg::content
