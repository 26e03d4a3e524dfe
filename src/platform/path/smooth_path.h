#pragma once
// A smooth curve through a list of points: a centripetal Catmull-Rom spline,
// which passes through every point and, unlike the uniform kind, never loops
// or overshoots where points are unevenly spaced. Positions are looked up by
// distance along the curve, so a mover at constant speed moves evenly.
// A mover asks for nearby distances step after step, so lookups start from
// where the last one ended and each segment's knots are worked out once.
#include <vector>

#include "platform/core/math.h"

namespace bg::path {

class SmoothPath {
 public:
  // A closed path runs from the last point back to the first.
  void build(const std::vector<Vec3>& points, bool closed);
  bool empty() const { return points_.empty(); }
  float length() const { return cumulative_.empty() ? 0 : cumulative_.back(); }
  // The point at `distance` from the start, clamped to the ends (wrapped
  // around a closed path).
  Vec3 position(float distance) const;
  // The unit direction of travel there; forward (+Z) for a path of one point.
  Vec3 direction(float distance) const;

 private:
  // The four control points and knots of one segment, fixed by build().
  struct Segment {
    Vec3 p0, p1, p2, p3;
    float t1 = 0, t2 = 0, t3 = 0;  // t0 is 0
  };
  // Segment i runs from points_[i] to the next point; u in [0, 1].
  Vec3 evaluate(int segment, float u) const;
  // Segment and parameter at a distance (already wrapped or clamped).
  void locate(float distance, int& segment, float& u) const;
  // The first sample at or beyond `distance` (the last one when none is),
  // found by walking from the previous answer.
  size_t sampleAtOrBeyond(float distance) const;
  float wrap(float distance) const;
  const Vec3& point(int i) const;

  std::vector<Vec3> points_;
  bool closed_ = false;
  int segments_ = 0;
  std::vector<Segment> segmentData_;
  std::vector<float> cumulative_;  // arc length at each sample, samplesPerSegment per segment
  bool ordered_ = true;            // cumulative_ never decreases (no NaN in it)
  mutable size_t lastSample_ = 1;  // where the previous lookup ended
};

}  // namespace bg::path
