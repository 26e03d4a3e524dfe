#pragma once
// `busgame map --mode M --level L [--trace FILE] -o FILE.svg [--content DIR]`:
// draws a level from above as an SVG picture (see svg_map.h), with the bus's
// driven path when given a trace written with --trace-poses.
#include <string>
#include <vector>

namespace bg {

// Runs the command on the words after "map"; returns the exit status (0, or 2
// for a bad argument, content that does not load, a trace that cannot be read
// or a picture that cannot be written, each with a message on standard error).
int runMapCommand(const std::vector<std::string>& args);

}  // namespace bg
