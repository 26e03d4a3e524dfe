// A bend's patch (a short road piece laid at a slant across the end of a
// longer one) is drawn as plain asphalt a little above it, and the answer,
// kept from frame to frame, follows the roads when one of them moves.
#include <gtest/gtest.h>

#ifdef BUSGAME_HAVE_WINDOW

#include <glm/gtc/matrix_transform.hpp>

#include "window/models/model.h"

using namespace bg;

namespace {

// A road piece `length` long (along its z) and 7 m wide, centred at (x, 0, z), turned by `yaw` degrees.
window::Part road(float x, float z, float length, float yaw) {
  const glm::vec3 size(7, 0.1f, length);
  const glm::mat4 frame = glm::rotate(glm::translate(glm::mat4(1), {x, 0, z}), glm::radians(yaw), glm::vec3(0, 1, 0));
  return {window::Shape::Box, glm::scale(frame, size), Color{0.2f, 0.2f, 0.2f, 1}, window::Surface::Road, size};
}

std::vector<window::Part> street(float patchX) { return {road(0, 0, 40, 0), road(patchX, 20, 8, 45)}; }

TEST(RoadBends, ThePatchIsPlainAndLiftedAndTheAnswerFollowsAMovedPiece) {
  window::RoadBends bends;
  for (int frame = 0; frame < 2; ++frame) {  // worked out, then kept
    std::vector<window::Part> parts = street(0);
    bends.apply(parts);
    EXPECT_EQ(parts[0].surface, window::Surface::Road);
    EXPECT_EQ(parts[0].model[3].y, 0);
    EXPECT_EQ(parts[1].surface, window::Surface::Plain);
    EXPECT_GT(parts[1].model[3].y, 0);
  }
  // The patch moved off the long piece: no longer a bend.
  std::vector<window::Part> apart = street(60);
  bends.apply(apart);
  EXPECT_EQ(apart[1].surface, window::Surface::Road);
  EXPECT_EQ(apart[1].model[3].y, 0);
  // And back again.
  std::vector<window::Part> again = street(0);
  bends.apply(again);
  EXPECT_EQ(again[1].surface, window::Surface::Plain);
}

}  // namespace

#endif
