/*
 * Holds the single set of callbacks, built on first use.
 */
#include "platform/vehicle/engine_events.h"

namespace bg {

EngineEvents& EngineEvents::instance() {
  static EngineEvents events;
  return events;
}

}  // namespace bg
