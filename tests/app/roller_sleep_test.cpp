// Released rollers that have left a stunt course must not stay awake: one
// that rolls on over the catch floor, or falls past it for good, costs every
// later step of the level its share of the physics, for nothing.
//
// Disabled: today they do stay awake. On courses 2 and 8 the released rollers
// roll on over the floor under the course at about 2.5 m/s (nothing there
// slows a sphere: Bullet's rolling friction is 0 and surface kinds act on the
// bus's wheels only); on courses 5 and 9 they go past the floor's edge and
// fall for the rest of the level. Enable it with the fix.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "run/headless_run.h"
#include "run/run_options.h"

namespace bg {
namespace {

TEST(StuntRollers, DISABLED_ReleasedOnesAreAsleepOnceOffTheCourse) {
  const auto data = std::filesystem::temp_directory_path() / ("busgame_rollers_" + std::to_string(::getpid()));
  for (int level = 0; level < 10; ++level) {
    SCOPED_TRACE("course " + std::to_string(level));
    RunOptions o;
    o.mode = GameMode::Stunt;
    o.level = level;
    o.bot = true;
    o.seed = 7;
    o.quiet = true;
    o.dataDir = data / std::to_string(level);
    HeadlessRun run(o);
    ASSERT_TRUE(run.start());
    while (run.step()) {
    }
    Engine& e = Engine::current();
    // Off the course: below the course's fail volumes ("CLOSE").
    float below = -1e9f;
    for (const Ref<GameObject>& v : e.FindGameObjectsWithTag("CLOSE")) below = std::max(below, v->position().y);
    for (const Ref<GameObject>& r : e.FindGameObjectsWithTag("Roller")) {
      const Rigidbody* body = r->GetComponent<Rigidbody>().tryGet();
      if (!body || body->isKinematic() || !body->inWorld() || r->position().y > below) continue;
      EXPECT_TRUE(body->asleep()) << r->path() << " at height " << r->position().y << ", moving at "
                                  << glm::length(body->velocity()) << " m/s";
    }
    run.finish();
  }
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace bg
