/*
 * Holds three process-wide values behind static calls: the image-effect support flag, the count of
 * live shader materials and the installed blitter. Both Blit overloads forward to that blitter, so
 * setBlitter has to come before any drawing.
 */
#include "platform/ui/image_effect.h"

namespace bg {

namespace {

bool imageEffectsSupported = false;
int liveMaterials = 0;
ImageBlitter* installedBlitter = nullptr;

}  // namespace

AssetRef<Shader> Shader::Find(std::string_view name) { return AssetLibrary::instance().get<Shader>(name); }

bool SystemInfo::supportsImageEffects() { return imageEffectsSupported; }
void SystemInfo::setSupportsImageEffects(bool on) { imageEffectsSupported = on; }

// Copying is deleted, so the count moves only here and in the destructor, once each per object.
ShaderMaterial::ShaderMaterial(AssetRef<Shader> shader) : shader_(shader) { ++liveMaterials; }
ShaderMaterial::~ShaderMaterial() { --liveMaterials; }
int ShaderMaterial::liveCount() { return liveMaterials; }

void Graphics::Blit(const RenderImage& source, const RenderImage& destination) {
  if (installedBlitter) installedBlitter->copy(source, destination);
}

void Graphics::Blit(const RenderImage& source, const RenderImage& destination, const ShaderMaterial& material) {
  if (installedBlitter) installedBlitter->draw(source, destination, material);
}

// The blitter is borrowed and not deleted here, so it must stay alive while installed.
ImageBlitter* Graphics::setBlitter(ImageBlitter* blitter) {
  ImageBlitter* before = installedBlitter;
  installedBlitter = blitter;
  return before;
}

}  // namespace bg
