#pragma once
// A content fault: the scene content lacks something the logic reaches for (a
// reference that was never set or whose target was destroyed, an array entry out
// of range). The engine catches it around every hook call, button call, physics
// event and sequence step, reports it in one line and carries on with the frame.
#include <stdexcept>
#include <string>

namespace bg {

class ContentError : public std::runtime_error {
 public:
  explicit ContentError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace bg
