/*
 * Holds render state that is read back by whoever draws. The material setters compare first and
 * emit a trace only for a real difference, while Reflect binds the members themselves, bypassing
 * the setters. A renderer's parts are parallel lists: OnEnable checks them against each other,
 * partCount gives the length that can be read, and part assembles one entry.
 */
#include "platform/ui/render.h"

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/error.h"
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
  // Edits a copy, because setMaterials compares against the stored list; changing materials_ in
  // place would make the two equal and lose the trace.
  List<AssetRef<Material>> list = materials_;
  if (list.empty())
    list.push_back(m);
  else
    list.front() = m;
  setMaterials(std::move(list));
}

size_t Renderer::partCount() const {
  // Sizes and centres always limit the count, the optional lists only when filled: 4 sizes, 3
  // centres, no yaws and 2 material indices give 2.
  size_t n = std::min(partSizes.size(), partCenters.size());
  if (!partYaws.empty()) n = std::min(n, partYaws.size());
  if (!partMaterials.empty()) n = std::min(n, partMaterials.size());
  return n;
}

// The lists are indexed without a check, so i must be below partCount().
RenderPart Renderer::part(size_t i) const {
  RenderPart p;
  p.center = partCenters[i];
  p.size = partSizes[i];
  p.yaw = partYaws.empty() ? 0.0f : partYaws[i];
  // A negative index becomes 0, and one past the end of materials_ leaves the part's material
  // empty.
  const size_t m = partMaterials.empty() ? 0 : static_cast<size_t>(std::max(partMaterials[i], 0));
  if (m < materials_.size()) p.material = materials_[m];
  return p;
}

void Renderer::OnEnable() {
  if (!hasParts()) return;
  const size_t n = partSizes.size();
  // Centres are needed; turns and materials may be left out altogether.
  checkPartList(partCenters.size(), n, "partCenters", false);
  checkPartList(partYaws.size(), n, "partYaws", true);
  checkPartList(partMaterials.size(), n, "partMaterials", true);
  // With two materials, index 2 throws. An empty partMaterials skips the loop, so a renderer of
  // parts may have no materials at all.
  for (int32_t m : partMaterials)
    if (m < 0 || static_cast<size_t>(m) >= materials_.size())
      throw ContentError("partMaterials names material " + std::to_string(m) + " of " +
                         std::to_string(materials_.size()));
}

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
  t.field("shape", &Renderer::shape)
      .field("materials", &Renderer::materials_)
      .field("partCenters", &Renderer::partCenters)
      .field("partSizes", &Renderer::partSizes).between(0, 1e5)
      .field("partYaws", &Renderer::partYaws)
      .field("partMaterials", &Renderer::partMaterials);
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
