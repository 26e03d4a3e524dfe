#pragma once
// Render assets and components as plain state: materials, renderers with their
// material lists, cameras and the scene's sky box.
#include <string>

#include "platform/core/list.h"
#include "platform/core/math.h"

#include "platform/content/registry.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"

namespace bg {

struct Material : Asset {
  static constexpr std::string_view Kind = "Material";
  std::string_view kind() const override { return Kind; }
  Color color;
};

// One piece of a renderer of parts, in its object's frame.
struct RenderPart {
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};
  float yaw = 0;          // degrees about the object's Y axis
  AssetRef<Material> material;
};

// What a renderer draws: a primitive shape scaled by the object's transform;
// or, when it has parts, that shape once per part (a town's block of houses
// or a road piece with its kerbs is one object with one renderer).
class Renderer : public Component {
  BG_COMPONENT(Renderer)
 public:
  std::string shape = "box";  // "box", "cylinder", "sphere"
  // Parts: part i is centred at partCenters[i] in the object's frame, of size
  // partSizes[i] (metres, times the object's scale), turned by partYaws[i]
  // degrees about the object's Y axis (none when the list is empty), drawn
  // in materials[partMaterials[i]] (the first when the list is empty). Lists
  // of other lengths than partSizes, or a material index the list lacks, are
  // a content fault when the renderer is enabled.
  List<Vec3> partCenters;
  List<Vec3> partSizes;
  List<float> partYaws;
  List<int32_t> partMaterials;
  bool hasParts() const { return !partSizes.empty(); }
  // The parts that are whole (all the lists reach them).
  size_t partCount() const;
  RenderPart part(size_t i) const;
  void OnEnable() override;
  const List<AssetRef<Material>>& materials() const { return materials_; }
  // Replaces the whole list; traces "material" (the new names) when it differs.
  void setMaterials(List<AssetRef<Material>> list);
  // The first material, or empty.
  AssetRef<Material> material() const;
  // Replaces the first material (makes a one-entry list when it is empty);
  // traces "material" when that changes the list.
  void setMaterial(AssetRef<Material> m);
  // Content sets "materials" directly (no trace while loading).
  static void Reflect(TypeBuilder<Renderer>& t);

 private:
  List<AssetRef<Material>> materials_;
};

class Camera : public Component {
  BG_COMPONENT(Camera)
 public:
  float depth = 0;  // cameras draw in order of depth; the highest active one is on top
  float fieldOfView = 60;
  static void Reflect(TypeBuilder<Camera>& t);
};

// The scene's sky box: one material that the window draws behind everything.
class Skybox : public Component {
  BG_COMPONENT(Skybox)
 public:
  // The sky box of the running scene (the first live Skybox), or nullptr.
  static Skybox* current();
  AssetRef<Material> material() const { return material_; }
  // Traces "skybox" when the material changes.
  void setMaterial(AssetRef<Material> m);
  static void Reflect(TypeBuilder<Skybox>& t);

 private:
  AssetRef<Material> material_;
};

}  // namespace bg
