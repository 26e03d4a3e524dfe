#include "stunt/check_point_manager2.h"

#include <string>

#include "game/bus_hold.h"
#include "game/trigger_steps.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui.h"
#include "stunt/game_manager2.h"

namespace bg {

namespace {
GameManager2& gm() { return *GameManager2::Instance; }

constexpr float kSpeedPadSpeed = 50;   // world units per second along the bus's forward direction
constexpr int kOverlayChoices = 3;     // the random overlay is one of the first three
constexpr int kOverlaysHidden = 4;     // a slow-motion end hides the first four
constexpr double kRollerGap = 0.025;
constexpr double kOverlayLead = 0.5;
constexpr float kSlowMotionScale = 0.2f;
constexpr float kFinishScale = 0.25f;
constexpr double kFireworkGap = 0.15;
}  // namespace

void CheckPointManager2::Start() {
  if (!instance.live()) instance = refOf(*this);
}

// Each tag is tested on its own, in this order; an object carries one tag,
// so at most one reaction runs per entry.
void CheckPointManager2::OnTriggerEnter(GameObject& other) {
  const std::string tag = other.tag();
  if (tag == "CheckPoint") {
    GameManager2::Check = TransformRef(other.ref());
    other.GetChild(0)->SetActive(false);
  }
  if (tag == "Coin") {
    CollectCoin(other, coins);
    gm().m_Coin_Lable->setText(std::to_string(coins));
  }
  if (tag == "CLOSE") gm().LevelFailed();
  if (tag == "Go") startSequence(Gooo());
  if (tag == "Pick") startSequence(SlowMo());
  if (tag == "Drop") {
    engine().setTimeScale(1);
    gm().SlowMoBuscam->SetActive(false);
    gm().MainDRVcam->SetActive(true);
    for (int i = 0; i < kOverlaysHidden; ++i) Objects[i]->SetActive(false);
  }
  if (tag == "Speed") {
    Rigidbody& body = *gameObject().GetComponent<Rigidbody>();
    const Vec3 forward = gameObject().forward();
    body.AddImpulse(forward * check);
    body.setVelocity(forward * kSpeedPadSpeed);
  }
  if (tag == "Finish") startSequence(Finish1());
}

Sequence CheckPointManager2::Gooo() {
  for (int i = 0; i < rollers.Length(); ++i) {
    rollers[i]->GetComponent<Rigidbody>()->setKinematic(false);
    co_await Wait(kRollerGap);
  }
  co_await NextFrame();
}

Sequence CheckPointManager2::SlowMo() {
  Objects[engine().RandomRange(0, kOverlayChoices)]->SetActive(true);
  co_await Wait(kOverlayLead);

  engine().setTimeScale(kSlowMotionScale);
  gm().SlowMoBuscam->SetActive(true);
  gm().MainDRVcam->SetActive(false);
  co_await NextFrame();
}

Sequence CheckPointManager2::Finish1() {
  Objects[engine().RandomRange(0, kOverlayChoices)]->SetActive(true);
  co_await Wait(kOverlayLead);

  engine().setTimeScale(kFinishScale);
  // Marked complete before the reward, so a fail volume met while the bus
  // rolls on shows no failed panel.
  gm().isComp = true;
  gm().FireWork[gm().levelno]->SetActive(true);
  gm().SlowMoBuscam->SetActive(true);
  gm().MainDRVcam->SetActive(false);
  for (int i = 0; i < gm().FireWork1[gm().levelno]->childCount(); ++i) {
    gm().FireWork1[gm().levelno]->GetChild(i)->SetActive(true);
    co_await Wait(kFireworkGap);
  }

  gm().LevelComp();
  SetBusKinematic(gm().Bus, true);
  co_await NextFrame();
}

void CheckPointManager2::Reflect(TypeBuilder<CheckPointManager2>& t) {
  t.staticField("instance", &CheckPointManager2::instance)
      .staticField("coins", &CheckPointManager2::coins)
      .field("Objects", &CheckPointManager2::Objects)
      .field("temp", &CheckPointManager2::temp)
      .field("check", &CheckPointManager2::check)
      .field("rollers", &CheckPointManager2::rollers)
      .command("Gooo", &CheckPointManager2::Gooo)
      .command("SlowMo", &CheckPointManager2::SlowMo)
      .command("Finish1", &CheckPointManager2::Finish1);
}

}  // namespace bg
