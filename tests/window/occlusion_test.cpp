// The view's depth map of what hides what: a part behind a nearer closed box
// is left out, and nothing that could show is: not a part that peeks past an
// edge, stands in front, lies flush with the box's face, or shows through a
// gap narrower than one cell of the map.
#include <gtest/gtest.h>

#ifdef BUSGAME_HAVE_WINDOW

#include <glm/gtc/matrix_transform.hpp>

#include "window/render/occlusion.h"

using namespace bg;

namespace {

// A box of `size` metres centred at `centre`, axis-aligned.
glm::mat4 box(glm::vec3 centre, glm::vec3 size) { return glm::scale(glm::translate(glm::mat4(1), centre), size); }

// The camera 2 m above the ground at the origin, looking along +z, 60 degrees
// high on a 16:9 view (the renderer's left-handed frame).
window::OcclusionMap lookingDownTheStreet() {
  window::OcclusionMap map;
  const glm::vec3 eye(0, 2, 0);
  map.begin(glm::lookAtLH(eye, eye + glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)),
            glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 3000.0f), 0.1f, 3000.0f);
  return map;
}

// A wall across the street 20 m ahead: 20 m wide, 10 m high, 1 m thick.
const glm::mat4 kWall = box({0, 5, 20}, {20, 10, 1});

TEST(Occlusion, APartBehindAWallIsLeftOutAndOneThatCouldShowIsKept) {
  window::OcclusionMap map = lookingDownTheStreet();
  map.addBox(kWall);
  struct Case {
    const char* what;
    glm::mat4 part;
    bool shows;
  };
  const Case cases[] = {
      {"a house behind the wall", box({0, 2, 60}, {4, 4, 4}), false},
      {"a car right behind it", box({3, 1, 23}, {2, 1.5f, 4}), false},
      {"a house peeking past the wall's end", box({30, 2, 60}, {4, 4, 4}), true},
      {"a tower rising above it", box({0, 20, 60}, {4, 40, 4}), true},
      {"a bus in front of it", box({0, 1.5f, 10}, {2.5f, 3, 10}), true},
      {"a sign flush with its face", box({0, 5, 19.55f}, {2, 2, 0.1f}), true},
      {"a post beside the camera", box({1, 1, 0}, {0.2f, 2, 0.2f}), true},
  };
  for (const Case& c : cases) EXPECT_EQ(map.mayShow(c.part), c.shows) << c.what;
}

TEST(Occlusion, AGapBetweenTwoWallsNarrowerThanACellStillShowsWhatIsBehind) {
  window::OcclusionMap map = lookingDownTheStreet();
  map.addBox(box({-5.05f, 5, 20}, {10, 10, 1}));
  map.addBox(box({5.05f, 5, 20}, {10, 10, 1}));
  EXPECT_TRUE(map.mayShow(box({0, 2, 60}, {4, 4, 4})));
  // Away from the gap the walls still hide.
  EXPECT_FALSE(map.mayShow(box({-8, 2, 60}, {4, 4, 4})));
}

TEST(Occlusion, ABoxReachingBehindTheCameraHidesWhatItCoversAndOneAroundTheCameraNothing) {
  // A row of houses along the right of the street, from behind the camera to 40 m ahead.
  window::OcclusionMap beside = lookingDownTheStreet();
  beside.addBox(box({8, 5, 10}, {6, 10, 60}));
  EXPECT_FALSE(beside.mayShow(box({20, 2, 20}, {4, 4, 4})));
  EXPECT_TRUE(beside.mayShow(box({0, 2, 20}, {4, 4, 4})));

  // From inside, a box shows only its far faces, which are not drawn.
  window::OcclusionMap inside = lookingDownTheStreet();
  inside.addBox(box({0, 2, 0}, {50, 50, 50}));
  EXPECT_TRUE(inside.mayShow(box({0, 2, 60}, {4, 4, 4})));
}

TEST(Occlusion, OnlyOpaqueClosedBoxesThatAreNotGrassHide) {
  const auto withWall = [](window::Shape shape, window::Surface surface, float alpha) {
    window::OcclusionMap map = lookingDownTheStreet();
    const window::Part wall{shape, kWall, Color{0.5f, 0.5f, 0.5f, alpha}, surface, {20, 10, 1}};
    window::addOccluders(map, {&wall}, {0, 2, 0});
    return map.mayShow(box({0, 2, 60}, {4, 4, 4}));
  };
  EXPECT_FALSE(withWall(window::Shape::Box, window::Surface::Building, 1));
  EXPECT_TRUE(withWall(window::Shape::Box, window::Surface::Glass, 0.5f));
  EXPECT_TRUE(withWall(window::Shape::Box, window::Surface::Grass, 1));
  EXPECT_TRUE(withWall(window::Shape::Sphere, window::Surface::Plain, 1));
}

}  // namespace

#endif
