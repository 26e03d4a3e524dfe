#pragma once
// OpenGL declarations, and what differs between the desktop's OpenGL 3.3 core
// and the browser's WebGL 2 (OpenGL ES 3.0). On the desktop the functions come
// straight from libGL (Mesa and the GL vendor library export every core entry
// point), so no loader is needed for the few calls the front end makes itself.
// Shaders are written once, in GLSL 3.30; compileShaderSource() (render/
// gl_program.cpp) gives each its platform's version line.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

namespace bg::window::gl {

#ifdef __EMSCRIPTEN__
// WebGL 2; ES shaders need default precisions (the fragment stage has none for floats).
inline constexpr bool kContextES = true;
inline constexpr int kContextMinor = 0;
inline constexpr const char* kGlslVersion = "#version 300 es";
inline constexpr const char* kGlslPreamble =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
inline constexpr GLenum kPictureInternalFormat = GL_RGBA8, kPictureDataFormat = GL_RGBA;
#else
inline constexpr bool kContextES = false;
inline constexpr int kContextMinor = 3;
inline constexpr const char* kGlslVersion = "#version 330 core";
inline constexpr const char* kGlslPreamble = "#version 330 core\n";
// The offscreen pictures (the 3D view before it is scaled to the window): an
// unsized RGBA given as BGRA bytes, which Mesa stores in the window's own byte
// order. Its software renderer copies and scales only such pictures on its
// fast eight-bit path. WebGL 2 has no BGRA.
inline constexpr GLenum kPictureInternalFormat = GL_RGBA, kPictureDataFormat = GL_BGRA;
#endif
inline constexpr int kContextMajor = 3;

}  // namespace bg::window::gl
