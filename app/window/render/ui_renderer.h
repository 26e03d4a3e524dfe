#pragma once
// Draws Dear ImGui's frame (its draw data) over the window. Unlike ImGui's
// own OpenGL back end, triangles that only fill with a colour (panels,
// plates, buttons, their shadows and rims: everything ImGui draws from its
// white texel) are drawn by a shader that samples no texture. The software
// renderer spends most of a blended pixel on the texture sample, and these
// fills cover far more of the screen than the text does. The picture is the
// same: a white texel times a colour is that colour.
#include <imgui.h>

namespace bg::window {

class UiRenderer {
 public:
  // Needs a current OpenGL context; throws std::runtime_error when a shader
  // does not build.
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Blends the draw data over the bound framebuffer (the window), then leaves
  // blending and the scissor test off, as the 3D view expects them.
  void draw(const ImDrawData& data);

 private:
  unsigned textured_ = 0, solid_ = 0, vao_ = 0, vertices_ = 0, indices_ = 0;
  int texturedProjection_ = -1, solidProjection_ = -1, texture_ = -1;
};

}  // namespace bg::window
