#pragma once
// The menu's slow camera drift. A camera tagged "Drift" (read by no game code)
// is drawn swaying gently about the pose the game gives it, as from a crane
// moving slowly: a metre or so sideways, a little up and down and to and fro
// over half a minute, still looking at the point 20 m ahead of it. Only the
// drawn view moves; the camera object stays where the game puts it.
#include <glm/glm.hpp>

namespace bg {
class GameObject;
}

namespace bg::window {

// Moves the view of `camera` (its eye, forward and up, as drawn) by the drift
// at `seconds` of real time (the game's, so a scripted session draws the same
// view every run); leaves it alone when the camera carries no "Drift" tag. No
// drift at 0 s: the view starts where the game puts it.
void driftView(const GameObject& camera, double seconds, glm::vec3& eye, glm::vec3& forward, glm::vec3& up);

}  // namespace bg::window
