#include "scene_view.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "gl.h"
#include "platform/core/engine.h"
#include "platform/ui/render.h"

namespace bg::window {

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
void main() {
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

// One light from above and a little behind the usual driving direction, and
// enough ambient light that faces turned away still read as their colour.
const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  vec3 toLight = normalize(vec3(0.35, 1.0, -0.45));
  float light = 0.45 + 0.55 * max(dot(normalize(vNormal), toLight), 0.0);
  fragColor = vec4(uColor.rgb * light, uColor.a);
}
)";

constexpr Color kDefaultSky{0.45f, 0.6f, 0.8f, 1};
constexpr Color kNoMaterial{0.8f, 0.8f, 0.8f, 1};

unsigned compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("the scene shader does not compile: ") + log);
  }
  return shader;
}

unsigned linkProgram() {
  const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glDeleteProgram(program);
    throw std::runtime_error(std::string("the scene shader does not link: ") + log);
  }
  return program;
}

// A flat object (scale 0 on one axis) would make the normal matrix singular;
// a tiny thickness keeps its lighting finite.
glm::vec3 safeScale(glm::vec3 s) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(s[i]) < 1e-4f) s[i] = s[i] < 0 ? -1e-4f : 1e-4f;
  return s;
}

}  // namespace

SceneView::SceneView() {
  program_ = linkProgram();
  uViewProjection_ = glGetUniformLocation(program_, "uViewProjection");
  uModel_ = glGetUniformLocation(program_, "uModel");
  uNormalMatrix_ = glGetUniformLocation(program_, "uNormalMatrix");
  uColor_ = glGetUniformLocation(program_, "uColor");
  upload(meshes_[static_cast<int>(Shape::Box)], Shape::Box);
  upload(meshes_[static_cast<int>(Shape::Cylinder)], Shape::Cylinder);
  upload(meshes_[static_cast<int>(Shape::Sphere)], Shape::Sphere);
}

SceneView::~SceneView() {
  for (Mesh& m : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteProgram(program_);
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

void SceneView::draw(const Engine& engine, int width, int height) {
  Color sky = kDefaultSky;
  if (const Skybox* box = Skybox::current())
    if (const Material* m = box->material().tryGet()) sky = m->color;
  glViewport(0, 0, width, height);
  glClearColor(sky.r, sky.g, sky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const Camera* camera = activeCamera(engine);
  if (!camera || width <= 0 || height <= 0) return;

  // The world is Y up, Z forward, X right: a left-handed frame, so the view and
  // projection are the left-handed ones (a right-handed view would mirror it).
  const GameObject& eye = camera->gameObject();
  const glm::vec3 eyePos = eye.position();
  const glm::mat4 view = glm::lookAtLH(eyePos, eyePos + eye.forward(), eye.up());
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const float fov = glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f));
  const glm::mat4 projection = glm::perspectiveLH_NO(fov, aspect, 0.1f, 3000.0f);
  const glm::mat4 viewProjection = projection * view;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(program_);
  glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));

  engine.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (const Ref<Renderer>& r : o.GetComponents<Renderer>()) {
      const Renderer* renderer = r.tryGet();
      if (!renderer || !renderer->isActiveAndEnabled()) continue;
      Color color = kNoMaterial;
      if (const Material* m = renderer->material().tryGet()) color = m->color;
      const glm::vec3 scale = safeScale(o.lossyScale());
      const glm::mat4 rotation = glm::mat4_cast(o.rotation());
      const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1), o.position()) * rotation, scale);
      const glm::mat3 normalMatrix = glm::mat3(rotation) * glm::mat3(glm::scale(glm::mat4(1), 1.0f / scale));
      const Mesh& mesh = meshes_[static_cast<int>(shapeFromName(renderer->shape))];
      glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(model));
      glUniformMatrix3fv(uNormalMatrix_, 1, GL_FALSE, glm::value_ptr(normalMatrix));
      glUniform4f(uColor_, color.r, color.g, color.b, color.a);
      glBindVertexArray(mesh.vao);
      glDrawArrays(GL_TRIANGLES, 0, mesh.vertexCount);
    }
  });
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace bg::window
