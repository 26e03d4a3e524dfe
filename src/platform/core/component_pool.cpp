#include "platform/core/component_pool.h"
#include "platform/core/sanitizer.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>
#include <vector>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

namespace bg::componentpool {

namespace {

// Pooled storage would hide a use after free from AddressSanitizer.
constexpr bool kPooled = !kAddressSanitized;

// Under valgrind the general heap too, for the same reason. Decided once, so
// that storage always goes back the way it came.
bool pooled() {
#if __has_include(<valgrind/valgrind.h>)
  static const bool on = kPooled && RUNNING_ON_VALGRIND == 0;
#else
  static const bool on = kPooled;
#endif
  return on;
}

constexpr std::size_t kGrain = 16;                // size classes step by this
constexpr std::size_t kLargest = 1024;            // bigger components use the heap
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kBlockBytes = 64 * 1024;    // storage taken from the heap at a time
static_assert(kGrain >= alignof(std::max_align_t));

struct FreeSlot {
  FreeSlot* next;
};

struct SizeClass {
  FreeSlot* free = nullptr;
  char* cursor = nullptr;  // unused rest of the newest block
  char* end = nullptr;
};

struct Pool {
  std::mutex mutex;  // the engine is single-threaded; this only keeps stray threads safe
  std::array<SizeClass, kClasses> classes;
  std::vector<void*> blocks;  // kept so that leak checkers see them as reachable
};

// Never destroyed: components in statics may be released during exit.
Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* allocate(std::size_t size) {
  if (!pooled() || size == 0 || size > kLargest) return ::operator new(size);
  Pool& p = pool();
  const std::size_t slotBytes = (classOf(size) + 1) * kGrain;
  std::lock_guard lock(p.mutex);
  SizeClass& c = p.classes[classOf(size)];
  if (c.free) {
    FreeSlot* s = c.free;
    c.free = s->next;
    return s;
  }
  if (c.cursor == nullptr || static_cast<std::size_t>(c.end - c.cursor) < slotBytes) {
    const std::size_t bytes = std::max(kBlockBytes, slotBytes);
    c.cursor = static_cast<char*>(::operator new(bytes));
    p.blocks.push_back(c.cursor);
    c.end = c.cursor + bytes;
  }
  void* out = c.cursor;
  c.cursor += slotBytes;
  return out;
}

void release(void* ptr, std::size_t size) noexcept {
  if (!ptr) return;
  if (!pooled() || size == 0 || size > kLargest) {
    ::operator delete(ptr);
    return;
  }
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  SizeClass& c = p.classes[classOf(size)];
  c.free = new (ptr) FreeSlot{c.free};
}

}  // namespace bg::componentpool
