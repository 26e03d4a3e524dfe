#pragma once
// `busgame run`: the game without a window, at a fixed real frame rate, as
// fast as the CPU allows, driven by a script and/or the bot, writing a trace
// and ending with the summary line.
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

// Runs and returns the exit status. Prints its messages and the summary.
// With a view, the view is shown every frame (see frame_view.h).
int runHeadless(const RunOptions& options, FrameView* view = nullptr);

}  // namespace bg
