// Released rollers that have left a stunt course must come to rest and fall
// asleep soon after: one that rolls on over the floor under the course, or
// falls past it for good, costs every later step of the level its share of
// the physics, for nothing. Watched frame by frame over the bot's run of each
// course, and on past its end until the last roller out has had its time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "run/headless_run.h"
#include "run/run_options.h"

namespace bg {
namespace {

// Game time a roller may take from leaving the course to lying asleep.
constexpr double kRestWithin = 15.0;

struct Watched {
  Ref<GameObject> object;
  bool released = false;
  double leftAt = -1;     // game time it first went below the course
  double asleepAt = -1;   // and since when it has lain asleep (-1 while awake)
};

TEST(StuntRollers, ReleasedOnesAreAsleepOnceOffTheCourse) {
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
    Engine& e = Engine::current();
    std::vector<Watched> rollers;
    // Off the course: below the course's fail volumes ("CLOSE"), found once
    // the course is active.
    float below = 0;
    bool seen = false;
    double lastLeft = -1;
    auto watch = [&] {
      if (!seen) {
        const auto volumes = e.FindGameObjectsWithTag("CLOSE");
        if (volumes.empty()) return;
        below = -1e9f;
        for (const Ref<GameObject>& v : volumes) below = std::max(below, v->position().y);
        for (const Ref<GameObject>& r : e.FindGameObjectsWithTag("Roller")) rollers.push_back({r});
        seen = true;
      }
      const double now = e.time().time;
      for (Watched& w : rollers) {
        const Rigidbody* body = w.object->GetComponent<Rigidbody>().tryGet();
        if (!body || body->isKinematic() || !body->inWorld()) continue;
        w.released = true;
        if (w.leftAt < 0 && w.object->position().y < below) lastLeft = w.leftAt = now;
        if (w.leftAt < 0) continue;
        if (body->asleep()) {
          if (w.asleepAt < 0) w.asleepAt = now;
        } else {
          // Woken again (nothing off the course should wake it) or never slept.
          w.asleepAt = -1;
        }
      }
    };
    while (run.step()) watch();
    // Rollers that left late get their full time after the run's end.
    while (lastLeft >= 0 && e.time().time < lastLeft + kRestWithin + 0.5) {
      e.frame(1.0 / 60);
      watch();
    }
    for (const Watched& w : rollers) {
      const Rigidbody* body = w.object->GetComponent<Rigidbody>().tryGet();
      ASSERT_NE(body, nullptr) << w.object->path() << " has no body";
      // The bot drives through the roller volume, so a course's rollers all
      // go; one still held would leave the check below with nothing to see.
      EXPECT_TRUE(w.released) << w.object->path() << " was never released";
      if (w.leftAt < 0) {
        EXPECT_TRUE(!w.released || body->asleep())
            << w.object->path() << " is still on the course and awake, at height " << w.object->position().y;
        continue;
      }
      EXPECT_TRUE(w.asleepAt >= 0 && w.asleepAt <= w.leftAt + kRestWithin)
          << w.object->path() << " left the course at " << w.leftAt << " s and "
          << (w.asleepAt < 0 ? std::string("is awake at ") + std::to_string(e.time().time) + " s"
                             : "fell asleep only at " + std::to_string(w.asleepAt) + " s")
          << ", at height " << w.object->position().y << ", moving at " << glm::length(body->velocity()) << " m/s";
    }
    run.finish();
  }
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace bg
