#pragma once
// The screen tint: a camera image effect that passes every rendered frame
// through the full-screen shader "Custom/Vintage", which tints the picture
// with a yellow, a cyan and a magenta colour, each weighted by its level. This
// component only feeds the shader its six parameters and routes the frame
// through it; the colour arithmetic is the shader's.
#include <memory>

#include "platform/content/registry.h"
#include "platform/core/math.h"
#include "platform/ui/image_effect.h"

namespace bg {

class Vintage : public ImageEffect {
  BG_COMPONENT(Vintage)
 public:
  // The shader's name and its parameters' names, as the shader declares them.
  static constexpr std::string_view kShaderName = "Custom/Vintage";

  AssetRef<Shader> curShader;  // found by name at start
  Color Yellow{1, 235.0f / 255, 4.0f / 255, 1};
  Color Cyan{0, 1, 1, 1};
  Color Magenta{1, 0, 1, 1};
  float YellowLevel = 0.01f;
  float CyanLevel = 0.03f;
  float MagentaLevel = 0.04f;

 private:
  std::unique_ptr<ShaderMaterial> curMaterial;

 public:
  // The material built from curShader, made on first use (hidden, never saved).
  ShaderMaterial& material();
  // The material if one exists now (for the front end and tests), or nullptr.
  const ShaderMaterial* currentMaterial() const { return curMaterial.get(); }

  // Looks the shader up where the device can run image effects; elsewhere the
  // component switches itself off.
  void Start() override;
  // Destroys the material at once, so toggling the effect never leaks one.
  void OnDisable() override;
  // Without a shader the frame passes through unchanged; otherwise the six
  // parameters are written (every frame, so field changes show on the next
  // one) and the frame is drawn through the shader.
  void OnRenderImage(const RenderImage& source, const RenderImage& destination) override;

  static void Reflect(TypeBuilder<Vintage>& t);
};

}  // namespace bg
