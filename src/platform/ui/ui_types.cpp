/*
 * Registers the label, button, image, meter, renderer, camera and sky box types with the one
 * shared Registry.
 */
#include "platform/content/registry.h"
#include "platform/content/types.h"
#include "platform/ui/render.h"
#include "platform/ui/ui.h"

namespace bg {

void registerUiTypes() {
  Registry& r = Registry::instance();
  r.add<Label>();
  r.add<Button>();
  r.add<Image>();
  r.add<Meter>();
  r.add<Renderer>();
  r.add<Camera>();
  r.add<Skybox>();
}

}  // namespace bg
