#pragma once
// The arrays that content fills in (levels, passengers, clips, ...). Indexing is
// checked: an index outside the array is a content fault, like a missing
// reference, and ends the current step instead of reading past the end.
#include <string>
#include <vector>

#include "platform/core/error.h"

namespace bg {

[[noreturn]] void throwIndexOutOfRange(long long index, size_t size);

// Parallel lists that describe parts (a collider's or a renderer's boxes): a
// ContentError unless the list named `name` has `count` entries, one per part,
// or none when it is `optional`.
void checkPartList(size_t entries, size_t count, const char* name, bool optional);

template <class T>
class List : public std::vector<T> {
 public:
  using std::vector<T>::vector;
  using typename std::vector<T>::reference;
  using typename std::vector<T>::const_reference;

  reference operator[](long long i) {
    check(i);
    return std::vector<T>::operator[](static_cast<size_t>(i));
  }
  const_reference operator[](long long i) const {
    check(i);
    return std::vector<T>::operator[](static_cast<size_t>(i));
  }
  int Length() const { return static_cast<int>(this->size()); }

 private:
  void check(long long i) const {
    if (i < 0 || static_cast<size_t>(i) >= this->size()) throwIndexOutOfRange(i, this->size());
  }
};

}  // namespace bg
