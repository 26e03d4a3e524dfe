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

// An effect whose values change more often than this is drawn as it is: each
// probe waits for the renderer.
constexpr int kMostProbes = 16;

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
  glDeleteFramebuffers(1, &probeFbo_);
  glDeleteTextures(1, &probeIn_);
  glDeleteTextures(1, &probeOut_);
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
  // work at the picture's size, each from one picture into the other, except
  // the last, which is given the window: a tint is then folded into the
  // scaling up (colour_map.h), and any other effect is drawn at the picture's
  // size and scaled up after it. An effect's shader costs the software
  // renderer per pixel, and the window has almost three times the picture's pixels.
  unsigned source = 1;
  const RenderImage window{0, windowWidth_, windowHeight_};
  for (size_t i = 0; i < effects.size(); ++i) {
    ImageEffect* effect = effects[i];
    const bool last = i + 1 == effects.size();
    const RenderImage destination = last ? window : RenderImage{source == 1 ? 2u : 1u, width_, height_};
    const bool ran =
        effect->engine().guard(*effect, [&] { effect->OnRenderImage(RenderImage{source, width_, height_}, destination); });
    // A last effect that failed may have left the window unwritten: its frame passes through.
    if (!last || ran) source = destination.id;
  }
  if (!effects.empty()) PhaseClock::instance().mark("image effects");
  if (source != 0) copy(RenderImage{source, width_, height_}, window);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth_, windowHeight_);
  PhaseClock::instance().mark("upscale");
}

unsigned EffectPass::texture(const RenderImage& image) const {
  return image.id == 1 || image.id == 2 ? targets_[image.id - 1].colour : 0;
}

void EffectPass::bindDestination(const RenderImage& destination) {
  const bool window = destination.id != 1 && destination.id != 2;
  if (window)
    bindPlain(0, windowWidth_, windowHeight_);
  else
    bindPlain(targets_[destination.id - 1].fbo, width_, height_);
}

void EffectPass::bindPlain(unsigned framebuffer, int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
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
  copyPass(source, destination);
}

void EffectPass::copyPass(const RenderImage& source, const RenderImage& destination) {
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

void EffectPass::run(unsigned program, const ShaderMaterial& material) {
  glUniform1i(glGetUniformLocation(program, "_MainTex"), 0);
  for (const auto& [name, value] : material.floats()) glUniform1f(glGetUniformLocation(program, name.c_str()), value);
  for (const auto& [name, c] : material.colors())
    glUniform4f(glGetUniformLocation(program, name.c_str()), c.r, c.g, c.b, c.a);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

const std::optional<ColourMap>& EffectPass::mapOf(unsigned program, const ShaderMaterial& material) {
  std::vector<float> values;
  for (const auto& [name, value] : material.floats()) values.push_back(value);
  for (const auto& [name, c] : material.colors()) values.insert(values.end(), {c.r, c.g, c.b, c.a});
  Probed& known = probed_[program];
  if (known.probes > 0 && known.values == values) return known.map;
  known.values = std::move(values);
  if (known.probes < kMostProbes) {
    ++known.probes;
    known.map = probe(program, material);
  } else {
    known.map.reset();
  }
  return known.map;
}

std::optional<ColourMap> EffectPass::probe(unsigned program, const ShaderMaterial& material) {
  static const std::vector<std::uint8_t> in = probeColours();
  if (!probeFbo_) {
    const auto makeTexture = [](unsigned& id, const void* pixels) {
      glGenTextures(1, &id);
      glBindTexture(GL_TEXTURE_2D, id);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kProbeSide, kProbeSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    makeTexture(probeIn_, in.data());
    makeTexture(probeOut_, nullptr);
    glGenFramebuffers(1, &probeFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, probeFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, probeOut_, 0);
  }
  // The probe pixel for pixel, as the effects run between pictures.
  bindPlain(probeFbo_, kProbeSide, kProbeSide);
  glUseProgram(program);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, probeIn_);
  run(program, material);
  std::vector<std::uint8_t> out(in.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, kProbeSide, kProbeSide, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  glUseProgram(0);
  return fitColourMap(in, out);
}

void EffectPass::drawMapped(const RenderImage& source, const RenderImage& window, const ColourMap& map) {
  if (map.identity()) {
    copy(source, window);
    return;
  }
  // out = picture * scale + offset: the window cleared to the offset, the
  // picture added over it times the scale (alpha is the picture's).
  bindDestination(window);
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  glClearColor(map.offset[0], map.offset[1], map.offset[2], 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendColor(map.scale[0], map.scale[1], map.scale[2], 1);
  glBlendFuncSeparate(GL_CONSTANT_COLOR, GL_ONE, GL_ONE, GL_ZERO);
  copyPass(source, window);
  glDisable(GL_BLEND);
}

void EffectPass::draw(const RenderImage& source, const RenderImage& destination, const ShaderMaterial& material) {
  const Shader* shader = material.shader().tryGet();
  const unsigned program = shader ? programFor(*shader) : 0;
  if (!program || !texture(source)) {
    copy(source, destination);
    return;
  }
  RenderImage into = destination;
  if (!texture(destination)) {
    // Into the window: a recolouring rides on the scaling up; anything else
    // is drawn at the picture's size into the other picture first.
    if (const std::optional<ColourMap>& map = mapOf(program, material)) {
      drawMapped(source, destination, *map);
      return;
    }
    into = RenderImage{source.id == 1 ? 2u : 1u, width_, height_};
  }
  bindDestination(into);
  glUseProgram(program);
  bindSource(source, into);
  run(program, material);
  glUseProgram(0);
  if (into.id != destination.id) copy(into, destination);
}

}  // namespace bg::window
