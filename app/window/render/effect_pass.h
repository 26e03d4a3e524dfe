#pragma once
// Camera image effects in the window: when the camera's object carries enabled
// image effects, the scene is drawn into an offscreen picture, and each effect
// in turn draws it onwards (each one's destination the next one's source), the
// last one into the window. Implements the platform's Graphics.Blit.
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "colour_map.h"

#include "platform/ui/image_effect.h"

namespace bg {
class Camera;
}

namespace bg::window {

// Adds the shaders listed in CONTENT/shaders/shaders.json (name -> fragment
// file in that folder) to the asset library and marks the device as one that
// runs image effects. A list that cannot be read leaves the device without
// those shaders, with one warning line.
void loadShaders(const std::filesystem::path& contentDir);

class EffectPass : public ImageBlitter {
 public:
  EffectPass();
  ~EffectPass() override;
  EffectPass(const EffectPass&) = delete;
  EffectPass& operator=(const EffectPass&) = delete;

  // The image effects on the camera's object that are on now, in component order.
  static std::vector<ImageEffect*> effectsOn(const Camera& camera);
  // Binds the offscreen picture the scene is drawn into (width x height with a
  // depth buffer); the window is windowWidth x windowHeight, and the last
  // step scales the picture up to it.
  void bindSceneTarget(int width, int height, int windowWidth, int windowHeight);
  // Runs the effects over the scene's picture; the last writes the window.
  void apply(const std::vector<ImageEffect*>& effects);

  void copy(const RenderImage& source, const RenderImage& destination) override;
  void draw(const RenderImage& source, const RenderImage& destination, const ShaderMaterial& material) override;

 private:
  struct Target {
    unsigned fbo = 0, colour = 0, depth = 0;
  };
  // What is known of a shader's effect for one set of its material's values.
  struct Probed {
    std::vector<float> values;
    std::optional<ColourMap> map;  // none: the shader is drawn as it is
    int probes = 0;
  };
  void resize(int width, int height);
  // The colour map the shader applies with these values, probed on first
  // sight of them; none for a shader that does more than recolour.
  const std::optional<ColourMap>& mapOf(unsigned program, const ShaderMaterial& material);
  std::optional<ColourMap> probe(unsigned program, const ShaderMaterial& material);
  // Sets the material's values on the program and draws it from `source`
  // (bound as the caller left it) into the bound destination.
  void run(unsigned program, const ShaderMaterial& material);
  // The copy's draw from `source` into the destination bound as the caller left it.
  void copyPass(const RenderImage& source, const RenderImage& destination);
  // The source scaled into the window through `map` by a blend.
  void drawMapped(const RenderImage& source, const RenderImage& window, const ColourMap& map);
  void bindDestination(const RenderImage& destination);
  // Binds a framebuffer of that size for a plain pass: no depth test, blend, culling or scissor.
  void bindPlain(unsigned framebuffer, int width, int height);
  // Binds the source's picture, filtered for the way it is drawn into `destination`.
  void bindSource(const RenderImage& source, const RenderImage& destination);
  unsigned texture(const RenderImage& image) const;
  // The program of a shader, built on first use; 0 for one that cannot be built.
  unsigned programFor(const Shader& shader);

  Target targets_[2];
  int width_ = 0, height_ = 0, windowWidth_ = 0, windowHeight_ = 0;
  unsigned copyProgram_ = 0, vao_ = 0;
  std::map<const Shader*, unsigned> programs_;
  std::map<unsigned, Probed> probed_;  // by program
  unsigned probeFbo_ = 0, probeIn_ = 0, probeOut_ = 0;
  ImageBlitter* previous_ = nullptr;
};

}  // namespace bg::window
