#pragma once
// The loader's JSON documents: nlohmann's DOM, with its nodes carved from a few
// large blocks that belong to the parsed file. A scene file is thousands of
// small objects and lists; taking them from the heap one by one and giving them
// back one by one cost as much as the rest of loading together.
//
// While a JsonArena is current on the thread (ArenaScope), every allocation of
// a Json goes to it and every release is a no-op: the memory goes back when the
// arena is destroyed. Outside any scope a Json uses the heap as usual. A
// document parsed in an arena must therefore be destroyed inside that arena's
// scope (SourceFile does this), and Json values made on the heap must not be
// destroyed inside a scope (they would leak, not crash). Strings keep the heap.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace bg::content {

class JsonArena {
 public:
  JsonArena() = default;
  JsonArena(const JsonArena&) = delete;
  JsonArena& operator=(const JsonArena&) = delete;
  void* allocate(size_t bytes, size_t align) {
    // Align the cursor; blocks start at new[]'s alignment, which covers every Json node.
    const size_t pad = (align - reinterpret_cast<uintptr_t>(next_) % align) % align;
    if (!next_ || pad + bytes > left_) return allocateInNewBlock(bytes, align);
    std::byte* p = next_ + pad;
    next_ = p + bytes;
    left_ -= pad + bytes;
    return p;
  }

 private:
  void* allocateInNewBlock(size_t bytes, size_t align);

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  size_t left_ = 0;
  size_t blockSize_ = 64 * 1024;  // doubles with each block, up to 4 MB
};

inline JsonArena*& currentJsonArena() {
  thread_local JsonArena* arena = nullptr;
  return arena;
}

// Makes `arena` current for the scope's lifetime.
class ArenaScope {
 public:
  explicit ArenaScope(JsonArena* arena) : previous_(currentJsonArena()) { currentJsonArena() = arena; }
  ~ArenaScope() { currentJsonArena() = previous_; }
  ArenaScope(const ArenaScope&) = delete;
  ArenaScope& operator=(const ArenaScope&) = delete;

 private:
  JsonArena* previous_;
};

template <class T>
struct ArenaAllocator {
  using value_type = T;
  ArenaAllocator() noexcept = default;
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (JsonArena* a = currentJsonArena()) return static_cast<T*>(a->allocate(n * sizeof(T), alignof(T)));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (currentJsonArena()) return;  // given back with the arena
    std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const ArenaAllocator<U>&) const noexcept {
    return true;
  }
};

using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, double,
                                  ArenaAllocator>;

}  // namespace bg::content
