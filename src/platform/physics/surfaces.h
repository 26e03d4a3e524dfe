#pragma once
// The kinds of ground a collider can be: each with the grip it leaves a tyre
// (a factor on the tyre's own friction) and the rolling resistance it adds to
// the tyre's own (a share of the weight on the wheel). Content names a
// collider's kind; the bus's wheels read it from what they touch. The first
// kind is the default, what a collider that names none is; the built-in table
// has only that one, asphalt, which changes nothing (grip 1, no added
// resistance).
#include <string>
#include <string_view>
#include <vector>

namespace bg::physics {

struct Surface {
  std::string name;
  float grip = 1;               // factor on the tyre's friction, (0, 100]
  float rollingResistance = 0;  // added to the tyre's coefficient, [0, 10]
  bool operator==(const Surface&) const = default;
};

class SurfaceTable {
 public:
  static SurfaceTable& instance();
  // The built-in table: asphalt only.
  static std::vector<Surface> builtIn();

  // Replaces the table (content installs it); `kinds` is not empty.
  void set(std::vector<Surface> kinds);
  // The kind's index, or -1 when the table has no kind of that name.
  int indexOf(std::string_view name) const;
  // The kind at `index`; the default for an index the table does not have.
  const Surface& at(int index) const;
  // "asphalt, grass, ..." for messages.
  std::string names() const;
  const std::vector<Surface>& kinds() const { return kinds_; }

 private:
  std::vector<Surface> kinds_ = builtIn();
};

}  // namespace bg::physics
