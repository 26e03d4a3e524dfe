// The 3D view: the active camera's view of the scene's renderers, lit, with
// shadows and the sky.
//
// Index of sections
//   shaders              the lit pass, the shadow pass, the sky
//   GL helpers           building programs, setting uniforms
//   SceneView            construction and teardown, mesh upload
//   activeCamera, collect
//                        the camera to draw from and the parts to draw
//   drawShadows, drawParts
//   draw                 one frame: sky, shadows, parts, image effects
#include "scene_view.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "gl.h"
#include "platform/core/engine.h"
#include "platform/vehicle/driving_camera.h"
#include "platform/ui/render.h"
#include "render/effect_pass.h"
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

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat4 uLightMatrix;
uniform vec3 uSize;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
out vec3 vLocal;
out vec3 vLocalNormal;
out vec4 vLight;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vLocal = aPosition * uSize;
  vLocalNormal = aNormal;
  vLight = uLightMatrix * world;
  gl_Position = uViewProjection * world;
}
)";

// Surfaces: 0 plain, 1 road, 2 building, 3 grass, 4 glass, 5 glow, 6 checker,
// 7 metal, 8 pad, 9 stripes, 10 rock. The shader is built once per surface
// with SURFACE defined ahead of this text: the software renderer runs every
// branch of an if for every pixel, so one shader choosing the surface at run
// time would pay for all eleven patterns on every pixel.
const char* kFragmentShader = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec4 vLight;
uniform vec4 uColor;
uniform vec3 uSize;
uniform vec3 uEye;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uTime;
uniform sampler2DShadow uShadow;
out vec4 fragColor;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}

float sunShadow(vec3 n) {
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0015 + 0.002 * (1.0 - max(dot(n, uToSun), 0.0));
  // One look-up: the linear compare filter already blends the four nearest texels.
  return texture(uShadow, vec3(p.xy, p.z - bias));
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = normalize(uEye - vWorld);
  if (dot(n, toEye) < 0.0) n = -n;  // both sides are drawn
  vec3 base = uColor.rgb;
  float alpha = uColor.a;
  float shine = 0.0;
  bool lit = true;
  bool top = vLocalNormal.y > 0.5;
  bool side = abs(vLocalNormal.y) < 0.5;

  if (SURFACE == 1 && top) {
    // Asphalt with lane markings along the road's long side.
    bool alongX = uSize.x > uSize.z;
    float along = alongX ? vLocal.x : vLocal.z;
    float across = alongX ? vLocal.z : vLocal.x;
    float halfWidth = (alongX ? uSize.z : uSize.x) * 0.5;
    if (halfWidth > 2.5) {
      if (abs(across) < 0.1 && fract(along / 8.0) < 0.5) base = vec3(0.92, 0.9, 0.8);
      if (abs(abs(across) - (halfWidth - 0.45)) < 0.1) base = vec3(0.92, 0.92, 0.9);
    }
  } else if (SURFACE == 2 && side) {
    // Rows of windows up the walls, none on the ground floor.
    float u = abs(vLocalNormal.x) > 0.5 ? vLocal.z : vLocal.x;
    float v = vLocal.y + uSize.y * 0.5;
    if (v > 3.0 && v < uSize.y - 0.8 && fract(u / 3.0) > 0.22 && fract(u / 3.0) < 0.78 &&
        fract(v / 3.2) > 0.3 && fract(v / 3.2) < 0.8) {
      base = mix(vec3(0.15, 0.22, 0.32), uAmbientSky, 0.35);
      shine = 0.6;
    }
  } else if (SURFACE == 3) {
    base *= 0.85 + 0.3 * noise(vWorld.xz * 0.15);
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
    base *= 0.75 + 0.45 * noise(vWorld.xz * 1.3 + vWorld.y);
  }

  vec3 color = base;
  if (lit) {
    float sun = max(dot(n, uToSun), 0.0) * sunShadow(n);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(uToSun + toEye);
    float spec = shine * pow(max(dot(n, h), 0.0), 40.0) * sun;
    color = base * (ambient * 0.6 + uSunColor * sun * 0.8) + uSunColor * spec * 0.5;
  }
  float d = length(uEye - vWorld);
  float fog = 1.0 - exp(-d * uFogDensity);
  fragColor = vec4(mix(color, uFogColor, clamp(fog, 0.0, 1.0)), alpha);
}
)";

const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightModel;
void main() { gl_Position = uLightModel * vec4(aPosition, 1.0); }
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
  float s = max(dot(dir, uToSun), 0.0);
  c += uSunColor * (pow(s, 900.0) * 2.0 + pow(s, 12.0) * 0.25);
  fragColor = vec4(c, 1.0);
}
)";

