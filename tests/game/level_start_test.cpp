// The level start every mode shares, on a small controller of its own: the
// steps in their order, and what each mode's rules change (the sky rule with
// and without a sky box, the skin range, the instruction before or after the
// skin, which decides how far a start with a missing text gets).
#include "game/level_start.h"

#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "support/level_test.h"

namespace bg {
namespace {

using testing_support::asset;

struct Controller : Component {
  BG_COMPONENT(Controller)
 public:
  inline static Ref<Controller> Instance;
  Ref<GameObject> Env, Bus, ActiveBus;
  List<Ref<GameObject>> Levels;
  List<AssetRef<Material>> SkyBoxes;
  List<std::string> Instruction;
  Ref<Label> inst;
  int32_t levelno = -1, Busno = -1;
  std::vector<int> skinned;  // the buses the skin hook was called with
};

struct Start {
  Engine e;
  Controller& c = e.createObject("GameManager").addComponent<Controller>();
  TransformRef startingPoint;

  explicit Start(bool skyBox) {
    Controller::Instance = {};
    c.Env = e.createObject("Env", nullptr, false).ref();
    c.Bus = e.createObject("Bus", nullptr, false).ref();
    c.inst = refOf(e.createObject("Inst").addComponent<Label>());
    if (skyBox) e.createObject("Sky").addComponent<Skybox>().setMaterial(asset<Material>("SceneSky"));
    for (const char* s : {"Sky0", "Sky1", "Sky2", "Sky3"}) c.SkyBoxes.push_back(asset<Material>(s));
    for (int l = 0; l < 2; ++l) {
      GameObject& level = e.createObject("Level" + std::to_string(l), nullptr, false);
      GameObject& marker = e.createObject("Start", &level);
      marker.setTag("StartingPoint");
      marker.setLocalPosition(Vec3(10.0f * l, 0, 5));
      c.Levels.push_back(level.ref());
      c.Instruction.push_back("text " + std::to_string(l));
    }
    e.frame(1.0 / 60);
  }
  void run(int32_t level, int32_t bus, const LevelStartRules& rules) {
    LevelSelection::Carnum = bus;
    StartLevel(c, startingPoint, level, rules, [this](int b) { c.skinned.push_back(b); });
  }
  std::string sky() const { return Skybox::current() ? Skybox::current()->material().name() : "(none)"; }
};

TEST(LevelStart, TakesEveryStepForTheChosenLevelAndBus) {
  Start s(true);
  s.e.setTimeScale(0);  // left paused by the last level
  s.run(1, 2, {.sky = SkyRule::Required, .skinCount = 3, .instruction = InstructionAt::AfterSkin});
  EXPECT_EQ(s.e.time().timeScale, 1);
  EXPECT_TRUE(Controller::Instance == refOf(s.c));
  EXPECT_TRUE(s.c.Env->activeSelf());
  EXPECT_EQ(s.c.levelno, 1);
  EXPECT_EQ(s.c.Busno, 2);
  EXPECT_EQ(s.c.inst->text(), "text 1");
  EXPECT_EQ(s.c.skinned, std::vector<int>{2});
  EXPECT_TRUE(s.c.Levels[1]->activeSelf());
  EXPECT_FALSE(s.c.Levels[0]->activeSelf());
  EXPECT_TRUE(s.c.ActiveBus == s.c.Bus);
  EXPECT_TRUE(s.c.Bus->activeSelf());
  EXPECT_EQ(s.c.Bus->localPosition(), Vec3(10, 0, 5)) << "on the chosen level's marker";
  EXPECT_TRUE(s.startingPoint == TransformRef(s.c.Levels[1]->GetChild(0)));
  const std::string sky = s.sky();
  EXPECT_TRUE(sky == "Sky0" || sky == "Sky1" || sky == "Sky2") << sky;
}

TEST(LevelStart, EachModesRules) {
  const struct {
    const char* what;
    bool skyBox;
    LevelStartRules rules;
    int32_t bus;
    bool faults;       // the start ends in a content fault
    const char* sky;   // the sky afterwards ("" for one of the drawn three)
    bool skinned;
    bool levelShown;
  } cases[] = {
      {"challenge without a sky box", false, {.sky = SkyRule::Required, .skinCount = 3}, 0, true, "(none)", false,
       false},
      {"stunt without a sky box", false, {.sky = SkyRule::Optional, .skinCount = 3}, 0, false, "(none)", true, true},
      {"route keeps the scene's sky", true, {.sky = SkyRule::None, .skinCount = 4}, 3, false, "SceneSky", true, true},
      {"a bus with no skin", true, {.sky = SkyRule::Optional, .skinCount = 3}, 3, false, "", false, true},
      {"a negative bus", true, {.sky = SkyRule::Optional, .skinCount = 3}, -1, false, "", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start s(c.skyBox);
    if (c.faults)
      EXPECT_THROW(s.run(0, c.bus, c.rules), ContentError);
    else
      EXPECT_NO_THROW(s.run(0, c.bus, c.rules));
    if (*c.sky) EXPECT_EQ(s.sky(), c.sky);
    else EXPECT_NE(s.sky().rfind("Sky", 0), std::string::npos) << s.sky();
    EXPECT_EQ(!s.c.skinned.empty(), c.skinned);
    EXPECT_EQ(s.c.Levels[0]->activeSelf(), c.levelShown);
  }
}

TEST(LevelStart, AMissingInstructionEndsTheStartBeforeOrAfterTheSkin) {
  for (const InstructionAt at : {InstructionAt::BeforeSkin, InstructionAt::AfterSkin}) {
    Start s(true);
    s.c.Instruction.pop_back();  // level 1 has no text
    EXPECT_THROW(s.run(1, 0, {.sky = SkyRule::None, .skinCount = 4, .instruction = at}), ContentError);
    EXPECT_EQ(s.c.skinned.empty(), at == InstructionAt::BeforeSkin);
    EXPECT_FALSE(s.c.Levels[1]->activeSelf());
  }
}

}  // namespace
}  // namespace bg
