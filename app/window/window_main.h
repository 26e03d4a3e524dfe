#pragma once
// `busgame play`: the game in a window (SDL2, OpenGL 3.3 core, Dear ImGui),
// played with keyboard, game pad or mouse, started as `busgame run` starts
// (build index 0 by default) and stepped by the same runner. See
// play_options.h for the options and controls.h for the keys.
#include <string>
#include <vector>

namespace bg {

// Plays until the window is closed, the game quits or the session's script,
// frame count or time ends; returns the exit status of a run (0 fine, 1 an
// expectation failed, 2 a bad option, content, script or window, 3 a fault of
// the program). With --check it only tests that a window with an OpenGL 3.3
// core context can be opened: 0 when it can, 2 when not.
int runWindowedGame(const std::vector<std::string>& args);

}  // namespace bg
