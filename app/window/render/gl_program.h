#pragma once
// Compiling and linking GLSL programs.
#include <string>

namespace bg::window {

// The linked program, or 0 with the driver's message in `error`.
unsigned buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace bg::window
