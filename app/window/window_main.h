#pragma once
// `busgame play`: the game in a window (SDL2, OpenGL 3.3 core, Dear ImGui),
// played with keyboard or game pad from the loader scene (build index 0) of
// the content, with real frame times. See controls.h for the keys and
// play_options.h for the environment settings of scripted runs.
#include <filesystem>

namespace bg {

// Plays until the window is closed or the game quits; returns the exit status
// (0 fine, 2 the content, the data directory, a setting or the window is
// unusable, 3 a fault of the program). With `checkOnly` it only tests that a
// window with an OpenGL 3.3 core context can be opened: 0 when it can, 2 when not.
int runWindowedGame(const std::filesystem::path& contentDir, const std::filesystem::path& dataDir, bool checkOnly);

}  // namespace bg
