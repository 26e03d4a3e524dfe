#pragma once
// The skin table shared by the challenge and stunt buses: the same six mesh
// objects, each taking a whole material list per skin.
#include "platform/ui/render.h"

namespace bg {

// For bus number 0, 1 or 2 (the caller checks the range), sets the material
// lists of the six meshes of `c`, a level controller that carries the skin
// fields by their names: BusBody, BusD, BusUPTires, then D02 and D022 (which
// share one list per skin), then pintudepan. A missing mesh or renderer is a
// content fault at that mesh, after the ones before it were set.
template <class Controller>
void ApplyBusSkin(Controller& c, int bus) {
  const List<AssetRef<Material>>* body[] = {&c.BusBody1, &c.BusBody2, &c.BusBody3};
  const List<AssetRef<Material>>* door[] = {&c.BusD1, &c.BusD2, &c.BusD3};
  const List<AssetRef<Material>>* tyres[] = {&c.BusUPTires1, &c.BusUPTires2, &c.BusUPTires3};
  const List<AssetRef<Material>>* trim[] = {&c.D021, &c.D0221, &c.D023};
  const List<AssetRef<Material>>* front[] = {&c.pintudepan1, &c.pintudepan2, &c.pintudepan3};
  c.BusBody->template GetComponent<Renderer>()->setMaterials(*body[bus]);
  c.BusD->template GetComponent<Renderer>()->setMaterials(*door[bus]);
  c.BusUPTires->template GetComponent<Renderer>()->setMaterials(*tyres[bus]);
  c.D02->template GetComponent<Renderer>()->setMaterials(*trim[bus]);
  c.D022->template GetComponent<Renderer>()->setMaterials(*trim[bus]);
  c.pintudepan->template GetComponent<Renderer>()->setMaterials(*front[bus]);
}

}  // namespace bg
