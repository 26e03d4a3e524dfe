#pragma once
// The run's trace output and the hooks that feed it from outside the engine:
// store writes ("store") and the game's diagnostic lines ("log"). The engine,
// the UI, audio, animation and application components emit their own kinds.
#include <cstdio>
#include <memory>
#include <string>

#include "console.h"
#include "game_log.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"

namespace bg {

class Store;

class RunTrace {
 public:
  // Opens `target` ("-" for standard output) and installs the trace on the
  // engine. Returns nullptr with `error` set when the file cannot be written.
  static std::unique_ptr<RunTrace> open(Engine& engine, const std::string& target, std::string& error);
  // Uninstalls the trace, flushes and closes the file.
  ~RunTrace();
  RunTrace(const RunTrace&) = delete;
  RunTrace& operator=(const RunTrace&) = delete;
  // Whether every line reached the file. A pipe whose reader went away is no
  // error: the reader took what it wanted.
  bool close(std::string& error);
  // The trace goes to a pipe that nobody reads any more.
  bool readerGone() const { return trace_.readerGone(); }

 private:
  RunTrace(Engine& engine, std::FILE* out, bool owned);
  Engine& engine_;
  std::FILE* out_;
  bool owned_;
  Trace trace_;
};

// Writes the player bus's pose ("pose": `obj`, `p`, `yaw`) whenever game time
// passes a multiple of 0.25 s, at the end of the frame, while the engine
// traces. The bus is the active object tagged "Player"; frames without one
// write nothing. Paused game time writes nothing either.
class PoseTrace : public System {
 public:
  explicit PoseTrace(Engine& engine) : engine_(engine) {}
  void endFrame() override;
  static constexpr double kInterval = 0.25;

 private:
  Engine& engine_;
  double nextAt_ = 0;  // game time of the next pose
};

// Traces every write to `store` while the engine traces.
void traceStoreWrites(Engine& engine, Store& store);

// While alive, the game's log lines go to the trace ("log"), to the console's
// per-line output and to `record` (for `expect log`), and warnings to the
// console's warnings.
class RunLog {
 public:
  RunLog(Engine& engine, const Console& console, GameLog& record);
  ~RunLog();
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

 private:
  LogSink previous_;
};

}  // namespace bg
