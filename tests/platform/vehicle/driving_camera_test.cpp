// The driving camera sits behind and above the bus after every frame, looking
// at it, whatever the bus did in that frame.
#include <gtest/gtest.h>

#include "bus_scene.h"
#include "platform/vehicle/driving_camera.h"

using namespace bg;
using namespace bg::testing;

namespace {

TEST(DrivingCamera, FollowsTheBusFromBehindAndLooksAtIt) {
  BusScene s;
  GameObject& cam = s.object("MainDRVcam", Vec3(50, 50, 50));
  auto& follow = cam.addComponent<DrivingCamera>();
  follow.target = s.busObject.ref();
  s.bus.StartEngine();
  s.drive(1, 0, 0.5f, 8);  // accelerating into a turn
  const Vec3 bus = s.busObject.position();
  const Vec3 offset = cam.position() - bus;
  EXPECT_NEAR(offset.y, follow.height, 0.5f);
  EXPECT_LT(glm::dot(offset, s.busObject.forward()), -0.7f * follow.distance);  // behind it
  EXPECT_NEAR(glm::length(Vec3(offset.x, 0, offset.z)), follow.distance, 0.4f * follow.distance);
  const Vec3 toLook = glm::normalize(bus + kWorldUp * follow.lookHeight - cam.position());
  EXPECT_GT(glm::dot(cam.forward(), toLook), 0.999f);
}

TEST(DrivingCamera, AMissingTargetIsAContentFault) {
  PhysicsScene s;
  GameObject& cam = s.object("Cam", Vec3(0));
  cam.addComponent<DrivingCamera>();
  s.step();
  EXPECT_EQ(s.engine.faultCount(), 1);
}

}  // namespace
