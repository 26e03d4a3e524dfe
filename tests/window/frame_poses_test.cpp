// Smooth frames: at 60 frames a second over 50 physics steps a second, a body
// at constant speed drawn where its steps leave it stands still in one frame
// of six; drawn at its frame pose it moves the same distance every frame, at
// most one step behind the physics. A body put somewhere else is drawn there
// at once, and what lies under a body moves with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../platform/physics/physics_scene.h"
#include "window/frame_poses.h"

using namespace bg;
using namespace bg::testing;

namespace {

struct Glider : PhysicsScene {
  static constexpr float kSpeed = 10;
  GameObject& body = object("Glider", Vec3(0, 5, 0));
  GameObject& roof = engine.createObject("Roof", &body);
  Rigidbody& rb = body.addComponent<Rigidbody>();
  window::FramePoses poses;

  Glider() {
    rb.mass = 100;
    rb.useGravity = false;
    collider(body, Collider::Shape::Box, Vec3(1), false);
    roof.setLocalPosition(Vec3(0, 1, 0));
    poses.attach(engine);
    step(2);
    rb.setVelocity(Vec3(0, 0, kSpeed));
  }
  // One window frame of 1/60 s: where the body is drawn, and where it is.
  Vec3 frame(const GameObject& o) {
    engine.frame(1.0 / 60);
    poses.prepare(engine);
    return Vec3(poses.correction(o) * glm::vec4(o.position(), 1));
  }
};

TEST(FramePoses, ABodyAtConstantSpeedMovesTheSameDistanceEveryFrame) {
  Glider g;
  for (int i = 0; i < 6; ++i) g.frame(g.body);  // under way for a few steps
  std::vector<float> drawn, stepped;
  Vec3 lastDrawn = g.frame(g.body), lastAt = g.body.position();
  for (int i = 0; i < 120; ++i) {
    const Vec3 d = g.frame(g.body);
    drawn.push_back(glm::length(d - lastDrawn));
    stepped.push_back(glm::length(g.body.position() - lastAt));
    // Drawn between the last two steps: behind the physics by at most one step.
    EXPECT_LE(g.body.position().z - d.z, Glider::kSpeed * 0.02f + 1e-3f);
    EXPECT_GE(g.body.position().z - d.z, -1e-3f);
    lastDrawn = d;
    lastAt = g.body.position();
  }
  const float perFrame = Glider::kSpeed / 60;
  for (float d : drawn) EXPECT_NEAR(d, perFrame, 0.02f * perFrame);
  // Where the steps leave it, it stands still in some frames: the fault this mends.
  EXPECT_LT(*std::min_element(stepped.begin(), stepped.end()), 0.01f);
}

TEST(FramePoses, WhatLiesUnderABodyMovesWithIt) {
  Glider g;
  g.frame(g.body);
  for (int i = 0; i < 7; ++i) {
    const Vec3 body = g.frame(g.body);
    g.poses.prepare(g.engine);
    const Vec3 roof = Vec3(g.poses.correction(g.roof) * glm::vec4(g.roof.position(), 1));
    EXPECT_NEAR(glm::length(roof - body - Vec3(0, 1, 0)), 0, 1e-4f);
  }
}

TEST(FramePoses, ABodyPutSomewhereElseIsDrawnThereAtOnce) {
  Glider g;
  g.frame(g.body);
  g.frame(g.body);
  g.body.setPosition(Vec3(100, 5, 0));
  g.rb.teleportToTransform();
  g.engine.frame(0.02);  // one step at the new place
  g.poses.prepare(g.engine);
  const Vec3 drawn = Vec3(g.poses.correction(g.body) * glm::vec4(g.body.position(), 1));
  EXPECT_NEAR(glm::length(drawn - g.body.position()), 0, 1e-4f);
}

}  // namespace
