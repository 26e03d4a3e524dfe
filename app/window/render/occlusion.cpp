#include "occlusion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace bg::window {

namespace {

constexpr float kOpen = std::numeric_limits<float>::max();

// The renderer keeps 24 bits of depth: at a few hundred metres two surfaces a
// few centimetres apart may come out either way. A part counts as hidden only
// when it lies clearly behind (and a part flush with a wall stays drawn).
float depthMargin(float depth) { return 0.05f + 0.002f * depth; }

// The unit cube's corner `i` (bit 0: x, bit 1: y, bit 2: z) through a matrix's
// centre and axes.
glm::vec3 corner(const glm::mat4& m, int i) {
  const glm::vec3 c(m[3]);
  return c + glm::vec3(m[0]) * ((i & 1) ? 0.5f : -0.5f) + glm::vec3(m[1]) * ((i & 2) ? 0.5f : -0.5f) +
         glm::vec3(m[2]) * ((i & 4) ? 0.5f : -0.5f);
}

}  // namespace

OcclusionMap::OcclusionMap(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), cells_(static_cast<size_t>(width_) * height_, 0) {}

void OcclusionMap::begin(const glm::mat4& view, const glm::mat4& projection, float nearPlane, float farPlane) {
  view_ = view;
  scaleX_ = projection[0][0];
  scaleY_ = projection[1][1];
  near_ = nearPlane;
  far_ = farPlane;
  std::fill(cells_.begin(), cells_.end(), 0.0f);
}

OcclusionMap::Bounds OcclusionMap::boundsOf(const glm::mat4& viewModel) const {
  Bounds b{kOpen, kOpen, -kOpen, -kOpen, kOpen, true};
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 p = corner(viewModel, i);
    b.nearest = std::min(b.nearest, p.z);
    if (p.z < near_) {
      b.inFront = false;
      continue;
    }
    extend(p, b.x0, b.y0, b.x1, b.y1);
  }
  return b;
}

void OcclusionMap::extend(const glm::vec3& p, float& x0, float& y0, float& x1, float& y1) const {
  const float x = (scaleX_ * p.x / p.z + 1) * 0.5f * width_, y = (scaleY_ * p.y / p.z + 1) * 0.5f * height_;
  x0 = std::min(x0, x);
  x1 = std::max(x1, x);
  y0 = std::min(y0, y);
  y1 = std::max(y1, y);
}

