/*
 * Draws ImGui's lists in their given order through one vertex array and two programs that share a
 * vertex shader. Each list is uploaded whole, then its commands set scissor and texture. Within
 * commands on the font texture, neighbouring triangles are grouped into runs that are either plain
 * fills or textured, and the program is switched only where the kind changes. Drawing sets the GL
 * state it needs at the start, so it can follow other passes.
 */
#include "ui_renderer.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "../gl.h"
#include "gl_program.h"

namespace bg::window {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";
const char* kTexturedFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUV); }
)";
const char* kSolidFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

unsigned mustBuild(const char* fragment, const char* what) {
  std::string error;
  const unsigned p = buildProgram(kVertex, fragment, error);
  if (!p) throw std::runtime_error(std::string("the ") + what + " UI shader does not build: " + error);
  return p;
}

// Whether the triangle at `index` samples only the white texel.
bool solid(const ImDrawVert* vertices, const ImDrawIdx* index, const ImVec2& white) {
  for (int k = 0; k < 3; ++k) {
    const ImVec2 uv = vertices[index[k]].uv;
    // An exact compare is enough: when all three corners hold this one UV, interpolation cannot
    // leave the texel.
    if (uv.x != white.x || uv.y != white.y) return false;
  }
  return true;
}

}  // namespace

UiRenderer::UiRenderer() {
  textured_ = mustBuild(kTexturedFragment, "textured");
  solid_ = mustBuild(kSolidFragment, "solid");
  texturedProjection_ = glGetUniformLocation(textured_, "uProjection");
  solidProjection_ = glGetUniformLocation(solid_, "uProjection");
  texture_ = glGetUniformLocation(textured_, "uTexture");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertices_);
  glGenBuffers(1, &indices_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  // The vertex array records the element buffer binding, so draw gets the indices back with vao_
  // alone; the GL_ARRAY_BUFFER binding is not recorded and draw binds it again for its uploads.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
  // ImGui packs a colour into four bytes; normalizing turns 0..255 into the 0..1 the shaders
  // multiply with.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The context that made these objects must still be current here.
UiRenderer::~UiRenderer() {
  glDeleteBuffers(1, &indices_);
  glDeleteBuffers(1, &vertices_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(solid_);
  glDeleteProgram(textured_);
}

void UiRenderer::draw(const ImDrawData& data) {
  const int width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
  const int height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
  // A minimised window can report a zero size, which would also divide by zero in the projection
  // below.
  if (width <= 0 || height <= 0 || data.CmdListsCount == 0) return;
  glViewport(0, 0, width, height);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);

  // Screen points to clip space, y down.
  const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
  const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
  // Column by column, as GL reads it. With l = 0, r = 800, t = 0, b = 600, the point (0, 0) goes
  // to (-1, 1) and (800, 600) to (1, -1).
  const float projection[16] = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0,
                                (r + l) / (l - r), (t + b) / (b - t), 0, 1};
  glUseProgram(solid_);
  glUniformMatrix4fv(solidProjection_, 1, GL_FALSE, projection);
  glUseProgram(textured_);
  glUniformMatrix4fv(texturedProjection_, 1, GL_FALSE, projection);
  glUniform1i(texture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);

  const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
  const ImTextureID fontTexture = ImGui::GetIO().Fonts->TexID;
  const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  // Follows the program in use, which is the textured one because its uniforms were set last.
  unsigned current = textured_;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    // Replaces the previous list's contents, so the offsets in the commands below count from the
    // start of this list.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                 list.IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) {
        // The reset value is a marker, not a function, and must not be called. Nothing is set up
        // again after a real callback, so it has to leave the GL state as it found it.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
        continue;
      }
      const float x0 = (cmd.ClipRect.x - l) * data.FramebufferScale.x, y0 = (cmd.ClipRect.y - t) * data.FramebufferScale.y;
      const float x1 = (cmd.ClipRect.z - l) * data.FramebufferScale.x, y1 = (cmd.ClipRect.w - t) * data.FramebufferScale.y;
      if (x1 <= x0 || y1 <= y0) continue;
      // GL measures the scissor box from the bottom edge: at height 600, a clip from y 100 to 150
      // starts at 450.
      glScissor(static_cast<int>(x0), static_cast<int>(static_cast<float>(height) - y1), static_cast<int>(x1 - x0),
                static_cast<int>(y1 - y0));
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
      // Runs of like triangles, in order: each run one draw.
      const ImDrawVert* vertices = list.VtxBuffer.Data + cmd.VtxOffset;
      const ImDrawIdx* first = list.IdxBuffer.Data + cmd.IdxOffset;
      // The white texel's UV means white only in the font texture; in another image the same UV
      // could be any colour, so those commands stay textured.
      const bool fontOnly = cmd.GetTexID() == fontTexture;
      unsigned start = 0;
      while (start < cmd.ElemCount) {
        // Fills and text are not gathered across a command, because blending depends on order:
        // fill, fill, glyph, fill makes three draws, not two.
        const bool flat = fontOnly && solid(vertices, first + start, white);
        unsigned end = start + 3;
        while (end < cmd.ElemCount && fontOnly && solid(vertices, first + end, white) == flat) end += 3;
        const unsigned program = flat ? solid_ : textured_;
        if (program != current) glUseProgram(current = program);
        // With an element buffer bound this is a byte offset into it, not an address; with 2-byte
        // indices, index 30 is byte 60.
        const void* offset = reinterpret_cast<const void*>((cmd.IdxOffset + start) * sizeof(ImDrawIdx));
#ifdef __EMSCRIPTEN__
        // WebGL 2 has no base-vertex draw, so the indices are used as they stand, which suits
        // commands whose VtxOffset is 0.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(end - start), indexType, offset);
#else
        glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(end - start), indexType, offset,
                                 static_cast<GLint>(cmd.VtxOffset));
#endif
        start = end;
      }
    }
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

}  // namespace bg::window
