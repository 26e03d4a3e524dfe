/*
 * Spins whatever stands on an object tagged as a turntable, and draws the disc beneath it. The
 * angle comes from the total time and is not accumulated, so calls given the same seconds turn a
 * table's objects together.
 */
#include <glm/gtc/matrix_transform.hpp>

#include "model.h"
#include "platform/core/object.h"

namespace bg::window {

namespace {
// A slow turn, as a showroom's: a whole round in about 40 s.
constexpr float kTurnPerSecond = 0.15f;

bool isTurntable(const GameObject& o) { return o.tag() == "Turntable"; }
}  // namespace

void turnOnTurntable(const GameObject& o, size_t firstPart, double seconds, std::vector<Part>& parts) {
  const GameObject* table = isTurntable(o) ? &o : nullptr;
  if (!table && !hasAncestorWith(o, isTurntable, &table)) return;
  const glm::vec3 centre = table->position();
  // Read right to left: move the table's centre to the origin, turn about the vertical, move back.
  const glm::mat4 turn = glm::translate(glm::mat4(1), centre) *
                         glm::rotate(glm::mat4(1), static_cast<float>(seconds) * kTurnPerSecond, glm::vec3(0, 1, 0)) *
                         glm::translate(glm::mat4(1), -centre);
  // Parts before `firstPart` are left alone, so the caller notes the list's size before adding an
  // object's own.
  for (size_t i = firstPart; i < parts.size(); ++i) parts[i].model = turn * parts[i].model;
}

void addTurntableDisc(const GameObject& o, std::vector<Part>& parts) {
  if (!isTurntable(o)) return;
  const glm::vec3 at = o.position();
  parts.push_back({Shape::Cylinder, placed(glm::translate(glm::mat4(1), at), {0, 0.05f, 0}, {14, 0.1f, 14}),
                   Color{0.35f, 0.36f, 0.4f, 1}, Surface::Metal, {14, 0.1f, 14}, false});
}

}  // namespace bg::window