void OcclusionMap::addBox(const glm::mat4& model) {
  const glm::mat4 vm = view_ * model;
  glm::vec3 corners[8];
  bool anyInFront = false;
  for (int i = 0; i < 8; ++i) {
    corners[i] = corner(vm, i);
    if (corners[i].z > far_) return;  // the renderer clips it there
    anyInFront |= corners[i].z >= near_;
  }
  if (!anyInFront) return;
  const glm::mat3 axes(vm);
  const float det = glm::determinant(axes);
  const float extent = glm::length(axes[0]) + glm::length(axes[1]) + glm::length(axes[2]);
  if (std::abs(det) <= 1e-6f * extent * extent * extent) return;  // flat: not a closed box
  const glm::mat3 toLocal = glm::inverse(axes);
  const glm::vec3 eye = -(toLocal * glm::vec3(vm[3]));  // the camera in the cube's frame
  // From inside, a box shows only its far faces, which the renderer culls.
  if (std::abs(eye.x) <= 0.501f && std::abs(eye.y) <= 0.501f && std::abs(eye.z) <= 0.501f) return;

  // Where the box may show on the map: its corners in front of the near plane
  // and the points where its edges cross that plane. Where the plane cuts the
  // box (the cut's own bounds) the renderer draws none of it.
  float x0 = kOpen, y0 = kOpen, x1 = -kOpen, y1 = -kOpen;
  float cx0 = kOpen, cy0 = kOpen, cx1 = -kOpen, cy1 = -kOpen;
  for (int i = 0; i < 8; ++i) {
    if (corners[i].z >= near_) extend(corners[i], x0, y0, x1, y1);
    for (int axis = 1; axis < 8; axis <<= 1) {
      if (i & axis) continue;
      const glm::vec3 &a = corners[i], &b = corners[i | axis];
      if ((a.z < near_) == (b.z < near_)) continue;
      const glm::vec3 cut = a + (b - a) * ((near_ - a.z) / (b.z - a.z));
      extend(cut, x0, y0, x1, y1);
      extend(cut, cx0, cy0, cx1, cy1);
    }
  }
  int i0 = std::max(0, static_cast<int>(std::ceil(x0))), i1 = std::min(width_, static_cast<int>(std::floor(x1)));
  int j0 = std::max(0, static_cast<int>(std::ceil(y0))), j1 = std::min(height_, static_cast<int>(std::floor(y1)));
  if (i1 <= i0 || j1 <= j0) return;  // covers no whole cell

  // Only the cells there that are not yet covered nearer than the box's
  // nearest corner can gain from it: most boxes behind the first row add a
  // sliver, and their rays are cast only round that.
  float boxNearest = kOpen;
  for (const glm::vec3& c : corners) boxNearest = std::min(boxNearest, std::max(c.z, near_));
  const float boxNearestS = 1 / boxNearest;
  int oi0 = width_, oi1 = -1, oj0 = height_, oj1 = -1;
  for (int cy = j0; cy < j1; ++cy) {
    const float* row = &cells_[static_cast<size_t>(cy) * width_];
    for (int cx = i0; cx < i1; ++cx)
      if (row[cx] < boxNearestS) {
        oi0 = std::min(oi0, cx);
        oi1 = std::max(oi1, cx);
        oj0 = std::min(oj0, cy);
        oj1 = std::max(oj1, cy);
      }
  }
  if (oi1 < 0) return;  // already covered nearer everywhere
  i0 = oi0;
  i1 = oi1 + 1;
  j0 = oj0;
  j1 = oj1 + 1;

  // The ray through map point (x, y) is the points t * (dx, dy, 1), t the
  // depth; in the cube's frame eye + t * d. Written with s = 1 / t, each face
  // of the cube bounds s by a function linear across the map (the cube is
  // where -0.5 s <= eye s + d <= 0.5 s, axis by axis), so along a row of the
  // map every bound moves by a fixed step: the nearest point of the box on a
  // ray is s at its highest, with no division per ray. A bound from an axis
  // whose slab holds the eye is a least s; from one the eye is outside of, one
  // least and one most.
  struct Linear {
    float x, y, c;  // f = x * dx + y * dy + c
  };
  Linear most[3], least[6];
  int mostCount = 0, leastCount = 0;
  for (int k = 0; k < 3; ++k) {
    const Linear dk{toLocal[0][k], toLocal[1][k], toLocal[2][k]};
    for (const float face : {-0.5f, 0.5f}) {
      const float a = face - eye[k];  // the face bounds a * s against dk
      if (std::abs(a) < 1e-4f) return;  // the eye on a face's plane: leave the box out
      const Linear bound{dk.x / a, dk.y / a, dk.c / a};
      // face -0.5: a * s <= dk; face 0.5: a * s >= dk.
      const bool upper = (face < 0) == (a > 0);
      (upper ? most[mostCount++] : least[leastCount++]) = bound;
    }
  }
  const int columns = i1 - i0 + 1, rows = j1 - j0 + 1;
  corners_.assign(static_cast<size_t>(columns) * rows, 0);
  const float nearest = 1 / near_;
  const float stepX = 2.0f / (static_cast<float>(width_) * scaleX_);
  for (int j = 0; j < rows; ++j) {
    const float dy = (static_cast<float>(j0 + j) * 2.0f / static_cast<float>(height_) - 1) / scaleY_;
    const float dx = (static_cast<float>(i0) * 2.0f / static_cast<float>(width_) - 1) / scaleX_;
    float mostAt[3], mostStep[3], leastAt[6], leastStep[6];
    for (int m = 0; m < mostCount; ++m) {
      mostAt[m] = most[m].x * dx + most[m].y * dy + most[m].c;
      mostStep[m] = most[m].x * stepX;
    }
    for (int m = 0; m < leastCount; ++m) {
      leastAt[m] = least[m].x * dx + least[m].y * dy + least[m].c;
      leastStep[m] = least[m].x * stepX;
    }
    float* out = &corners_[static_cast<size_t>(j) * columns];
    for (int i = 0; i < columns; ++i) {
      float hi = kOpen, lo = 0;
      for (int m = 0; m < mostCount; ++m) hi = std::min(hi, mostAt[m] + mostStep[m] * static_cast<float>(i));
      for (int m = 0; m < leastCount; ++m) lo = std::max(lo, leastAt[m] + leastStep[m] * static_cast<float>(i));
      if (lo <= hi && hi > 0 && hi <= nearest) out[i] = hi;
    }
  }

  // A cell is covered where all four of its corners meet the box (the box's
  // image is convex, so then the whole cell does) and the near plane's cut
  // does not reach into it; at the farthest of those four depths.
  const float slack = 1e-3f;
  for (int j = 0; j + 1 < rows; ++j)
    for (int i = 0; i + 1 < columns; ++i) {
      const size_t at = static_cast<size_t>(j) * columns + i;
      const float depth = std::min({corners_[at], corners_[at + 1], corners_[at + columns], corners_[at + columns + 1]});
      if (depth <= 0) continue;
      const float cellX = static_cast<float>(i0 + i), cellY = static_cast<float>(j0 + j);
      if (cellX <= cx1 + slack && cellX + 1 >= cx0 - slack && cellY <= cy1 + slack && cellY + 1 >= cy0 - slack)
        continue;
      float& cell = cells_[static_cast<size_t>(j0 + j) * width_ + (i0 + i)];
      cell = std::max(cell, depth);
    }
}

