#include "platform/ui/render.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace bg {

void Renderer::setMaterials(List<AssetRef<Material>> list) {
  if (list == materials_) return;
  materials_ = std::move(list);
  if (auto* t = engine().tracer()) {
    Trace::Fields names = Trace::Fields::array();
    for (const auto& m : materials_) names.push_back(m.name());
    t->emit("material", {{"obj", gameObject().path()}, {"list", names}});
  }
}

AssetRef<Material> Renderer::material() const {
  return materials_.empty() ? AssetRef<Material>() : materials_.front();
}

void Renderer::setMaterial(AssetRef<Material> m) {
  List<AssetRef<Material>> list = materials_;
  if (list.empty())
    list.push_back(m);
  else
    list.front() = m;
  setMaterials(std::move(list));
}

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
  t.field("shape", &Renderer::shape).field("materials", &Renderer::materials_);
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.field("depth", &Camera::depth).field("fieldOfView", &Camera::fieldOfView);
}

Skybox* Skybox::current() { return Engine::current().FindObjectOfType<Skybox>().tryGet(); }

void Skybox::setMaterial(AssetRef<Material> m) {
  if (m == material_) return;
  material_ = m;
  if (auto* t = engine().tracer()) t->emit("skybox", {{"material", material_.name()}});
}

void Skybox::Reflect(TypeBuilder<Skybox>& t) { t.field("material", &Skybox::material_); }

}  // namespace bg
