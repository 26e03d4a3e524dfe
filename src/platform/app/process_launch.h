#pragma once
// Starting a helper program (the system's web opener) without a shell and
// without holding up the game.
#include <string>
#include <sys/types.h>
#include <vector>

namespace bg {

// Starts `program` (looked up on PATH) with `args` as its arguments, each
// handed over as exactly one argument: no shell sees them. Its standard input
// and output are /dev/null (so it cannot write into a trace on stdout); its
// errors go to ours. The child is reaped in the background when it ends, so
// the caller never waits and no zombie stays behind. Returns the child's pid,
// or -1 with `error` set when it could not be started.
pid_t spawnDetached(const std::string& program, const std::vector<std::string>& args, std::string& error);

}  // namespace bg