bool OcclusionMap::mayShow(const glm::mat4& model) const {
  const Bounds b = boundsOf(view_ * model);
  if (!b.inFront) return true;
  // Every cell the bounds touch, a little widened for rounding.
  const float slack = 1e-2f;
  if (b.x1 < 0 || b.y1 < 0 || b.x0 > width_ || b.y0 > height_) return true;  // off the map: not for it to say
  const int i0 = std::clamp(static_cast<int>(std::floor(b.x0 - slack)), 0, width_ - 1);
  const int i1 = std::clamp(static_cast<int>(std::floor(b.x1 + slack)), 0, width_ - 1);
  const int j0 = std::clamp(static_cast<int>(std::floor(b.y0 - slack)), 0, height_ - 1);
  const int j1 = std::clamp(static_cast<int>(std::floor(b.y1 + slack)), 0, height_ - 1);
  const float behind = b.nearest - depthMargin(b.nearest);
  if (behind <= 0) return true;
  const float nearerThan = 1 / behind;  // the cells' inverse depths
  for (int j = j0; j <= j1; ++j) {
    const float* row = &cells_[static_cast<size_t>(j) * width_];
    for (int i = i0; i <= i1; ++i)
      if (row[i] <= nearerThan) return true;
  }
  return false;
}

void addOccluders(OcclusionMap& map, const std::vector<const Part*>& candidates, const glm::vec3& eye) {
  // A box whose half diagonal spans less than this many cells at its
  // distance covers too little of the map to hide anything.
  constexpr float kLeastCells = 2;
  const float cellsAcross = static_cast<float>(map.height());
  std::vector<std::pair<float, const Part*>> boxes;
  for (const Part* p : candidates) {
    if (p->shape != Shape::Box || p->color.a < 0.99f || p->surface == Surface::Grass) continue;
    const float distance = glm::length(glm::vec3(p->model[3]) - eye);
    const float halfDiagonal = 0.5f * glm::length(glm::vec3(p->model[0]) + glm::vec3(p->model[1]) + glm::vec3(p->model[2]));
    if (halfDiagonal * cellsAcross < kLeastCells * distance) continue;
    boxes.emplace_back(distance, p);
  }
  std::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [distance, p] : boxes) map.addBox(p->model);
}

void PartCounts::add(size_t inScene, size_t inView, size_t drawn) {
  inScene_ += static_cast<double>(inScene);
  inView_ += static_cast<double>(inView);
  drawn_ += static_cast<double>(drawn);
  ++frames_;
}

std::string PartCounts::report() const {
  if (frames_ == 0) return "";
  const double n = static_cast<double>(frames_);
  char text[128];
  std::snprintf(text, sizeof text, "%.0f in the scene, %.0f in the view, %.0f drawn", inScene_ / n, inView_ / n,
                drawn_ / n);
  return text;
}

}  // namespace bg::window
