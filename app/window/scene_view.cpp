// The 3D view: the active camera's view of the scene's renderers, lit, with
// shadows and the sky.
//
// Index of sections
//   shaders              the lit pass, the shadow pass, the sky
//   GL helpers           building programs, setting uniforms
//   SceneView            construction and teardown
//   activeCamera, collect
//                        the camera to draw from and the parts to draw
//   drawShadows          the shadow map, from the casters near the view
//   draw                 one frame: sky, shadows, parts, image effects
// The parts are drawn as instances, a run of like parts a draw
// (render/instanced_parts.h).
#include "scene_view.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "camera_drift.h"
#include "gl.h"
#include "platform/core/engine.h"
#include "platform/vehicle/driving_camera.h"
#include "platform/ui/render.h"
#include "render/effect_pass.h"
#include "render/instanced_parts.h"
#include "render/gl_program.h"
#include "render/sky_look.h"

namespace bg::window {

namespace {

// Shadows cover a square this many metres across round the point the camera
// looks at; things further off, or too big to cast a useful shadow (ground,
// roads, hills), are left out of the shadow pass, which keeps it cheap.
constexpr int kShadowSize = 1024;
constexpr float kViewScale = 0.6f;
constexpr float kShadowSpan = 70, kShadowCasterLimit = 40;
// Round parts whose radius covers fewer pixels than this are drawn coarse,
// and parts whose radius covers less than half a pixel not at all.
constexpr float kCoarseBelowPixels = 14, kSmallestPixels = 0.5f;
constexpr float kNearPlane = 0.1f, kFarPlane = 3000.0f;

// The lit pass. Each part is one instance: its matrix, normal matrix, colour
// and size come per instance (render/instanced_parts.h). The software
// renderer pays for every pixel shaded, so what does not change across a
// face is worked out per vertex: the light of sun and sky on the face (exact
// for the flat faces of boxes, smooth enough on the round ones), the spot in
// the shadow map and its bias. The pixel keeps the shadow look-up, the fog
// (by true distance: a road or the ground spans hundreds of metres in one
// triangle), the surface's pattern, and the shine of shiny surfaces.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in mat3 iNormalMatrix;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec3 iSize;
uniform mat4 uViewProjection;
uniform mat4 uLightMatrix;
uniform vec3 uEye;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
out vec3 vToEye;
out vec3 vLight;
out vec3 vAmbient;
out vec3 vSun;
out vec3 vNormal;
out vec3 vLocal;
out vec3 vLocalNormal;
out float vFacing;
flat out vec4 vColor;
flat out vec3 vSize;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vToEye = uEye - world.xyz;
  vec3 n = normalize(iNormalMatrix * aNormal);
  if (dot(n, vToEye) < 0.0) n = -n;  // both sides are drawn
  vNormal = n;
  float facing = max(dot(n, uToSun), 0.0);
  vAmbient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) * 0.6;
  vSun = uSunColor * (facing * 0.8);
  vFacing = facing;
  // The light's projection is orthographic: no divide by w.
  float bias = 0.0015 + 0.002 * (1.0 - facing);
  vLight = (uLightMatrix * world).xyz * 0.5 + 0.5 - vec3(0.0, 0.0, bias);
  vLocal = aPosition * iSize;
  vLocalNormal = aNormal;
  vColor = iColor;
  vSize = iSize;
  gl_Position = uViewProjection * world;
}
)";

// Surfaces: 0 plain, 1 road, 2 building, 3 grass, 4 glass, 5 glow, 6 checker,
// 7 metal, 8 pad, 9 stripes, 10 rock. The shader is built once per surface
// with SURFACE defined ahead of this text: the software renderer runs every
// branch of an if for every pixel, so one shader choosing the surface at run
// time would pay for all eleven patterns on every pixel. For the same reason
// each is built twice, with SHADOWED 1 and 0: a pixel outside the shadow map
// returns early from the look-up, but the renderer still pays for it (about
// a third of the pass), so a part wholly outside the map is drawn by the
// shader that has none.
const char* kFragmentShader = R"(
in vec3 vToEye;
in vec3 vLight;
in vec3 vAmbient;
in vec3 vSun;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vLocalNormal;
in float vFacing;
flat in vec4 vColor;
flat in vec3 vSize;
uniform vec3 uEye;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uTime;
uniform sampler2DShadow uShadow;
out vec4 fragColor;

