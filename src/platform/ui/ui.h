#pragma once
// UI components as plain state: labels, buttons and images. Headless runs show
// them through the trace; the window front end draws them.
#include <string>

#include "platform/content/registry.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"

namespace bg {

// A picture that images show.
struct Sprite : Asset {
  static constexpr std::string_view Kind = "Sprite";
  std::string_view kind() const override { return Kind; }
  Color color;  // how the window front end draws it without a texture
  // Drawn on the picture in place of its art (a countdown's digit), or empty.
  std::string text;
};

class Label : public Component {
  BG_COMPONENT(Label)
 public:
  const std::string& text() const { return text_; }
  // Traces "label" when the text changes.
  void setText(const std::string& text);
  // Content sets "text" directly, so loading writes no trace line.
  static void Reflect(TypeBuilder<Label>& t);

 private:
  std::string text_;
};

class Button : public Component {
  BG_COMPONENT(Button)
 public:
  Call onClick;
  bool interactable() const { return interactable_; }
  // Traces "button" when the flag changes.
  void setInteractable(bool on);
  // A person's click: nothing when the button's object is not active in the
  // hierarchy, the component is disabled, or the button is not interactable;
  // otherwise runs onClick inside the content-fault guard (a dead target is a
  // fault of this button; a binding content never set does nothing). Returns
  // whether the press went through.
  bool press();
  // Told of every press that goes through, before its call runs; `nested`
  // when the press comes from inside another press's call. Set by a tool
  // that records play; empty otherwise.
  inline static std::function<void(Button&, bool nested)> onPressed;
  static void Reflect(TypeBuilder<Button>& t);

 private:
  bool interactable_ = true;
};

class Image : public Component {
  BG_COMPONENT(Image)
 public:
  const AssetRef<Sprite>& sprite() const { return sprite_; }
  // Traces "image" when the picture changes.
  void setSprite(const AssetRef<Sprite>& sprite);
  // Content sets "sprite" directly, so loading writes no trace line.
  static void Reflect(TypeBuilder<Image>& t);

 private:
  AssetRef<Sprite> sprite_;
};

// A bar filled to a share (a showroom's top-speed bar): content sets it, the
// window draws it beside its object's Label.
class Meter : public Component {
  BG_COMPONENT(Meter)
 public:
  float fill = 0;  // 0 (empty) to 1 (full)
  static void Reflect(TypeBuilder<Meter>& t);
};

}  // namespace bg
