#pragma once
// "Is this component a T?" asked many times a frame (GetComponent, Ref::as).
// A dynamic_cast answers it by walking the class hierarchy every time; the
// answer depends only on the object's class, so it is worked out once per
// class and kept in a small table per T, keyed by the class's type_info.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace bg {

namespace detail {

// Open addressing on type_info addresses; never shrinks (there are only so
// many classes).
class KindAnswers {
 public:
  // 1 or 0 when the class was seen, -1 when not.
  int find(const std::type_info* t) const {
    if (slots_.empty()) return -1;
    for (size_t i = indexOf(t);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].type == t) return slots_[i].yes;
      if (!slots_[i].type) return -1;
    }
  }
  void add(const std::type_info* t, bool yes);

 private:
  struct Slot {
    const std::type_info* type = nullptr;
    uint8_t yes = 0;
  };
  size_t indexOf(const std::type_info* t) const {
    const auto v = reinterpret_cast<uintptr_t>(t);
    return static_cast<size_t>((v >> 4) ^ (v >> 12)) & (slots_.size() - 1);
  }
  std::vector<Slot> slots_;
  size_t used_ = 0;
};

}  // namespace detail

// Whether `object` is a To (what dynamic_cast<const To*>(&object) tells).
template <class To, class From>
bool isKindOf(const From& object) {
  static_assert(std::is_polymorphic_v<From>);
  if constexpr (std::is_base_of_v<To, From>) {
    return true;
  } else {
    static detail::KindAnswers answers;
    const std::type_info* t = &typeid(object);
    const int known = answers.find(t);
    if (known >= 0) return known != 0;
    const bool yes = dynamic_cast<const To*>(&object) != nullptr;
    answers.add(t, yes);
    return yes;
  }
}

}  // namespace bg
