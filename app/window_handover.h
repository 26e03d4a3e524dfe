#pragma once
// `busgame play` in a build with the window: the window front end is a
// program of its own beside busgame (busgame-window), so that the headless
// commands never load the window's libraries. busgame hands a `play` over to
// it whole, as one process replacing the other.

namespace bg {

// Replaces this process with `program`, found in the folder of the running
// executable, giving it `argv` unchanged (so its exit status, output and
// options are those of the command as typed). Returns only when that cannot
// be done, with the message printed: the exit status then.
int handOverTo(const char* program, char** argv);

}  // namespace bg
