#pragma once
// A small scene builder for physics tests: an engine stepped one fixed step
// per frame, shapes and bodies, and a recorder that notes every physics event
// an object hears, with the frame it came in.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace bg::testing {

struct PhysicsEvent {
  int frame;
  std::string kind;  // "enter", "stay", "exit", "hit", "unhit"
  std::string self, other;
  bool operator==(const PhysicsEvent&) const = default;
};

class EventLog {
 public:
  int frame = 0;
  std::vector<PhysicsEvent> events;
  void add(const std::string& kind, const GameObject& self, const GameObject& other) {
    events.push_back({frame, kind, self.name(), other.name()});
  }
  // Events of one kind heard by `self`.
  std::vector<PhysicsEvent> of(const std::string& self, const std::string& kind) const {
    std::vector<PhysicsEvent> out;
    for (const auto& e : events)
      if (e.self == self && e.kind == kind) out.push_back(e);
    return out;
  }
  int count(const std::string& self, const std::string& kind) const { return int(of(self, kind).size()); }
};

class Recorder : public Component {
 public:
  EventLog* log = nullptr;
  void OnTriggerEnter(GameObject& o) override { log->add("enter", gameObject(), o); }
  void OnTriggerStay(GameObject& o) override { log->add("stay", gameObject(), o); }
  void OnTriggerExit(GameObject& o) override { log->add("exit", gameObject(), o); }
  void OnCollisionEnter(GameObject& o) override { log->add("hit", gameObject(), o); }
  void OnCollisionExit(GameObject& o) override { log->add("unhit", gameObject(), o); }
};

class PhysicsScene {
 public:
  static constexpr double kStep = 0.02;
  Engine engine;
  EventLog log;

  // Runs `n` frames of one fixed step each.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ++log.frame;
      engine.frame(kStep);
    }
  }

  GameObject& object(const std::string& name, Vec3 position) {
    GameObject& o = engine.createObject(name);
    o.setPosition(position);
    return o;
  }
  Collider& collider(GameObject& o, Collider::Shape shape, Vec3 size, bool trigger) {
    auto& c = o.addComponent<Collider>();
    c.shape = shape;
    c.size = size;
    c.radius = size.x / 2;
    c.height = size.y;
    c.isTrigger = trigger;
    return c;
  }
  Recorder& record(GameObject& o) {
    auto& r = o.addComponent<Recorder>();
    r.log = &log;
    return r;
  }
  // A flat static road, 400 m square, its top at y = 0.
  GameObject& ground() {
    GameObject& g = object("Ground", Vec3(0, -0.5f, 0));
    collider(g, Collider::Shape::Box, Vec3(400, 1, 400), false);
    return g;
  }
  // Where a ball (radius 0.25 m) dropped from 3 m above (x, z) rests after
  // two seconds; the ball is gone again afterwards.
  float restingHeight(float x, float z) {
    GameObject& ball = object("Ball", Vec3(x, 3, z));
    collider(ball, Collider::Shape::Sphere, Vec3(0.5f), false);
    body(ball, false, 1, true);
    step(100);
    const float y = ball.position().y;
    engine.Destroy(ball);
    step();
    return y;
  }
  // A body with one collider; dynamic ones float (no gravity) unless told.
  Rigidbody& body(GameObject& o, bool kinematic, float mass = 1, bool gravity = false) {
    auto& rb = o.addComponent<Rigidbody>();
    rb.mass = mass;
    rb.useGravity = gravity;
    rb.setKinematic(kinematic);
    return rb;
  }
};

}  // namespace bg::testing
