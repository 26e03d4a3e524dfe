#include "effect_pass.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "../gl.h"
#include "gl_program.h"
#include "phase_clock.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/store/atomic_file.h"
#include "platform/ui/render.h"

namespace bg::window {

namespace {

// A triangle that covers the screen, made from the vertex index alone.
const char* kFullScreenVertex = R"(#version 330 core
out vec2 vUV;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kCopyFragment = R"(#version 330 core
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D _MainTex;
void main() { fragColor = texture(_MainTex, vUV); }
)";

// A shader is a few kilobytes of text; the list a few hundred bytes.
constexpr std::size_t kMaxShaderFileBytes = 1 << 20;

// Shader files are named plainly inside the shaders folder, never a path out of it.
bool plainFileName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name != "." && name != "..";
}

}  // namespace

void loadShaders(const std::filesystem::path& contentDir) {
  SystemInfo::setSupportsImageEffects(true);
  const std::filesystem::path folder = contentDir / "shaders";
  std::string listText, error;
  switch (readWholeFile(folder / "shaders.json", listText, error, kMaxShaderFileBytes)) {
    case ReadResult::Ok:
      break;
    case ReadResult::Missing:
      logLine("no shader list " + (folder / "shaders.json").string() + ": image effects pass frames through",
              LogKind::Warning);
      return;
    default:
      logLine(error + ": image effects pass frames through", LogKind::Warning);
      return;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(listText);
  } catch (const nlohmann::json::exception& e) {
    logLine((folder / "shaders.json").string() + ": does not parse: " + e.what(), LogKind::Warning);
    return;
  }
  if (!doc.is_object()) {
    logLine((folder / "shaders.json").string() + ": must map shader names to files", LogKind::Warning);
    return;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string where = (folder / "shaders.json").string() + ": \"" + it.key() + "\"";
    if (!it->is_string() || !plainFileName(it->get<std::string>())) {
      logLine(where + ": expected a file name in the shaders folder", LogKind::Warning);
      continue;
    }
    // Only a regular file of shader size is read: a FIFO or a device named
    // here would hang or flood the start.
    std::string text;
    if (readWholeFile(folder / it->get<std::string>(), text, error, kMaxShaderFileBytes) != ReadResult::Ok) {
      logLine(where + ": cannot read " + it->get<std::string>() + (error.empty() ? "" : " (" + error + ")"),
              LogKind::Warning);
      continue;
    }
    auto shader = std::make_unique<Shader>();
    shader->name = it.key();
    shader->source = std::move(text);
    AssetLibrary::instance().add(std::move(shader));
  }
}

EffectPass::EffectPass() {
  std::string error;
  copyProgram_ = buildProgram(kFullScreenVertex, kCopyFragment, error);
  if (!copyProgram_) throw std::runtime_error("the picture copy shader does not build: " + error);
  glGenVertexArrays(1, &vao_);
  previous_ = Graphics::setBlitter(this);
}

EffectPass::~EffectPass() {
  Graphics::setBlitter(previous_);
  for (auto& [shader, program] : programs_)
    if (program) glDeleteProgram(program);
  for (Target& t : targets_) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.colour);
    glDeleteRenderbuffers(1, &t.depth);
  }
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(copyProgram_);
}

std::vector<ImageEffect*> EffectPass::effectsOn(const Camera& camera) {
  std::vector<ImageEffect*> out;
  for (const Ref<ImageEffect>& r : camera.gameObject().GetComponents<ImageEffect>())
    if (ImageEffect* e = r.tryGet(); e && e->isActiveAndEnabled()) out.push_back(e);
  return out;
}

