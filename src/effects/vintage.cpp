/*
 * Binds a shader at start, then builds its material lazily on the first frame drawn through it.
 * Disabling drops the material but keeps the shader reference, so the next frame rendered after
 * enabling builds a new one.
 */
#include "effects/vintage.h"

namespace bg {

ShaderMaterial& Vintage::material() {
  if (!curMaterial) {
    curMaterial = std::make_unique<ShaderMaterial>(curShader);
    curMaterial->hideFlags = ShaderMaterial::kHideAndDontSave;
  }
  return *curMaterial;
}

void Vintage::Start() {
  if (SystemInfo::supportsImageEffects())
    curShader = Shader::Find(kShaderName);
  else
    setEnabled(false);
}

void Vintage::OnDisable() { curMaterial.reset(); }

void Vintage::OnRenderImage(const RenderImage& source, const RenderImage& destination) {
  // Tested before material() is called, because that method builds from curShader without checking
  // whether a shader was found.
  if (!curShader.live()) {
    Graphics::Blit(source, destination);
    return;
  }
  ShaderMaterial& m = material();
  m.SetFloat("_YellowLevel", YellowLevel);
  m.SetFloat("_CyanLevel", CyanLevel);
  m.SetFloat("_MagentaLevel", MagentaLevel);
  m.SetColor("_Yellow", Yellow);
  m.SetColor("_Cyan", Cyan);
  m.SetColor("_Magenta", Magenta);
  Graphics::Blit(source, destination, m);
}

void Vintage::Reflect(TypeBuilder<Vintage>& t) {
  t.field("curShader", &Vintage::curShader)
      .field("Yellow", &Vintage::Yellow)
      .field("Cyan", &Vintage::Cyan)
      .field("Magenta", &Vintage::Magenta)
      .field("YellowLevel", &Vintage::YellowLevel)
      .field("CyanLevel", &Vintage::CyanLevel)
      .field("MagentaLevel", &Vintage::MagentaLevel);
}

}  // namespace bg
