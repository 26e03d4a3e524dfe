/*
 * Turns touches into pedal and steering input through on-screen pads, and into taps for the
 * buttons. Finger events are matched against the pads that the last draw laid out, and fingers_
 * remembers which pad each finger holds. From that map draw highlights the held pads and pedals
 * computes the input, while touches beside the pads wait in taps_ until takeTaps collects them.
 */
#include "touch_controls.h"

#include <algorithm>

#include "screens.h"

namespace bg::window {

namespace {

ImU32 shade(float alpha) { return ImGui::GetColorU32(ImVec4(1, 1, 1, alpha)); }

}  // namespace

void TouchControls::handleEvent(const SDL_Event& event, ImVec2 display) {
  if (event.type != SDL_FINGERDOWN && event.type != SDL_FINGERUP && event.type != SDL_FINGERMOTION) return;
  // The pads stay hidden until the first touch, so a player with a keyboard never sees them.
  shown_ = true;
  const SDL_TouchFingerEvent& t = event.tfinger;
  // SDL gives finger positions as fractions of the window, 0 to 1.
  const float x = t.x * display.x, y = t.y * display.y;
  if (event.type == SDL_FINGERDOWN) {
    // SDL makes the first finger down, while no other is, the mouse.
    const bool isMouse = !mouseFingerDown_;
    if (isMouse) {
      mouseFinger_ = t.fingerId;
      mouseFingerDown_ = true;
    }
    const Pad pad = padAt(x, y);
    fingers_[t.fingerId] = pad;
    // The mouse finger is left out because it already arrives as a click; adding it would press a
    // button twice.
    if (pad == Pad::None && !isMouse) taps_.emplace_back(x, y);
  } else if (event.type == SDL_FINGERMOTION) {
    // A finger sliding off a steering pad onto the other steers that way.
    auto it = fingers_.find(t.fingerId);
    // A finger that landed off the pads never becomes a pedal by sliding, and one that slides into
    // a gap keeps its last pad.
    if (it != fingers_.end() && it->second != Pad::None) {
      const Pad now = padAt(x, y);
      if (now != Pad::None) it->second = now;
    }
  } else {
    fingers_.erase(t.fingerId);
    if (mouseFingerDown_ && t.fingerId == mouseFinger_) mouseFingerDown_ = false;
  }
}

TouchControls::Pad TouchControls::padAt(float x, float y) const {
  if (!driving_) return Pad::None;
  for (const Rect& r : pads_)
    if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return r.pad;
  return Pad::None;
}

void TouchControls::draw(bool driving, ImVec2 display) {
  driving_ = shown_ && driving;
  pads_.clear();
  if (!driving_) {
    // Fingers still down let go of their pads, so nothing stays pressed when driving resumes; they
    // must be lifted and put down again.
    for (auto& [id, pad] : fingers_) pad = Pad::None;
    return;
  }
  const float W = display.x, H = display.y, s = screenScale(W, H);
  // Above the speed plate at the left and the dashboard buttons at the right.
  const float size = 150 * s, gap = 20 * s, bottom = H - 24 * s - 96 * s - 28 * s;
  const float pedalH = 190 * s, pedalBottom = H - 24 * s - 64 * s - 28 * s;
  // At 1280x720 (s = 1) the steering pads span y 422 to 572, the brake 461.5 to 604 and the
  // accelerator 414 to 604.
  pads_ = {
      {Pad::Left, 24 * s, bottom - size, size, size},
      {Pad::Right, 24 * s + size + gap, bottom - size, size, size},
      {Pad::Brake, W - 24 * s - 2 * size - gap, pedalBottom - pedalH * 0.75f, size, pedalH * 0.75f},
      {Pad::Accelerate, W - 24 * s - size, pedalBottom - pedalH, size, pedalH},
  };
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  const ImU32 ink = shade(0.9f);
  for (const Rect& r : pads_) {
    // Asks the same map as pedals, so a lit pad is one that acts.
    const bool held = std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == r.pad; });
    const ImVec2 a(r.x, r.y), b(r.x + r.w, r.y + r.h), c(r.x + r.w / 2, r.y + r.h / 2);
    dl->AddRectFilled(a, b, held ? shade(0.42f) : shade(0.2f), 22 * s);
    dl->AddRect(a, b, shade(0.55f), 22 * s, 0, 3 * s);
    const float k = r.w * 0.22f;
    switch (r.pad) {
      case Pad::Left:
        dl->AddTriangleFilled(ImVec2(c.x - k, c.y), ImVec2(c.x + k * 0.8f, c.y - k), ImVec2(c.x + k * 0.8f, c.y + k), ink);
        break;
      case Pad::Right:
        dl->AddTriangleFilled(ImVec2(c.x + k, c.y), ImVec2(c.x - k * 0.8f, c.y - k), ImVec2(c.x - k * 0.8f, c.y + k), ink);
        break;
      case Pad::Brake:
        dl->AddRectFilled(ImVec2(c.x - k, c.y - k * 0.35f), ImVec2(c.x + k, c.y + k * 0.35f), ink, 4 * s);
        break;
      case Pad::Accelerate:
        dl->AddTriangleFilled(ImVec2(c.x, c.y - k), ImVec2(c.x + k, c.y + k * 0.7f), ImVec2(c.x - k, c.y + k * 0.7f), ink);
        break;
      case Pad::None:
        break;
    }
  }
}

Pedals TouchControls::pedals() const {
  Pedals p;
  for (const auto& [id, pad] : fingers_) {
    if (pad == Pad::Accelerate) p.forward = 1;
    if (pad == Pad::Brake) p.back = 1;
    if (pad == Pad::Left) p.steer -= 1;
    if (pad == Pad::Right) p.steer += 1;
  }
  // Left and right together cancel to 0; two fingers on one pad would give 2 without the clamp.
  p.steer = std::clamp(p.steer, -1.0f, 1.0f);
  return p;
}

std::vector<std::pair<float, float>> TouchControls::takeTaps() {
  std::vector<std::pair<float, float>> out;
  // The swap empties the list, so each tap is handed out once.
  out.swap(taps_);
  return out;
}

}  // namespace bg::window
