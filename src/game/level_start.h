#pragma once
// How every mode's level controller starts its level, in one place: the time
// scale back to 1, the controller as the mode's Instance, the chosen level
// and bus, the sky, the bus's skin, the instruction, the level object, and the
// bus on the level's start marker. What the modes do differently is data:
//
//   StartLevel(*this, StartingPoint, LevelSelection::Level_num1,
//              {.sky = SkyRule::Required, .skinCount = 3, .instruction = InstructionAt::AfterSkin},
//              [this](int bus) { ApplyBusSkin(*this, bus); });
//
// The steps, in order (a missing reference or entry out of range is a content
// fault that ends the start there, after the steps before it):
//   1. time scale 1; Instance <- this controller unless a live one is set
//   2. Env on (a controller that has one)
//   3. levelno <- `level`, Busno <- LevelSelection::Carnum
//   4. the instruction label shows Instruction[levelno] (InstructionAt::BeforeSkin)
//   5. the sky box takes one of the first three of SkyBoxes, drawn at random
//      (not with SkyRule::None; with Required a scene without a sky box is a
//      fault, with Optional it keeps no sky)
//   6. `skin`(Busno) when 0 <= Busno < skinCount; then the bus's handling,
//      BusProfiles[Busno] (a controller that lists its buses, see ApplyChosenBus)
//   7. the instruction (InstructionAt::AfterSkin)
//   8. Levels[levelno] on; ActiveBus <- Bus; `startingPoint` <- the active
//      "StartingPoint" marker (the level's own, as only its level object is
//      active); the bus put on it, and on
//   What a mode does next (timers, countdowns, its level kinds) follows in its
//   own Start.
#include <cstdint>
#include <functional>

#include "game/bus_choice.h"
#include "game/bus_hold.h"
#include "platform/core/error.h"
#include "platform/ui/render.h"
#include "progress/level_selection.h"

namespace bg {

enum class SkyRule {
  None,      // the mode keeps the scene's sky
  Required,  // a scene without a sky box is a content fault
  Optional,  // a scene without a sky box keeps none
};

enum class InstructionAt { None, BeforeSkin, AfterSkin };

struct LevelStartRules {
  SkyRule sky = SkyRule::None;
  int skinCount = 0;        // bus numbers below this have a skin
  InstructionAt instruction = InstructionAt::None;
};

// The sky of the first three sky boxes drawn at random.
inline constexpr int kSkyChoices = 3;

template <class Controller>
void StartLevel(Controller& c, TransformRef& startingPoint, int32_t level, const LevelStartRules& rules,
                const std::function<void(int)>& skin) {
  Engine& e = c.engine();
  e.setTimeScale(1);
  if (!Controller::Instance.live()) Controller::Instance = refOf(c);
  if constexpr (requires { c.Env; }) c.Env->SetActive(true);
  c.levelno = level;
  c.Busno = LevelSelection::Carnum;
  auto showInstruction = [&] {
    if constexpr (requires { c.Instruction; }) c.inst->setText(c.Instruction[c.levelno]);
  };
  if (rules.instruction == InstructionAt::BeforeSkin) showInstruction();
  if constexpr (requires { c.SkyBoxes; })
    if (rules.sky != SkyRule::None) {
      const AssetRef<Material> chosen = c.SkyBoxes[e.RandomRange(0, kSkyChoices)];
      Skybox* box = Skybox::current();
      if (box)
        box->setMaterial(chosen);
      else if (rules.sky == SkyRule::Required)
        throw ContentError("the scene has no sky box");
    }
  if (c.Busno >= 0 && c.Busno < rules.skinCount) skin(c.Busno);
  if constexpr (requires { c.BusProfiles; }) ApplyChosenBus(c.BusProfiles, c.Busno, *c.Bus);
  if (rules.instruction == InstructionAt::AfterSkin) showInstruction();
  c.Levels[c.levelno]->SetActive(true);
  c.ActiveBus = c.Bus;
  startingPoint = FindMarker(e, "StartingPoint");
  PutBusOn(c.Bus, startingPoint);
  c.Bus->SetActive(true);
}

}  // namespace bg
