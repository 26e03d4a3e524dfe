/*
 * Turns a parsed surface table into a list of physics surfaces in file order. The top level is
 * checked first, then each entry key by key, and the first fault ends the load through fail, so no
 * partial list is returned. Pointer steps built along the way let an error name the exact entry
 * and key.
 */
#include "platform/content/surface_file.h"

#include <cmath>

namespace bg::content {

namespace {
// The finite test runs on the double, before narrowing; callers check the range on the float
// returned, so a grip of 1e-50 becomes 0 and is refused.
float number(const Place& at, const Json& v, const char* what) {
  if (!v.is_number()) fail(at, std::string(what) + " must be a number, not " + describeJson(v));
  const double d = v.get<double>();
  if (!std::isfinite(d)) fail(at, std::string(what) + " must be finite");
  return float(d);
}
}  // namespace

std::vector<physics::Surface> readSurfaceFile(const SourceFile& file) {
  const Json& doc = file.doc;
  if (!doc.is_object()) fail({&file, nullptr}, "the surface table must be an object");
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "surfaces") fail({&file, nullptr, it.key()}, "unknown key \"" + it.key() + "\" (the table is \"surfaces\")");
  const auto list = doc.find("surfaces");
  if (list == doc.end() || !list->is_array() || list->empty())
    fail({&file, nullptr, "surfaces"}, "\"surfaces\" must be a list of at least one kind");

  // Places hold raw pointers to these steps, so the arena must outlive the loop; its deque keeps
  // earlier steps in place as it grows.
  PointerArena steps;
  const PointerStep* root = steps.key(nullptr, "surfaces");
  std::vector<physics::Surface> kinds;
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& entry = (*list)[i];
    const PointerStep* at = steps.index(root, i);
    if (!entry.is_object()) fail({&file, at}, std::string("a surface kind must be an object, not ") + describeJson(entry));
    physics::Surface k;
    // The loop below sees only keys that are present, so a missing name needs this flag; grip and
    // rollingResistance may be omitted and keep the defaults of physics::Surface.
    bool named = false;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      const Place place{&file, at, it.key()};
      if (it.key() == "name") {
        if (!it->is_string() || it->get<std::string>().empty()) fail(place, "a surface's name must be a word");
        k.name = it->get<std::string>();
        named = true;
      } else if (it.key() == "grip") {
        k.grip = number(place, *it, "grip");
        // Bounded so that the tyre's friction stays a number the solver carries.
        if (k.grip <= 0 || k.grip > 100) fail(place, "grip must be above 0 and at most 100");
      } else if (it.key() == "rollingResistance") {
        k.rollingResistance = number(place, *it, "rollingResistance");
        if (k.rollingResistance < 0 || k.rollingResistance > 10)
          fail(place, "rollingResistance must be from 0 to 10");
      } else {
        fail(place, "unknown key \"" + it.key() + "\" (a kind has \"name\", \"grip\", \"rollingResistance\")");
      }
    }
    if (!named) fail({&file, at}, "a surface kind needs a \"name\"");
    // Compares with earlier entries only, so the later duplicate is blamed: a repeat in the third
    // entry is reported at /surfaces/2/name.
    for (const physics::Surface& other : kinds)
      if (other.name == k.name) fail({&file, at, "name"}, "surface \"" + k.name + "\" is named twice");
    kinds.push_back(std::move(k));
  }
  return kinds;
}

}  // namespace bg::content
