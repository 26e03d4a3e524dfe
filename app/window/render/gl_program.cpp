/*
 * Turns two GLSL sources into a linked program. Each source first has its version line swapped for
 * the platform's preamble, then is compiled as its own stage, and the two stages are linked. A
 * failure at any step deletes the GL objects made so far, puts the driver's log in `error` behind
 * the name of the step, and returns 0, so the caller has nothing to free.
 */
#include "gl_program.h"

#include <string_view>

#include "../gl.h"

namespace bg::window {

namespace {

// The source with its "#version 330 core" line replaced by the platform's
// preamble (gl.h).
std::string forPlatform(const char* source) {
  constexpr std::string_view kWritten = "#version 330 core";
  std::string_view text(source);
  // The match must start at the first character: a source with even a blank line ahead of the
  // directive goes to the compiler unchanged, without the preamble.
  if (text.substr(0, kWritten.size()) != kWritten) return std::string(text);
  text.remove_prefix(kWritten.size());
  if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
  return gl::kGlslPreamble + std::string(text);
}

unsigned compileStage(GLenum kind, const char* written, std::string& error) {
  const std::string text = forPlatform(written);
  const char* source = text.c_str();
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

unsigned buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
  const GLuint vs = compileStage(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return 0;
  const GLuint fs = compileStage(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // While attached, a stage is only marked for deletion, so the program keeps both and GL frees
  // them with it, whether or not the link succeeded.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace bg::window