// Which winding faces the camera, for a part whose mesh is counter-clockwise
// seen from outside: the world is left-handed, so its counter-clockwise turns
// clockwise on the screen.
constexpr GLenum kFrontFace = GL_CW;

constexpr Color kDefaultSky{0.45f, 0.6f, 0.8f, 1};
constexpr Color kNoMaterial{0.8f, 0.8f, 0.8f, 1};

unsigned mustBuild(const char* vs, const char* fs, const char* what) {
  std::string error;
  const unsigned p = buildProgram(vs, fs, error);
  if (!p) throw std::runtime_error(std::string("the ") + what + " shader does not build: " + error);
  return p;
}

int uniform(unsigned program, const char* name) { return glGetUniformLocation(program, name); }
void set(unsigned p, const char* name, const glm::vec3& v) { glUniform3fv(uniform(p, name), 1, glm::value_ptr(v)); }
void set(unsigned p, const char* name, const glm::mat4& m) {
  glUniformMatrix4fv(uniform(p, name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace

SceneView::SceneView() {
  for (int i = 0; i < kSurfaces; ++i) {
    const std::string fragment = "#version 330 core\n#define SURFACE " + std::to_string(i) + "\n" + kFragmentShader;
    SurfaceProgram& p = programs_[static_cast<size_t>(i)];
    p.id = mustBuild(kVertexShader, fragment.c_str(), "scene");
    p.model = uniform(p.id, "uModel");
    p.color = uniform(p.id, "uColor");
    p.size = uniform(p.id, "uSize");
    p.normalMatrix = uniform(p.id, "uNormalMatrix");
  }
  shadowProgram_ = mustBuild(kShadowVertex, kShadowFragment, "shadow");
  skyProgram_ = mustBuild(kSkyVertex, kSkyFragment, "sky");
  glGenVertexArrays(1, &emptyVao_);
  upload(meshes_[static_cast<int>(Shape::Box)], Shape::Box);
  upload(meshes_[static_cast<int>(Shape::Cylinder)], Shape::Cylinder);
  upload(meshes_[static_cast<int>(Shape::Sphere)], Shape::Sphere);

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
  for (Mesh& m : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowMap_);
  glDeleteVertexArrays(1, &emptyVao_);
  for (const SurfaceProgram& p : programs_) glDeleteProgram(p.id);
  glDeleteProgram(shadowProgram_);
  glDeleteProgram(skyProgram_);
}

void SceneView::upload(Mesh& mesh, Shape shape) {
  const std::vector<MeshVertex> vertices = buildMesh(shape);
  glGenVertexArrays(1, &mesh.vao);
  glGenBuffers(1, &mesh.vbo);
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glBindVertexArray(0);
  mesh.vertexCount = static_cast<int>(vertices.size());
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
  parts_.clear();
  engine.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    const size_t first = parts_.size();
    for (const Ref<Renderer>& r : o.GetComponents<Renderer>()) {
      const Renderer* renderer = r.tryGet();
      if (!renderer || !renderer->isActiveAndEnabled()) continue;
      Color color = kNoMaterial;
      if (renderer->hasParts()) {
        buildRendererParts(o, *renderer, kNoMaterial, models_, parts_);
        continue;
      }
      if (const Material* m = renderer->material().tryGet()) color = m->color;
      if (buildModel(o, *renderer, color, models_, parts_)) continue;
      const glm::vec3 scale = o.lossyScale();
      parts_.push_back({shapeFromName(renderer->shape), worldMatrix(o), color, surfaceOf(materialName(*renderer)),
                        glm::abs(scale)});
    }
    turnOnTurntable(o, first, engine.time().unscaledTime, parts_);
    addTurntableDisc(o, parts_);
    if (poses && parts_.size() > first) {
      const glm::mat4 drawn = poses->correction(o);
      if (drawn != glm::mat4(1))
        for (size_t i = first; i < parts_.size(); ++i) parts_[i].model = drawn * parts_[i].model;
    }
  });
  plainRoadBends(parts_);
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
  const int uLightModel = uniform(shadowProgram_, "uLightModel");
  for (const Part& p : parts_) {
    if (!p.castsShadow || p.color.a < 0.99f) continue;
    if (std::max({p.size.x, p.size.y, p.size.z}) > kShadowCasterLimit) continue;
    const glm::vec3 at(p.model[3]);
    if (std::abs(at.x - focus.x) > h + 10 || std::abs(at.z - focus.z) > h + 10) continue;
    const glm::mat4 m = lightMatrix * p.model;
    glUniformMatrix4fv(uLightModel, 1, GL_FALSE, glm::value_ptr(m));
    const Mesh& mesh = meshes_[static_cast<int>(p.shape)];
    glBindVertexArray(mesh.vao);
    glDrawArrays(GL_TRIANGLES, 0, mesh.vertexCount);
  }
  glBindVertexArray(0);
}

void SceneView::drawParts(const std::vector<const Part*>& parts, bool cullBack) {
  const SurfaceProgram* current = nullptr;
  // Faces turned away from the camera are skipped on closed parts: the
  // software renderer would otherwise shade many of them before the near
  // faces cover them. A flat part (no thickness) is seen from both sides, and
  // a mirrored one (negative scale) has its faces wound the other way.
  int culling = -1;  // 0 off, 1 counter-clockwise front, 2 clockwise front
  for (const Part* p : parts) {
    const SurfaceProgram& program = programs_[static_cast<size_t>(p->surface)];
    if (&program != current) {
      glUseProgram(program.id);
      current = &program;
    }
    glUniformMatrix4fv(program.model, 1, GL_FALSE, glm::value_ptr(p->model));
    // A flat part has no inverse: its normal is then its own.
    const glm::mat3 m(p->model);
    const float det = glm::determinant(m);
    const int cull = !cullBack || std::abs(det) <= 1e-6f * std::pow(glm::length(m[0]) + glm::length(m[1]) + glm::length(m[2]), 3.0f)
                         ? 0
                         : (det > 0 ? 1 : 2);
    if (cull != culling) {
      if (cull == 0) glDisable(GL_CULL_FACE);
      else {
        glEnable(GL_CULL_FACE);
        glFrontFace(cull == 1 ? kFrontFace : (kFrontFace == GL_CCW ? GL_CW : GL_CCW));
      }
      culling = cull;
    }
    const glm::mat3 normal = std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(m)) : m;
    glUniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4f(program.color, p->color.r, p->color.g, p->color.b, p->color.a);
    glUniform3f(program.size, std::max(p->size.x, 1e-4f), std::max(p->size.y, 1e-4f), std::max(p->size.z, 1e-4f));
    const Mesh& mesh = meshes_[static_cast<int>(p->shape)];
    glBindVertexArray(mesh.vao);
    glDrawArrays(GL_TRIANGLES, 0, mesh.vertexCount);
  }
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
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
  const glm::mat4 view = glm::lookAtLH(eyePos, eyePos + eyeForward, eyeUp);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const float fov = glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f));
  const glm::mat4 projection = glm::perspectiveLH_NO(fov, aspect, 0.1f, 3000.0f);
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
  for (const SurfaceProgram& p : programs_) {
    glUseProgram(p.id);
    set(p.id, "uViewProjection", viewProjection);
    set(p.id, "uLightMatrix", lightMatrix);
    set(p.id, "uEye", eyePos);
    set(p.id, "uToSun", sky.toSun);
    set(p.id, "uSunColor", sky.sunColor);
    set(p.id, "uAmbientSky", sky.ambientSky);
    set(p.id, "uAmbientGround", sky.ambientGround);
    set(p.id, "uFogColor", sky.horizon);
    glUniform1f(uniform(p.id, "uFogDensity"), sky.fogDensity);
    glUniform1f(uniform(p.id, "uTime"), models_.time);
    glUniform1i(uniform(p.id, "uShadow"), 0);
  }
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
  auto visible = [&](const Part& p) {
    const glm::vec3 c(p.model[3]);
    const float radius =
        0.5f * std::sqrt(glm::dot(glm::vec3(p.model[0]), glm::vec3(p.model[0])) + glm::dot(glm::vec3(p.model[1]), glm::vec3(p.model[1])) +
                         glm::dot(glm::vec3(p.model[2]), glm::vec3(p.model[2])));
    for (const glm::vec4& pl : planes)
      if (glm::dot(glm::vec3(pl), c) + pl.w < -radius * glm::length(glm::vec3(pl))) return false;
    return radius > 4 || glm::length(c - eyePos) < smallFar;
  };
  std::vector<const Part*> opaque, clear;
  for (const Part& p : parts_)
    if (visible(p)) (p.color.a < 0.99f ? clear : opaque).push_back(&p);
  // Opaque parts by surface (one shader each), nearest first within a surface
  // so hidden pixels fail the depth test before they are shaded.
  auto distance = [&](const Part* p) { return glm::length(glm::vec3(p->model[3]) - eyePos); };
  std::sort(opaque.begin(), opaque.end(), [&](const Part* a, const Part* b) {
    if (a->surface != b->surface) return a->surface < b->surface;
    return distance(a) < distance(b);
  });
  drawParts(opaque, true);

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
  std::sort(clear.begin(), clear.end(), [&](const Part* a, const Part* b) { return distance(a) > distance(b); });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawParts(clear, true);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);

  effects_->apply(effects);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

}  // namespace bg::window
