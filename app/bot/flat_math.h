#pragma once
// Ground-plane arithmetic and the visibility test the bot's drivers share.
#include <cmath>

#include "bot_view.h"

namespace bg::bot {

// A world point or direction dropped onto the ground plane.
inline Flat flat(const Vec3& v) { return {v.x, v.z}; }
inline Flat operator+(Flat a, Flat b) { return {a.x + b.x, a.z + b.z}; }
inline Flat operator-(Flat a, Flat b) { return {a.x - b.x, a.z - b.z}; }
inline Flat operator*(Flat a, float k) { return {a.x * k, a.z * k}; }
inline float dot(Flat a, Flat b) { return a.x * b.x + a.z * b.z; }
inline float length(Flat a) { return std::hypot(a.x, a.z); }
// `d` divided by its length; `fallback` when it is shorter than `minLength`
// (each driver picks what counts as no direction at its scale).
inline Flat unitOr(Flat d, Flat fallback, float minLength) {
  const float n = length(d);
  return n < minLength ? fallback : Flat{d.x / n, d.z / n};
}
// Whether the object is live and active in the hierarchy, as a player sees it.
inline bool shown(const Ref<GameObject>& o) {
  const GameObject* g = o.tryGet();
  return g && g->activeInHierarchy();
}

}  // namespace bg::bot
