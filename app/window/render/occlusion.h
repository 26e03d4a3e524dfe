#pragma once
// A small depth map of the view, filled on the CPU with the big closed boxes
// near the camera (buildings, walls), against which every other part is tested
// before it is sent to the renderer: from a street most of the town stands
// behind its front rows, and the software renderer pays for every vertex and
// instance it is given, seen or not.
//
// The map never hides what could show. A cell of the map counts as covered
// only where one box covers the whole cell, at the farthest depth that box has
// there (the box's depth is sampled at the cell's corners: a box seen through
// a perspective view covers a convex region whose nearest surface is farthest
// at one of those corners); a part is hidden only when every cell its
// projected bounds touch is covered nearer than the part's nearest corner,
// with a margin for the renderer's depth precision. Plain CPU code, no GL.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "../models/model.h"

namespace bg::window {

class OcclusionMap {
 public:
  // A map of `width` x `height` cells over the whole view.
  explicit OcclusionMap(int width = 160, int height = 90);

  // Empties the map for a view: `view` takes the world to the camera's frame
  // (x right, y up, z forward), `projection` is a symmetric perspective
  // (its [0][0] and [1][1] scale x and y), `nearPlane` where the renderer clips.
  void begin(const glm::mat4& view, const glm::mat4& projection, float nearPlane, float farPlane);

  // Adds the closed box that `model` makes of the unit cube (-0.5 to 0.5 on
  // each axis; any affine matrix) as something that hides what lies behind it.
  // A box the camera is inside, or that covers no whole cell, adds nothing.
  // The caller adds only boxes the renderer draws solid and closed.
  void addBox(const glm::mat4& model);

  // False only when the unit cube through `model` lies wholly behind what was
  // added: nothing of a part within those bounds could show.
  bool mayShow(const glm::mat4& model) const;

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  struct Bounds {
    float x0, y0, x1, y1;  // in cells
    float nearest;         // the least depth of a corner
    bool inFront;          // every corner in front of the near plane
  };
  Bounds boundsOf(const glm::mat4& viewModel) const;
  // Widens the bounds x0..x1, y0..y1 (in cells) to take in the view-space point `p`.
  void extend(const glm::vec3& p, float& x0, float& y0, float& x1, float& y1) const;

  int width_, height_;
  glm::mat4 view_{1};
  float scaleX_ = 1, scaleY_ = 1, near_ = 0.1f, far_ = 1000;
  std::vector<float> cells_;    // 1 / the depth covered to, 0 where open
  std::vector<float> corners_;  // scratch: 1 / a box's depth at the grid points it spans
};

// Adds to `map` those of `candidates` (parts in the view) that the renderer
// draws as solid closed boxes and that cover a few cells, nearest to `eye`
// first (a box then adds only where the nearer ones left cells open).
// Grass is left out: the renderer pushes it back in depth.
void addOccluders(OcclusionMap& map, const std::vector<const Part*>& candidates, const glm::vec3& eye);

// How many parts the view was given, on average a frame.
class PartCounts {
 public:
  void add(size_t inScene, size_t inView, size_t drawn);
  // "N in the scene, N in the view, N drawn"; "" before the first frame.
  std::string report() const;

 private:
  double inScene_ = 0, inView_ = 0, drawn_ = 0;
  unsigned long long frames_ = 0;
};

}  // namespace bg::window
