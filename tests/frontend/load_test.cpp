// The loader: seven seconds of game time, then the menu scene.
#include <gtest/gtest.h>

#include "frontend/load.h"
#include "platform/core/engine.h"

namespace bg {
namespace {

constexpr double kFrame = 1.0 / 60;

TEST(Load, LoadsTheMenuSevenSecondsAfterItStartsEvenWhenLeftPaused) {
  Engine e;
  int menuBuilds = 0;
  e.setBuildList({{"Loader", "", [](Engine& eng) { eng.createObject("Loader").addComponent<Load>(); }},
                  {"Menu", "", [&](Engine&) { ++menuBuilds; }}});
  e.setTimeScale(0);  // a level left through its pause panel
  e.loadSceneNow(0);
  e.frame(kFrame);  // the loader wakes and starts its wait
  EXPECT_EQ(e.time().timeScale, 1);
  const double started = e.time().time;
  while (e.time().time - started + 1e-6 < 7 - kFrame) e.frame(kFrame);
  EXPECT_FALSE(e.sceneLoadPending());
  e.frame(kFrame);  // 7 s
  EXPECT_TRUE(e.sceneLoadPending());
  EXPECT_EQ(menuBuilds, 0);
  e.frame(kFrame);
  EXPECT_EQ(e.activeSceneIndex(), 1);
  EXPECT_EQ(menuBuilds, 1);
  EXPECT_EQ(e.time().timeScale, 1);
}

TEST(Load, EachVisitWaitsAgain) {
  Engine e;
  e.setBuildList({{"Loader", "", [](Engine& eng) { eng.createObject("Loader").addComponent<Load>(); }},
                  {"Menu", "", [](Engine& eng) { eng.LoadScene(0); }}});
  e.loadSceneNow(0);
  int loads = 0;
  for (int i = 0; i < 60 * 15 + 3; ++i) {
    e.frame(kFrame);
    loads += e.activeSceneIndex() == 1;
  }
  EXPECT_EQ(loads, 2);  // one frame of menu after each 7 s wait (the menu goes straight back)
}

}  // namespace
}  // namespace bg