// A hash made of multiplies and fract alone: the software renderer's sine is
// a long polynomial, and the noise takes four of these a pixel.
float hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}

float sunShadow() {
#if !SHADOWED
  return 1.0;
#endif
  if (vLight.x <= 0.0 || vLight.x >= 1.0 || vLight.y <= 0.0 || vLight.y >= 1.0 || vLight.z >= 1.0) return 1.0;
  // One look-up: the linear compare filter already blends the four nearest texels.
  return texture(uShadow, vLight);
}

void main() {
  vec3 base = vColor.rgb;
  float alpha = vColor.a;
  float shine = 0.0;
  bool lit = true;
  bool top = vLocalNormal.y > 0.5;
  bool side = abs(vLocalNormal.y) < 0.5;

  if (SURFACE == 1 && top) {
    // Asphalt with lane markings along the road's long side.
    bool alongX = vSize.x > vSize.z;
    float along = alongX ? vLocal.x : vLocal.z;
    float across = alongX ? vLocal.z : vLocal.x;
    float halfWidth = (alongX ? vSize.z : vSize.x) * 0.5;
    if (halfWidth > 2.5) {
      if (abs(across) < 0.1 && fract(along / 8.0) < 0.5) base = vec3(0.92, 0.9, 0.8);
      if (abs(abs(across) - (halfWidth - 0.45)) < 0.1) base = vec3(0.92, 0.92, 0.9);
    }
  } else if (SURFACE == 2 && side) {
    // Rows of windows up the walls, none on the ground floor.
    float u = abs(vLocalNormal.x) > 0.5 ? vLocal.z : vLocal.x;
    float v = vLocal.y + vSize.y * 0.5;
    if (v > 3.0 && v < vSize.y - 0.8 && fract(u / 3.0) > 0.22 && fract(u / 3.0) < 0.78 &&
        fract(v / 3.2) > 0.3 && fract(v / 3.2) < 0.8) {
      base = mix(vec3(0.15, 0.22, 0.32), uAmbientSky, 0.35);
      shine = 0.6;
    }
  } else if (SURFACE == 3) {
    base *= 0.85 + 0.3 * noise((uEye.xz - vToEye.xz) * 0.15);
  } else if (SURFACE == 4) {
    base = mix(base * 0.6, uAmbientSky, 0.35);
    shine = 1.0;
    alpha = max(alpha, 0.75);
  } else if (SURFACE == 5) {
    lit = false;
    base *= 1.1 + 0.15 * sin(uTime * 4.0);
  } else if (SURFACE == 6) {
    vec3 q = floor(vLocal / 0.5 + 0.001);
    base = mod(q.x + q.y + q.z, 2.0) < 1.0 ? vec3(0.95) : vec3(0.08);
  } else if (SURFACE == 7) {
    shine = 1.4;
  } else if (SURFACE == 8 && top) {
    lit = false;
    float chevron = fract((vLocal.z - abs(vLocal.x) * 0.8) / 1.5 - uTime * 1.5);
    base = chevron < 0.5 ? base * 1.2 : base * 0.45;
  } else if (SURFACE == 9) {
    if (fract((vLocal.x + vLocal.y + vLocal.z) / 1.2) < 0.5) base = mix(base, vec3(0.95), 0.7);
  } else if (SURFACE == 10) {
    vec3 w = uEye - vToEye;
    base *= 0.75 + 0.45 * noise(w.xz * 1.3 + w.y);
  }

  float d = length(vToEye);
  vec3 color = base;
  if (lit) {
    float shadow = sunShadow();
    color = base * (vAmbient + vSun * shadow);
    if (SURFACE == 2 || SURFACE == 4 || SURFACE == 7) {
      // Shine: the sun's highlight, its power of 40 as 32 times 8 by squaring.
      vec3 h = normalize(uToSun + vToEye / d);
      float s = max(dot(normalize(vNormal), h), 0.0);
      float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
      float spec = shine * s16 * s16 * s8 * vFacing * shadow;
      color += uSunColor * spec * 0.5;
    }
  }
  float fog = 1.0 - exp(-d * uFogDensity);
  fragColor = vec4(mix(color, uFogColor, clamp(fog, 0.0, 1.0)), alpha);
}
)";

