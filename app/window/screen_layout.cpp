#include "screen_layout.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace bg::window {

namespace {

// The object's first enabled component of kind T. The screens are laid out
// every frame over every object of the scene, so this walks the object's own
// list rather than building a list of handles each time.
template <class T>
T* enabledComponent(const GameObject& o) {
  for (const auto& c : o.components())
    if (!c->destroyed() && isKindOf<T>(*c))
      if (T* t = static_cast<T*>(c.get()); t->enabled()) return t;
  return nullptr;
}

bool carriesUi(const GameObject& o) {
  return enabledComponent<Label>(o) || enabledComponent<Button>(o) || enabledComponent<Image>(o);
}

// Whether any active object under `o` carries a label, button or image.
// `known` remembers the answers of one layout: the screens are laid out each
// frame over the whole scene, and a town of thousands of props nested a few
// deep would otherwise be walked again at every level of its nesting.
bool uiBelow(const GameObject& o, std::unordered_map<const GameObject*, bool>& known) {
  if (const auto it = known.find(&o); it != known.end()) return it->second;
  bool any = false;
  for (const GameObject* c : o.children())
    if (c->activeInHierarchy() && (carriesUi(*c) || uiBelow(*c, known))) {
      any = true;
      break;
    }
  known.emplace(&o, any);
  return any;
}

Color colorOf(const Image& image, Color otherwise) {
  if (const Sprite* s = image.sprite().tryGet()) return s->color;
  return otherwise;
}

const Sprite* spriteOf(const Image& image) { return image.sprite().tryGet(); }

// A label's text as the screen shows it: the scene's, unless `shown` says otherwise.
const std::string& textOf(const Label& l, const LabelTexts* shown) {
  if (shown)
    if (auto it = shown->find(&l); it != shown->end()) return it->second;
  return l.text();
}

// The first non-empty Label below `o` (depth first), for a button's caption.
const Label* labelBelow(const GameObject& o) {
  for (const GameObject* c : o.children()) {
    if (!c->activeInHierarchy()) continue;
    if (const Label* l = enabledComponent<Label>(*c); l && !l->text().empty()) return l;
    if (const Label* l = labelBelow(*c)) return l;
  }
  return nullptr;
}

bool isNumber(const std::string& s) {
  return !s.empty() && s.size() <= 4 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

UiButton buttonOf(const GameObject& o, Button& b, const LabelTexts* shown) {
  UiButton u;
  u.button = &b;
  u.object = &o;
  if (const Label* l = enabledComponent<Label>(o); l && !l->text().empty())
    u.caption = textOf(*l, shown);
  else if (const Label* below = labelBelow(o))
    u.caption = textOf(*below, shown);
  if (const Image* image = enabledComponent<Image>(o)) u.color = colorOf(*image, u.color);
  u.numbered = isNumber(u.caption);
  return u;
}

// Everything with UI below a panel, in scene order: labels become the title
// and lines, buttons keep what lies below them (their caption).
void gather(const GameObject& o, UiPart& part, const LabelTexts* shown) {
  for (const GameObject* c : o.children()) {
    if (!c->activeInHierarchy()) continue;
    if (Button* b = enabledComponent<Button>(*c)) {
      part.buttons.push_back(buttonOf(*c, *b, shown));
      continue;
    }
    if (const Meter* m = enabledComponent<Meter>(*c)) {
      const Label* l = enabledComponent<Label>(*c);
      part.meters.push_back({l ? textOf(*l, shown) : std::string(), std::clamp(m->fill, 0.0f, 1.0f)});
      continue;
    }
    if (const Label* l = enabledComponent<Label>(*c); l && !textOf(*l, shown).empty()) {
      if (part.title.empty())
        part.title = textOf(*l, shown);
      else
        part.lines.push_back(textOf(*l, shown));
    }
    gather(*c, part, shown);
  }
}

bool onlyButtons(const GameObject& o) {
  bool any = false;
  for (const GameObject* c : o.children()) {
    if (!c->activeInHierarchy()) continue;
    if (enabledComponent<Button>(*c)) {
      any = true;
      continue;
    }
    if (carriesUi(*c)) return false;
  }
  return any;
}

class Sorter {
 public:
  Sorter(bool inLevel, const LabelTexts* shown, std::vector<UiPart>& out) : inLevel_(inLevel), shown_(shown), out_(out) {}

  void visit(const GameObject& o) {
    if (!o.activeInHierarchy()) return;
    const bool root = !o.parent().live();
    Button* button = enabledComponent<Button>(o);
    const Label* label = enabledComponent<Label>(o);
    const Image* image = enabledComponent<Image>(o);
    if (button) {
      UiPart p;
      p.owner = &o;
      p.buttons.push_back(buttonOf(o, *button, shown_));
      const std::string& word = button->onClick.argument;
      p.kind = word == "Pause" || word == "Resume" ? UiPart::Kind::PauseButton : UiPart::Kind::ActionButton;
      out_.push_back(std::move(p));
      return;
    }
    if (!root && uiBelow(o, uiBelow_)) {
      if (panel(o, label, image)) return;
    }
    if (label && !textOf(*label, shown_).empty()) {
      UiPart p;
      p.owner = &o;
      p.title = textOf(*label, shown_);
      if (image) {
        p.kind = UiPart::Kind::Notice;
        p.color = colorOf(*image, p.color);
      } else {
        p.kind = looksLikeTimer(p.title)  ? UiPart::Kind::Timer
                 : isNumber(p.title)      ? UiPart::Kind::Counter
                 : looksLikeMoney(p.title) ? UiPart::Kind::Cash
                                          : UiPart::Kind::Prompt;
      }
      out_.push_back(std::move(p));
    } else if (image) {
      UiPart p;
      p.owner = &o;
      p.color = colorOf(*image, Color{0, 0, 0, 0});
      const Sprite* s = spriteOf(*image);
      if (s && !s->text.empty()) {
        p.kind = UiPart::Kind::Picture;
        p.caption = s->text;
      } else {
        p.kind = p.color.a < 0.999f ? UiPart::Kind::Fade : UiPart::Kind::Backdrop;
      }
      if (p.color.a > 0) out_.push_back(std::move(p));
    }
    for (const GameObject* c : o.children()) visit(*c);
  }

 private:
  // Returns false when `o` is no screen of its own but a mere group of labels:
  // then its labels count one by one.
  bool panel(const GameObject& o, const Label* label, const Image* image) {
    UiPart p;
    p.owner = &o;
    if (label && !textOf(*label, shown_).empty()) p.title = textOf(*label, shown_);
    gather(o, p, shown_);
    if (p.buttons.empty() && !p.meters.empty()) {
      p.kind = UiPart::Kind::Card;
      out_.push_back(std::move(p));
      return true;
    }
    if (p.buttons.empty()) {
      // A readout of the HUD: a timer or a counter with its caption ("Coins"
      // and "0"), on a plate of its own or not; the HUD draws its own plate.
      std::vector<std::string> all;
      if (!p.title.empty()) all.push_back(p.title);
      all.insert(all.end(), p.lines.begin(), p.lines.end());
      const auto timer = std::find_if(all.begin(), all.end(), looksLikeTimer);
      const auto number = std::find_if(all.begin(), all.end(), isNumber);
      if (timer == all.end() && number == all.end()) {
        if (!image) return false;
        return addScreen(o, image, std::move(p));
      }
      UiPart r;
      r.owner = &o;
      r.kind = timer != all.end() ? UiPart::Kind::Timer : UiPart::Kind::Counter;
      r.title = timer != all.end() ? *timer : *number;
      for (const std::string& t : all)
        if (t != r.title) r.caption = t;
      out_.push_back(std::move(r));
      return true;
    }
    return addScreen(o, image, std::move(p));
  }

  // A screen with buttons, or a picture with labels: what kind it is.
  bool addScreen(const GameObject& o, const Image* image, UiPart p) {
    if (!image && onlyButtons(o) && inLevel_) {
      p.kind = UiPart::Kind::ButtonBar;
    } else if (!image) {
      // No picture of its own: it frames the 3D view (the bus in a showroom)
      // instead of covering it.
      p.kind = UiPart::Kind::Overlay;
    } else {
      p.color = colorOf(*image, p.color);
      const size_t labels = (p.title.empty() ? 0 : 1) + p.lines.size();
      if (p.buttons.empty() && p.color.a >= 0.999f)
        p.kind = UiPart::Kind::FullScreen;
      else if (labels <= 1 && p.buttons.size() <= 1)
        p.kind = UiPart::Kind::Banner;
      else
        p.kind = UiPart::Kind::Panel;
    }
    if (!(p.title.empty() && p.lines.empty() && p.buttons.empty())) out_.push_back(std::move(p));
    return true;
  }

  bool inLevel_;
  const LabelTexts* shown_;
  std::unordered_map<const GameObject*, bool> uiBelow_;  // for this layout only
  std::vector<UiPart>& out_;
};

}  // namespace

bool looksLikeTimer(const std::string& t) {
  // "d d : d d"
  if (t.size() != 9) return false;
  auto digit = [&](size_t i) { return std::isdigit(static_cast<unsigned char>(t[i])) != 0; };
  return digit(0) && t[1] == ' ' && digit(2) && t.compare(3, 3, " : ") == 0 && digit(6) && t[7] == ' ' && digit(8);
}

bool looksLikeMoney(const std::string& t) {
  return t.size() >= 2 && t.size() <= 12 && t[0] == '$' &&
         std::all_of(t.begin() + 1, t.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::vector<UiPart> layoutScreen(const Engine& engine, bool inLevel, const LabelTexts* shown) {
  std::vector<UiPart> out;
  Sorter sorter(inLevel, shown, out);
  for (const GameObject* root : engine.roots()) sorter.visit(*root);
  return out;
}

}  // namespace bg::window
