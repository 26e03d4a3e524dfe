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

// The simulation cannot go on: a body's state is no longer a number (content
// values that physics cannot carry, such as a huge mass). Not caught by the
// engine: it ends the run, with the object's path and what went wrong.
class SimulationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace bg
