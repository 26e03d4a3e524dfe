/*
 * Holds the process-wide table of ground kinds: a name resolves to an index, and an index to its
 * kind.
 */
#include "platform/physics/surfaces.h"

namespace bg::physics {

SurfaceTable& SurfaceTable::instance() {
  static SurfaceTable table;
  return table;
}

std::vector<Surface> SurfaceTable::builtIn() { return {Surface{"asphalt", 1, 0}}; }

void SurfaceTable::set(std::vector<Surface> kinds) {
  // An empty list becomes the built-in one, so front() in at() has a kind to return.
  kinds_ = kinds.empty() ? builtIn() : std::move(kinds);
}

int SurfaceTable::indexOf(std::string_view name) const {
  for (size_t i = 0; i < kinds_.size(); ++i)
    if (kinds_[i].name == name) return int(i);
  return -1;
}

const Surface& SurfaceTable::at(int index) const {
  // A -1 from indexOf() gives the first kind.
  return index >= 0 && size_t(index) < kinds_.size() ? kinds_[size_t(index)] : kinds_.front();
}

std::string SurfaceTable::names() const {
  std::string s;
  for (const Surface& k : kinds_) s += (s.empty() ? "" : ", ") + k.name;
  return s;
}

}  // namespace bg::physics
