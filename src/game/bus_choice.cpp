/*
 * Picks the handling profile by bus number; an empty list changes nothing.
 */
#include "game/bus_choice.h"

namespace bg {

void ApplyChosenBus(const List<Ref<BusProfile>>& profiles, int bus, GameObject& busObject) {
  if (profiles.empty()) return;
  profiles[bus]->ApplyTo(busObject);
}

}  // namespace bg
