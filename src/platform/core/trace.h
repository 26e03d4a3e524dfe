#pragma once
// The trace: one JSON object per line for every observable event (objects
// switched on or off, scenes, time scale, store writes, audio, animator flags,
// labels, ...). Each line carries the frame number, game time, real time and the
// event kind. The engine hands out a Trace only while tracing is on, so an
// untraced run pays one null test per event.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace bg {

struct Time;

class Trace {
 public:
  using Fields = nlohmann::ordered_json;
  // Writes to `out` (not owned; stdout is fine). Lines are flushed when the trace is closed.
  Trace(std::FILE* out, const Time& time) : out_(out), time_(time) {}
  // Writes one event: {"f":..,"t":..,"rt":..,"ev":kind, ...fields}.
  void emit(std::string_view kind, const Fields& fields = Fields::object());
  void flush();
  // True once a write failed because the reader of a pipe went away (a
  // `| head`): there is no one left to write for.
  bool readerGone() const { return readerGone_; }

 private:
  void noteWriteError();
  bool readerGone_ = false;
  std::FILE* out_;
  const Time& time_;
};

}  // namespace bg
