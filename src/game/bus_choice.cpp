#include "game/bus_choice.h"

namespace bg {

void ApplyChosenBus(const List<Ref<BusSpec>>& specs, int bus, GameObject& busObject) {
  if (specs.empty()) return;
  specs[bus]->ApplyTo(busObject);
}

}  // namespace bg
