#include "platform/core/kind_of.h"

namespace bg::detail {

void KindAnswers::add(const std::type_info* t, bool yes) {
  if (2 * (used_ + 1) > slots_.size()) {
    // Keep the table at most half full, so that lookups stay short.
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : 2 * old.size(), Slot{});
    used_ = 0;
    for (const Slot& s : old)
      if (s.type) add(s.type, s.yes != 0);
  }
  size_t i = indexOf(t);
  while (slots_[i].type && slots_[i].type != t) i = (i + 1) & (slots_.size() - 1);
  if (!slots_[i].type) ++used_;
  slots_[i] = Slot{t, static_cast<uint8_t>(yes)};
}

}  // namespace bg::detail
