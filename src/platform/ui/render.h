#pragma once
// Render assets and components as plain state: materials, renderers with their
// material lists, cameras and the scene's sky box.
#include <string>

#include "platform/content/registry.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"

namespace bg {

struct Material : Asset {
  static constexpr std::string_view Kind = "Material";
  std::string_view kind() const override { return Kind; }
  Color color;
};

// What a renderer draws: a primitive shape scaled by the object's transform.
class Renderer : public Component {
  BG_COMPONENT(Renderer)
 public:
  std::string shape = "box";  // "box", "cylinder", "sphere"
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