const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 iModel;
uniform mat4 uLightMatrix;
void main() { gl_Position = uLightMatrix * (iModel * vec4(aPosition, 1.0)); }
)";
const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// The sky: a gradient from the horizon up to the zenith, the ground's haze
// below, and the sun's disc and glow. It is drawn after the opaque parts, on
// the far plane, so only the pixels nothing covers pay for its shading.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec3 vDir;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 a = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vec4 b = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vDir = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vDir);
  float up = dir.y;
  vec3 c = up > 0.0 ? mix(uHorizon, uZenith, pow(up, 0.6)) : mix(uHorizon, uGround, clamp(-up * 4.0, 0.0, 1.0));
  // The sun's disc (a power of 1024) and glow (of 12), by squaring: the
  // software renderer's pow is a logarithm and an exponential.
  float s = max(dot(dir, uToSun), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s12 = s8 * s4;
  float disc = s8 * s8;
  disc *= disc;
  disc *= disc;
  disc *= disc;
  disc *= disc;
  disc *= disc;
  disc *= disc;
  c += uSunColor * (disc * 2.0 + s12 * 0.25);
  fragColor = vec4(c, 1.0);
}
)";

constexpr Color kDefaultSky{0.45f, 0.6f, 0.8f, 1};
constexpr Color kNoMaterial{0.8f, 0.8f, 0.8f, 1};

unsigned mustBuild(const char* vs, const char* fs, const char* what) {
  std::string error;
  const unsigned p = buildProgram(vs, fs, error);
  if (!p) throw std::runtime_error(std::string("the ") + what + " shader does not build: " + error);
  return p;
}

// The radius of a sphere round the unit cube that `model` places: half its
// diagonal, whatever the part's shape within it.
float boundingRadius(const glm::mat4& model) {
  const glm::vec3 x(model[0]), y(model[1]), z(model[2]);
  return 0.5f * std::sqrt(glm::dot(x, x) + glm::dot(y, y) + glm::dot(z, z));
}

int uniform(unsigned program, const char* name) { return glGetUniformLocation(program, name); }
void set(unsigned p, const char* name, const glm::vec3& v) { glUniform3fv(uniform(p, name), 1, glm::value_ptr(v)); }
void set(unsigned p, const char* name, const glm::mat4& m) {
  glUniformMatrix4fv(uniform(p, name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace

SceneView::SceneView() {
  for (int i = 0; i < kSurfaces; ++i)
    for (const bool shadowed : {true, false}) {
      const std::string fragment = "#version 330 core\n#define SURFACE " + std::to_string(i) + "\n#define SHADOWED " +
                                   (shadowed ? "1" : "0") + "\n" + kFragmentShader;
      (shadowed ? receivers_ : unshadowed_)[static_cast<size_t>(i)] =
          mustBuild(kVertexShader, fragment.c_str(), "scene");
    }
  shadowProgram_ = mustBuild(kShadowVertex, kShadowFragment, "shadow");
  skyProgram_ = mustBuild(kSkyVertex, kSkyFragment, "sky");
  glGenVertexArrays(1, &emptyVao_);
  batches_ = std::make_unique<InstancedParts>();
  unshadowedBatches_ = std::make_unique<InstancedParts>();

  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  const GLenum noColour = GL_NONE;  // glDrawBuffers: WebGL 2 has no glDrawBuffer
  glDrawBuffers(1, &noColour);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);

  effects_ = std::make_unique<EffectPass>();
  start_ = last_ = std::chrono::steady_clock::now();
}

SceneView::~SceneView() {
  effects_.reset();
  batches_.reset();
  unshadowedBatches_.reset();
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowMap_);
  glDeleteVertexArrays(1, &emptyVao_);
  for (unsigned p : receivers_) glDeleteProgram(p);
  for (unsigned p : unshadowed_) glDeleteProgram(p);
  glDeleteProgram(shadowProgram_);
  glDeleteProgram(skyProgram_);
}

Camera* SceneView::activeCamera(const Engine& engine) {
  Camera* best = nullptr;
  engine.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (const Ref<Camera>& r : o.GetComponents<Camera>()) {
      Camera* c = r.tryGet();
      if (c && c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
    }
  });
  return best;
}

