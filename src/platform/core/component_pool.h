#pragma once
// Storage for components. Components are allocated one by one as objects are
// created, between the objects' own allocations, so on the general heap
// consecutive components sit far apart and the frame's Update pass touches a
// new cache line for each. The pool keeps components of one size class
// together in large blocks, so a pass over many components reads memory in
// long runs. Freed storage goes back to its size class, never to the system.
//
// Sanitizer builds, and runs under valgrind, use the general heap instead, so
// that a use of a destroyed component is still caught.
#include <cstddef>

namespace bg::componentpool {

// Storage for `size` bytes, aligned for any component.
void* allocate(std::size_t size);
// Returns storage from allocate(size).
void release(void* p, std::size_t size) noexcept;

}  // namespace bg::componentpool
