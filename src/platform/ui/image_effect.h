#pragma once
// Camera image effects: a component on a camera's object that receives each
// frame the camera rendered and writes the image the player sees, usually by
// drawing it through a full-screen shader. The platform only describes images,
// shaders and shader materials here; the window front end does the drawing
// (it installs an ImageBlitter). Headless runs have no image-effect support.
#include <map>
#include <string>
#include <string_view>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bg {

// A full-screen shader, found by name. The window adds the shaders it can
// offer (their fragment source) to the asset library; a name with no entry is
// a shader the device does not have.
struct Shader : Asset {
  static constexpr std::string_view Kind = "Shader";
  std::string_view kind() const override { return Kind; }
  std::string source;  // the fragment stage, in the window's shading language
  // The shader of that name, or an empty reference.
  static AssetRef<Shader> Find(std::string_view name);
};

// What the running device can do. Off until a front end that draws says so.
struct SystemInfo {
  static bool supportsImageEffects();
  static void setSupportsImageEffects(bool on);
};

// A material made at run time from a shader, holding the values of its named
// parameters. Not an asset: whoever makes one owns and destroys it.
class ShaderMaterial {
 public:
  // Flags that keep a material out of the saved scene and away from the
  // platform's clean-up of unreferenced assets.
  enum HideFlags : unsigned { kNone = 0, kHideAndDontSave = 1 };

  explicit ShaderMaterial(AssetRef<Shader> shader);
  ~ShaderMaterial();
  ShaderMaterial(const ShaderMaterial&) = delete;
  ShaderMaterial& operator=(const ShaderMaterial&) = delete;

  AssetRef<Shader> shader() const { return shader_; }
  unsigned hideFlags = kNone;
  void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
  void SetColor(std::string_view name, Color value) { colors_[std::string(name)] = value; }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
  // How many shader materials exist right now (for finding leaks).
  static int liveCount();

 private:
  AssetRef<Shader> shader_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
};

// An image a camera rendered or an effect writes: the drawing layer's own id
// and its size in pixels.
struct RenderImage {
  unsigned id = 0;
  int width = 0, height = 0;
};

// The drawing layer behind Graphics: the window implements it.
class ImageBlitter {
 public:
  virtual ~ImageBlitter() = default;
  // Copies `source` into `destination` unchanged.
  virtual void copy(const RenderImage& source, const RenderImage& destination) = 0;
  // Draws `source` over the whole of `destination` through every pass of the
  // material's shader. A shader that cannot be built copies unchanged.
  virtual void draw(const RenderImage& source, const RenderImage& destination, const ShaderMaterial& material) = 0;
};

struct Graphics {
  // Without a blitter installed (headless) these do nothing.
  static void Blit(const RenderImage& source, const RenderImage& destination);
  static void Blit(const RenderImage& source, const RenderImage& destination, const ShaderMaterial& material);
  // Installs the drawing layer (nullptr removes it); returns the one before.
  static ImageBlitter* setBlitter(ImageBlitter* blitter);
};

// A camera image effect: after its camera has rendered, the front end calls
// OnRenderImage of each enabled effect on the camera's object, in component
// order, each effect's destination the next one's source.
class ImageEffect : public Component {
 public:
  virtual void OnRenderImage(const RenderImage& source, const RenderImage& destination) = 0;
};

}  // namespace bg