void SceneView::collect(const Engine& engine, const FramePoses* poses) {
  scene_.clear();
  engine.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    const size_t first = scene_.size();
    for (const Ref<Renderer>& r : o.GetComponents<Renderer>()) {
      const Renderer* renderer = r.tryGet();
      if (!renderer || !renderer->isActiveAndEnabled()) continue;
      Color color = kNoMaterial;
      if (renderer->hasParts()) {
        buildRendererParts(o, *renderer, kNoMaterial, models_, scene_);
        continue;
      }
      if (const Material* m = renderer->material().tryGet()) color = m->color;
      if (buildModel(o, *renderer, color, models_, scene_)) continue;
      const glm::vec3 scale = o.lossyScale();
      scene_.push_back({shapeFromName(renderer->shape), worldMatrix(o), color, surfaceOf(materialName(*renderer)),
                        glm::abs(scale)});
    }
    turnOnTurntable(o, first, engine.time().unscaledTime, scene_);
    addTurntableDisc(o, scene_);
    if (poses && scene_.size() > first) {
      const glm::mat4 drawn = poses->correction(o);
      if (drawn != glm::mat4(1))
        for (size_t i = first; i < scene_.size(); ++i) scene_[i].model = drawn * scene_[i].model;
    }
  });
  roadBends_.apply(scene_);
  models_.endFrame();
}

void SceneView::drawShadows(const glm::vec3& focus, const glm::vec3& toSun, glm::mat4& lightMatrix) {
  const glm::mat4 view = glm::lookAtLH(focus + toSun * 150.0f, focus, std::abs(toSun.y) > 0.99f ? glm::vec3(0, 0, 1)
                                                                                               : glm::vec3(0, 1, 0));
  const float h = kShadowSpan / 2;
  const glm::mat4 projection = glm::orthoLH_NO(-h, h, -h, h, 1.0f, 400.0f);
  lightMatrix = projection * view;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowSize, kShadowSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glUseProgram(shadowProgram_);
  set(shadowProgram_, "uLightMatrix", lightMatrix);
  std::vector<InstancedParts::Item> casters;
  for (const Part& p : scene_) {
    if (!p.castsShadow || p.color.a < 0.99f) continue;
    if (std::max({p.size.x, p.size.y, p.size.z}) > kShadowCasterLimit) continue;
    const glm::vec3 at(p.model[3]);
    if (std::abs(at.x - focus.x) > h + 10 || std::abs(at.z - focus.z) > h + 10) continue;
    casters.push_back({&p, Detail::Coarse, InstancedParts::facingOf(p, true)});  // a shadow shows no facets
  }
  // By shape and facing, so each is one draw. Only the faces turned to the
  // sun are drawn: of a closed part they are the nearest to the sun anyway,
  // so the map is the same, and the software renderer fills half the area.
  std::sort(casters.begin(), casters.end(), [](const InstancedParts::Item& a, const InstancedParts::Item& b) {
    return a.part->shape != b.part->shape ? a.part->shape < b.part->shape : a.facing < b.facing;
  });
  batches_->draw(casters, true, true, {});
}