void EffectPass::resize(int width, int height) {
  if (width == width_ && height == height_ && targets_[0].fbo) return;
  width_ = width;
  height_ = height;
  for (Target& t : targets_) {
    // Only the first picture, which the scene is drawn into, needs depth; the
    // renderer fills a picture without one on a faster path.
    const bool scene = &t == &targets_[0];
    if (!t.fbo) {
      glGenFramebuffers(1, &t.fbo);
      glGenTextures(1, &t.colour);
      if (scene) glGenRenderbuffers(1, &t.depth);
    }
    glBindTexture(GL_TEXTURE_2D, t.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, gl::kPictureInternalFormat, width, height, 0, gl::kPictureDataFormat,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, 0);
    if (scene) {
      glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void EffectPass::bindSceneTarget(int width, int height, int windowWidth, int windowHeight) {
  windowWidth_ = windowWidth;
  windowHeight_ = windowHeight;
  resize(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, targets_[0].fbo);
  glViewport(0, 0, width, height);
}

void EffectPass::apply(const std::vector<ImageEffect*>& effects) {
  PhaseClock::instance().mark("3D view");
  // Images 1 and 2 are the two offscreen pictures, 0 the window. The effects
  // work at the picture's size, each from one picture into the other, and the
  // last picture is then scaled up to the window: an effect's shader costs
  // the software renderer per pixel, and the window has almost three times
  // the picture's pixels.
  unsigned source = 1;
  for (ImageEffect* effect : effects) {
    const unsigned destination = source == 1 ? 2 : 1;
    effect->engine().guard(*effect, [&] {
      effect->OnRenderImage(RenderImage{source, width_, height_}, RenderImage{destination, width_, height_});
    });
    source = destination;
  }
  if (!effects.empty()) PhaseClock::instance().mark("image effects");
  copy(RenderImage{source, width_, height_}, RenderImage{0, windowWidth_, windowHeight_});
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth_, windowHeight_);
  PhaseClock::instance().mark("upscale");
}

unsigned EffectPass::texture(const RenderImage& image) const {
  return image.id == 1 || image.id == 2 ? targets_[image.id - 1].colour : 0;
}

void EffectPass::bindDestination(const RenderImage& destination) {
  const bool window = destination.id != 1 && destination.id != 2;
  glBindFramebuffer(GL_FRAMEBUFFER, window ? 0 : targets_[destination.id - 1].fbo);
  if (window)
    glViewport(0, 0, windowWidth_, windowHeight_);
  else
    glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
}

void EffectPass::bindSource(const RenderImage& source, const RenderImage& destination) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture(source));
  // Picture to picture is pixel for pixel, where the nearest texel is the
  // blend of four at no cost; only the scaling into the window blends.
  const GLint filter = destination.id == 1 || destination.id == 2 ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void EffectPass::copy(const RenderImage& source, const RenderImage& destination) {
  if (source.id == destination.id || !texture(source)) return;
  // A plain textured pass, also for the scaling into the window: Mesa's
  // software renderer takes it on its fast path, where its blit takes the slow one.
  bindDestination(destination);
  glUseProgram(copyProgram_);
  bindSource(source, destination);
  glUniform1i(glGetUniformLocation(copyProgram_, "_MainTex"), 0);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glUseProgram(0);
}

unsigned EffectPass::programFor(const Shader& shader) {
  const auto it = programs_.find(&shader);
  if (it != programs_.end()) return it->second;
  std::string error;
  const unsigned program = buildProgram(kFullScreenVertex, shader.source.c_str(), error);
  // A shader that does not build is as good as none: frames pass through.
  if (!program)
    logLine("shader \"" + shader.name + "\" does not build, frames pass through unchanged: " + error,
            LogKind::Warning);
  programs_.emplace(&shader, program);
  return program;
}

void EffectPass::draw(const RenderImage& source, const RenderImage& destination, const ShaderMaterial& material) {
  const Shader* shader = material.shader().tryGet();
  const unsigned program = shader ? programFor(*shader) : 0;
  if (!program || !texture(source)) {
    copy(source, destination);
    return;
  }
  bindDestination(destination);
  glUseProgram(program);
  bindSource(source, destination);
  glUniform1i(glGetUniformLocation(program, "_MainTex"), 0);
  for (const auto& [name, value] : material.floats()) glUniform1f(glGetUniformLocation(program, name.c_str()), value);
  for (const auto& [name, c] : material.colors())
    glUniform4f(glGetUniformLocation(program, name.c_str()), c.r, c.g, c.b, c.a);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace bg::window
