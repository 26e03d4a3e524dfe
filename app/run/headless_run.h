#pragma once
// `busgame run`: the game without a window, at a fixed real frame rate, as
// fast as the CPU allows, driven by a script and/or the bot, writing a trace
// and ending with the summary line.
#include <memory>

#include "frame_view.h"
#include "run_options.h"

namespace bg {

// Exit statuses of a run.
enum RunStatus : int {
  kRunOk = 0,
  kRunExpectationFailed = 1,
  kRunBadInput = 2,   // bad argument, script that does not parse, content that does not load
  kRunInternalError = 3,  // a fault of the program itself (reported, never hidden)
};

// One run, stepped a frame at a time by its host: a loop of its own
// (runHeadless), or a browser calling once per animation frame. With a view,
// the view is shown every frame (see frame_view.h). Prints its messages and
// the summary.
class HeadlessRun {
 public:
  HeadlessRun(const RunOptions& options, FrameView* view = nullptr);
  ~HeadlessRun();
  HeadlessRun(const HeadlessRun&) = delete;
  HeadlessRun& operator=(const HeadlessRun&) = delete;

  // Checks the input (script, content, start scene), opens the trace and the
  // progress store and loads the first scene. False when the run cannot start
  // (the message is printed; finish() gives the status, with no summary).
  bool start();
  // Plays one frame. False once the run is over: its time is up, the script
  // or the game ended it, the view was closed, or a bot level's outcome has
  // been on screen long enough. Each call after that does nothing.
  bool step();
  // Ends the run, at any point after start(): closes the view, the store and
  // the trace, prints the summary and returns the exit status. Once.
  int finish();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// Runs to the end and returns the exit status.
int runHeadless(const RunOptions& options, FrameView* view = nullptr);

// The whole run of a `busgame run` process: runs to the end and, once the
// trace, the recording, the store and the summary are written and closed and
// the output streams flushed, ends the process with the exit status. The
// scene, the physics world and the content are left to the system: taking
// them apart would write nothing and cost the process several milliseconds.
// Where the teardown itself is checked (the sanitizer build, the web build's
// runtime) the run is torn down as runHeadless does and the status returned.
int runHeadlessToExit(const RunOptions& options);

}  // namespace bg