void SceneView::draw(const Engine& engine, int width, int height, const FramePoses* poses) {
  const auto now = std::chrono::steady_clock::now();
  models_.time = std::chrono::duration<float>(now - start_).count();
  models_.dt = std::min(0.1f, std::chrono::duration<float>(now - last_).count());
  last_ = now;

  Color skyColor = kDefaultSky;
  if (const Skybox* box = Skybox::current())
    if (const Material* m = box->material().tryGet()) skyColor = m->color;
  const SkyLook sky = SkyLook::from(skyColor);

  const Camera* camera = activeCamera(engine);
  if (!camera || width <= 0 || height <= 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, std::max(width, 1), std::max(height, 1));
    glClearColor(sky.horizon.x, sky.horizon.y, sky.horizon.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }

  // The world is Y up, Z forward, X right: a left-handed frame, so the view and
  // projection are the left-handed ones (a right-handed view would mirror it).
  const GameObject& eye = camera->gameObject();
  glm::vec3 eyePos = eye.position(), eyeForward = eye.forward(), eyeUp = eye.up();
  if (poses) {
    // A camera on a body moves with the body as drawn; a driving camera keeps
    // the place it has behind its target as drawn.
    glm::mat4 drawn = poses->correction(eye);
    if (drawn == glm::mat4(1))
      if (const DrivingCamera* follow = eye.GetComponent<DrivingCamera>().tryGet())
        if (const GameObject* target = follow->target.tryGet()) {
          const glm::vec3 t = target->position();
          drawn = glm::translate(glm::mat4(1), glm::vec3(poses->correction(*target) * glm::vec4(t, 1)) - t);
        }
    eyePos = glm::vec3(drawn * glm::vec4(eyePos, 1));
    eyeForward = glm::mat3(drawn) * eyeForward;
    eyeUp = glm::mat3(drawn) * eyeUp;
  }
  driftView(eye, engine.time().unscaledTime, eyePos, eyeForward, eyeUp);
  const glm::mat4 view = glm::lookAtLH(eyePos, eyePos + eyeForward, eyeUp);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const float fov = glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f));
  const glm::mat4 projection = glm::perspectiveLH_NO(fov, aspect, kNearPlane, kFarPlane);
  const glm::mat4 viewProjection = projection * view;

  collect(engine, poses);
  glm::mat4 lightMatrix(1);
  drawShadows(eyePos + eyeForward * (kShadowSpan * 0.35f), sky.toSun, lightMatrix);

  const std::vector<ImageEffect*> effects = EffectPass::effectsOn(*camera);
  // The software renderer pays for every pixel shaded: the view is drawn at a
  // reduced size and scaled up on its way through the effects to the window.
  effects_->bindSceneTarget(std::max(1, static_cast<int>(width * kViewScale)),
                            std::max(1, static_cast<int>(height * kViewScale)), width, height);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  std::vector<unsigned> programs(receivers_.begin(), receivers_.end());
  programs.insert(programs.end(), unshadowed_.begin(), unshadowed_.end());
  for (unsigned p : programs) {
    glUseProgram(p);
    set(p, "uViewProjection", viewProjection);
    set(p, "uLightMatrix", lightMatrix);
    set(p, "uEye", eyePos);
    set(p, "uToSun", sky.toSun);
    set(p, "uSunColor", sky.sunColor);
    set(p, "uAmbientSky", sky.ambientSky);
    set(p, "uAmbientGround", sky.ambientGround);
    set(p, "uFogColor", sky.horizon);
    glUniform1f(uniform(p, "uFogDensity"), sky.fogDensity);
    glUniform1f(uniform(p, "uTime"), models_.time);
    glUniform1i(uniform(p, "uShadow"), 0);
  }
  // Roads and paths lie a few centimetres above the grass under them. Some
  // renderers (WebGL 2 on SwiftShader) work out depth across the ground's huge
  // faces too coarsely for that, and the grass then covers the road: grass is
  // drawn pushed a little back in depth, so what lies on it always wins.
  const std::array<unsigned, kSurfaces>* surfacePrograms = &receivers_;
  const auto useSurface = [&](Surface surface) {
    glUseProgram((*surfacePrograms)[static_cast<size_t>(surface)]);
    if (surface == Surface::Grass) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(1.0f, 4.0f);
    } else {
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
  };
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);

  // Only what the camera can see is drawn: each part's bounding sphere against
  // the view's planes, and small parts not at all once fog has nearly hidden them.
  glm::vec4 planes[6];
  const glm::mat4 t = glm::transpose(viewProjection);
  for (int i = 0; i < 3; ++i) {
    planes[2 * i] = t[3] + t[i];
    planes[2 * i + 1] = t[3] - t[i];
  }
  const float smallFar = 3.0f / std::max(sky.fogDensity, 1e-4f);
  // And nothing whose bounding sphere is less than a pixel across on the
  // view: a post or a kerb stone far down a street.
  const float pixelsPerRadian = 0.5f * static_cast<float>(height) * kViewScale / std::tan(fov / 2);
  const float seenAbove = kSmallestPixels / pixelsPerRadian;
  auto visible = [&](const Part& p) {
    const glm::vec3 c(p.model[3]);
    const float radius = boundingRadius(p.model);
    for (const glm::vec4& pl : planes)
      if (glm::dot(glm::vec3(pl), c) + pl.w < -radius * glm::length(glm::vec3(pl))) return false;
    const float d = glm::length(c - eyePos);
    return radius >= seenAbove * d && (radius > 4 || d < smallFar);
  };
  struct Seen {
    const Part* part;
    float distance;
    InstancedParts::Facing facing;
    Detail detail;
  };
  // A round part that covers a few pixels is drawn with a tenth of the triangles.
  const float coarseBelow = kCoarseBelowPixels / pixelsPerRadian;
  std::vector<Seen> opaque, clear;
  std::vector<const Part*> inView;
  for (const Part& p : scene_)
    if (visible(p)) {
      inView.push_back(&p);
      const float d = glm::length(glm::vec3(p.model[3]) - eyePos);
      const float r = 0.5f * std::max({p.size.x, p.size.y, p.size.z});
      (p.color.a < 0.99f ? clear : opaque)
          .push_back({&p, d, InstancedParts::facingOf(p, true), p.shape != Shape::Box && r < coarseBelow * d ? Detail::Coarse : Detail::Fine});
    }
  // And nothing that the buildings nearer the camera hide.
  occlusion_.begin(view, projection, kNearPlane, kFarPlane);
  addOccluders(occlusion_, inView, eyePos);
  const auto hidden = [&](const Seen& s) { return !occlusion_.mayShow(s.part->model); };
  std::erase_if(opaque, hidden);
  std::erase_if(clear, hidden);
  counts_.add(scene_.size(), inView.size(), opaque.size() + clear.size());
  const auto inOrder = [](const std::vector<Seen>& seen) {
    std::vector<InstancedParts::Item> out;
    out.reserve(seen.size());
    for (const Seen& s : seen) out.push_back({s.part, s.detail, s.facing});
    return out;
  };
  // Opaque parts by surface (one shader each), shape and facing (one draw
  // each), nearest first within those so hidden pixels fail the depth test
  // before they are shaded. Parts at the same distance (crossing road
  // markings about one centre) go in scene order: of two faces at one depth
  // the first drawn shows, so the order must not hang on what else is drawn.
  std::sort(opaque.begin(), opaque.end(), [](const Seen& a, const Seen& b) {
    if (a.part->surface != b.part->surface) return a.part->surface < b.part->surface;
    if (a.part->shape != b.part->shape) return a.part->shape < b.part->shape;
    if (a.detail != b.detail) return a.detail < b.detail;
    if (a.facing != b.facing) return a.facing < b.facing;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.part < b.part;
  });
  // Those wholly outside the shadow map's square (far down the street, the
  // town behind) by the shaders without the look-up, after the rest: they lie
  // further off, so the near parts' depth hides more of them.
  const auto outsideShadows = [&](const Seen& s) {
    const glm::vec3 c(s.part->model[3]);
    const float radius = boundingRadius(s.part->model);
    const glm::vec4 l = lightMatrix * glm::vec4(c, 1);  // -1..1 across the map
    const float reach = 1 + 2 * radius / kShadowSpan + 0.01f;
    return std::abs(l.x) > reach || std::abs(l.y) > reach;
  };
  std::vector<Seen> far;
  std::erase_if(opaque, [&](const Seen& s) {
    if (!outsideShadows(s)) return false;
    far.push_back(s);
    return true;
  });
  batches_->draw(inOrder(opaque), true, true, useSurface);
  surfacePrograms = &unshadowed_;
  unshadowedBatches_->draw(inOrder(far), true, true, useSurface);
  surfacePrograms = &receivers_;
  glDisable(GL_POLYGON_OFFSET_FILL);

  // The sky where nothing opaque was drawn, on the far plane, writing no depth.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glUseProgram(skyProgram_);
  set(skyProgram_, "uInverseViewProjection", glm::inverse(viewProjection));
  set(skyProgram_, "uZenith", sky.zenith);
  set(skyProgram_, "uHorizon", sky.horizon);
  set(skyProgram_, "uGround", sky.ground);
  set(skyProgram_, "uToSun", sky.toSun);
  set(skyProgram_, "uSunColor", sky.sunColor);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  // See-through parts last, furthest first, blended over what is behind them,
  // near faces only: a glowing plate on the road would otherwise blend its
  // underside too, which meets the road's top and shows as stripes.
  std::sort(clear.begin(), clear.end(), [](const Seen& a, const Seen& b) {
    return a.distance != b.distance ? a.distance > b.distance : a.part < b.part;
  });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  batches_->draw(inOrder(clear), true, true, useSurface);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);

  effects_->apply(effects);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

}  // namespace bg::window
