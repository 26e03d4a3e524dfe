#include "platform/ui/ui.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace bg {

void Label::setText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  if (auto* t = engine().tracer()) t->emit("label", {{"obj", gameObject().path()}, {"text", text_}});
}

// Content writes the stored member directly, so loading a scene writes no trace lines.
void Label::Reflect(TypeBuilder<Label>& t) { t.field("text", &Label::text_); }

void Button::setInteractable(bool on) {
  if (on == interactable_) return;
  interactable_ = on;
  if (auto* t = engine().tracer())
    t->emit("button", {{"obj", gameObject().path()}, {"interactable", interactable_}});
}

bool Button::press() {
  if (!gameObject().activeInHierarchy() || !enabled() || !interactable_) return false;
  // A button that content left without a binding is clickable but does nothing;
  // a binding whose target is gone is a content fault (reported by invokeCall).
  const bool unbound = onClick.target.handle() == Handle{} && onClick.function.empty();
  static int depth = 0;  // presses running on the stack
  if (onPressed) onPressed(*this, depth > 0);
  if (!unbound) {
    ++depth;
    struct Leave {
      ~Leave() { --depth; }
    } leave;
    invokeCall(onClick, *this);
  }
  return true;
}

void Button::Reflect(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable_).field("onClick", &Button::onClick);
}

void Image::setSprite(const AssetRef<Sprite>& sprite) {
  if (sprite == sprite_) return;
  sprite_ = sprite;
  if (auto* t = engine().tracer()) t->emit("image", {{"obj", gameObject().path()}, {"picture", sprite_.name()}});
}

void Image::Reflect(TypeBuilder<Image>& t) { t.field("sprite", &Image::sprite_); }

void Meter::Reflect(TypeBuilder<Meter>& t) { t.field("fill", &Meter::fill).between(0, 1); }

}  // namespace bg
