// The falling-rock trap: rocks let go one per second of game time after the
// player bus enters the volume.
#include <gtest/gtest.h>

#include <vector>

#include "actors/rock_falling.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"

using namespace bg;

namespace {

constexpr double kFrame = 1.0 / 60;

class RockFallingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    trap = &e.createObject("Trap").addComponent<RockFalling>();
    for (int i = 0; i < 3; ++i) {
      GameObject& rock = e.createObject("Rock" + std::to_string(i));
      auto& body = rock.addComponent<Rigidbody>();
      // Held rocks are kinematic; released() takes a body that no longer is as let go.
      body.setKinematic(true);
      bodies.push_back(&body);
      trap->Rocks.push_back(rock.ref());
    }
    player = &e.createObject("Bus");
    player->setTag("Player");
    e.frame(kFrame);
  }
  std::vector<bool> released() const {
    std::vector<bool> out;
    for (auto* b : bodies) out.push_back(!b->isKinematic());
    return out;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.frame(kFrame);
  }

  Engine e;
  RockFalling* trap = nullptr;
  // Filled in the order of trap->Rocks, so entry i of released() is rock i.
  std::vector<Rigidbody*> bodies;
  GameObject* player = nullptr;
};

using Released = std::vector<bool>;

TEST_F(RockFallingTest, RockIFallsAtISeconds) {
  trap->OnTriggerEnter(*player);
  EXPECT_EQ(released(), (Released{true, false, false}));
  // Rock 0 goes within the trigger call, before any frame. 59 frames make 59/60 s, one short of
  // the wait, and the 60th completes it.
  frames(59);
  EXPECT_EQ(released(), (Released{true, false, false}));
  frames(1);
  EXPECT_EQ(released(), (Released{true, true, false}));
  frames(59);
  EXPECT_EQ(released(), (Released{true, true, false}));
  frames(1);
  EXPECT_EQ(released(), (Released{true, true, true}));
  // After the last rock's wait, one more frame, then the sequence is over.
  frames(60);
  EXPECT_EQ(e.scheduler().alive(), 1u);
  frames(1);
  EXPECT_EQ(e.scheduler().alive(), 0u);
}

TEST_F(RockFallingTest, OtherTagsReleaseNothing) {
  GameObject& car = e.createObject("Car");
  car.setTag("Traffic");
  trap->OnTriggerEnter(car);
  // 200 frames are about 3.3 s, past the 2 s at which the last of three rocks would go.
  frames(200);
  EXPECT_EQ(released(), (Released{false, false, false}));
}

TEST_F(RockFallingTest, TimeScaleZeroHoldsTheNextRock) {
  trap->OnTriggerEnter(*player);
  e.setTimeScale(0);
  // Five seconds of frames add no game time, so the wait still needs its full 60 frames once the
  // scale is back at 1.
  frames(300);
  EXPECT_EQ(released(), (Released{true, false, false}));
  e.setTimeScale(1);
  frames(60);
  EXPECT_EQ(released(), (Released{true, true, false}));
}

TEST_F(RockFallingTest, EmptyTrapOnlyWaitsAFrame) {
  trap->Rocks.clear();
  const int faults = e.faultCount();
  trap->OnTriggerEnter(*player);
  // The sequence is started even with no rocks, and ends on the next frame without a fault.
  EXPECT_EQ(e.scheduler().alive(), 1u);
  frames(1);
  EXPECT_EQ(e.scheduler().alive(), 0u);
  EXPECT_EQ(e.faultCount(), faults);
}

TEST_F(RockFallingTest, RockWithoutBodyEndsTheSequenceThere) {
  GameObject& bare = e.createObject("Bare");
  // The bare object takes the turn at 1 s and raises the fault there; rocks 1 and 2 stay held,
  // though 200 frames would cover their turns at 2 s and 3 s.
  trap->Rocks.insert(trap->Rocks.begin() + 1, bare.ref());
  const int faults = e.faultCount();
  trap->OnTriggerEnter(*player);
  frames(200);
  EXPECT_EQ(released(), (Released{true, false, false}));
  EXPECT_EQ(e.faultCount(), faults + 1);
}

}  // namespace
