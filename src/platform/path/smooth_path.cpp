/*
 * Builds a curve from control points and looks it up by distance. build() fixes each segment's
 * control points and knots, then samples the curve into a running list of arc lengths. A lookup
 * brings the distance into range, finds its sample, turns that into a segment and parameter, and
 * evaluates the spline there.
 */
#include "platform/path/smooth_path.h"

#include <algorithm>
#include <cmath>

namespace bg::path {

namespace {
constexpr int kSamples = 16;  // arc-length samples per segment
constexpr float kMinKnot = 1e-4f;

// The square root makes the spline centripetal: points 4 apart are 2 apart in knots. The floor
// keeps coincident points from sharing a knot, since evaluate() divides by knot differences.
float knot(const Vec3& a, const Vec3& b) { return std::max(std::sqrt(glm::length(b - a)), kMinKnot); }
}  // namespace

const Vec3& SmoothPath::point(int i) const {
  const int n = int(points_.size());
  // The second remainder is needed because % keeps the sign: on a closed path of 4 points, -1
  // gives 3.
  return points_[size_t(closed_ ? ((i % n) + n) % n : std::clamp(i, 0, n - 1))];
}

Vec3 SmoothPath::evaluate(int segment, float u) const {
  const Segment& g = segmentData_[size_t(segment)];
  const Vec3 &p0 = g.p0, &p1 = g.p1, &p2 = g.p2, &p3 = g.p3;
  const float t0 = 0, t1 = g.t1, t2 = g.t2, t3 = g.t3;
  // At u = 0 the blend comes out as p1 and at u = 1 as p2; p0 and p3 only shape the bend between.
  const float t = t1 + (t2 - t1) * u;
  const Vec3 a1 = ((t1 - t) * p0 + (t - t0) * p1) / (t1 - t0);
  const Vec3 a2 = ((t2 - t) * p1 + (t - t1) * p2) / (t2 - t1);
  const Vec3 a3 = ((t3 - t) * p2 + (t - t2) * p3) / (t3 - t2);
  const Vec3 b1 = ((t2 - t) * a1 + (t - t0) * a2) / (t2 - t0);
  const Vec3 b2 = ((t3 - t) * a2 + (t - t1) * a3) / (t3 - t1);
  return ((t2 - t) * b1 + (t - t1) * b2) / (t2 - t1);
}

void SmoothPath::build(const std::vector<Vec3>& points, bool closed) {
  points_ = points;
  closed_ = closed && points.size() > 2;
  const int n = int(points_.size());
  segments_ = n < 2 ? 0 : (closed_ ? n : n - 1);
  segmentData_.clear();
  for (int s = 0; s < segments_; ++s) {
    Segment g;
    g.p1 = point(s);
    g.p2 = point(s + 1);
    // Open ends get mirrored neighbours, so the curve leaves the first point and
    // reaches the last one heading straight at its neighbour.
    g.p0 = (!closed_ && s == 0) ? 2.0f * g.p1 - g.p2 : point(s - 1);
    g.p3 = (!closed_ && s + 1 == n - 1) ? 2.0f * g.p2 - g.p1 : point(s + 2);
    const float t0 = 0;
    g.t1 = t0 + knot(g.p0, g.p1);
    g.t2 = g.t1 + knot(g.p1, g.p2);
    g.t3 = g.t2 + knot(g.p2, g.p3);
    segmentData_.push_back(g);
  }
  // Entry 0 is the start, then come kSamples per segment: 3 segments give 49 entries. Without
  // segments the lone 0 makes length() 0.
  cumulative_.assign(1, 0.0f);
  for (int s = 0; s < segments_; ++s) {
    Vec3 prev = point(s);
    for (int k = 1; k <= kSamples; ++k) {
      const Vec3 here = evaluate(s, float(k) / kSamples);
      cumulative_.push_back(cumulative_.back() + glm::length(here - prev));
      prev = here;
    }
  }
  ordered_ = std::is_sorted(cumulative_.begin(), cumulative_.end()) &&
             std::none_of(cumulative_.begin(), cumulative_.end(), [](float c) { return std::isnan(c); });
  lastSample_ = 1;
}

float SmoothPath::wrap(float distance) const {
  const float len = length();
  if (len <= 0) return 0;
  if (closed_) {
    // fmod keeps the sign: at length 10, -3 stays -3 and then becomes 7.
    const float d = std::fmod(distance, len);
    return d < 0 ? d + len : d;
  }
  return std::clamp(distance, 0.0f, len);
}

size_t SmoothPath::sampleAtOrBeyond(float distance) const {
  const size_t end = cumulative_.size();
  if (!ordered_ || std::isnan(distance)) {
    // Walking needs an ordered list; a binary search gives the same answer on one.
    auto it = std::lower_bound(cumulative_.begin() + 1, cumulative_.end(), distance);
    if (it == cumulative_.end()) --it;
    return size_t(it - cumulative_.begin());
  }
  // Never below 1, so that locate() can read the sample before.
  size_t i = std::clamp<size_t>(lastSample_, 1, end - 1);
  if (cumulative_[i] >= distance) {
    while (i > 1 && cumulative_[i - 1] >= distance) --i;
  } else {
    while (i < end && cumulative_[i] < distance) ++i;
    if (i == end) --i;
  }
  lastSample_ = i;
  return i;
}

void SmoothPath::locate(float distance, int& segment, float& u) const {
  // The first sample at or beyond the distance, then linear between samples.
  const int index = int(sampleAtOrBeyond(distance));  // 1 .. segments * kSamples
  // Halfway up to sample 20, f is 0.5, the segment is 19 / 16 = 1 and u is (3 + 0.5) / 16 =
  // 0.21875. Equal neighbours give f = 0 instead of a division by zero.
  const float before = cumulative_[size_t(index - 1)], after = cumulative_[size_t(index)];
  const float f = after > before ? (distance - before) / (after - before) : 0;
  segment = (index - 1) / kSamples;
  u = (float((index - 1) % kSamples) + std::clamp(f, 0.0f, 1.0f)) / kSamples;
}

Vec3 SmoothPath::position(float distance) const {
  if (points_.empty()) return Vec3(0);
  if (segments_ == 0) return points_[0];
  int s;
  float u;
  locate(wrap(distance), s, u);
  return evaluate(s, u);
}

Vec3 SmoothPath::direction(float distance) const {
  if (segments_ == 0) return kForward;
  const float len = length();
  const float h = std::min(0.05f, 0.25f * len);
  float a = distance - h, b = distance + h;
  if (!closed_) {
    // Look along the curve from inside it at the ends.
    a = std::clamp(a, 0.0f, len - 2 * h);
    // At distance 0 on an open path of length 10, a becomes 0 and b goes from 0.05 to 0.1.
    b = std::clamp(b, 2 * h, len);
  }
  const Vec3 d = position(b) - position(a);
  const float l = glm::length(d);
  return l > 1e-6f ? d / l : kForward;
}

}  // namespace bg::path
