// The game's screens drawn with Dear ImGui from the scene's UI objects (see
// screen_layout.h for how they are told apart).
//
// Index of sections
//   colours and keys     rgba, lighter, a stable key per object, playing clip titles
//   drawButton           one button: hover, pressed, disabled and locked looks
//   moveFocus            arrows and pad through the top screen's buttons
//   coverColor           the colour of a full screen that covers the view
//   draw                 the stack of screens, the mouse, full screens, banners,
//                        action buttons, the HUD (speed, engine, radio, timer,
//                        counters, cash)
#include "screens.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include <imgui.h>

#include "platform/audio/audio.h"
#include "platform/vehicle/bus_vehicle.h"

namespace bg::window {

namespace {

constexpr float kDesignWidth = 1280, kDesignHeight = 720;
// Parts of the screen that are no scene object's, for the layout checks (a
// scene object's key is never this small: its slot is in the high half).
constexpr uint64_t kDashboardPart = 1, kStopCountPart = 2, kLoaderPart = 3;

ImU32 rgba(const Color& c, float alphaScale = 1) {
  return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alphaScale, 0.0f, 1.0f)));
}
ImU32 rgba(float r, float g, float b, float a) { return ImGui::GetColorU32(ImVec4(r, g, b, a)); }

// The drop shadow of an opaque rounded box at (x, y, w, h): the box moved
// (dx, dy) down and right, drawn only where it shows beside the box, along its
// right and bottom edges. The software renderer pays for every pixel blended,
// and under the box the shadow is hidden anyway. The two clips meet on a whole
// pixel, so the scissor's rounding leaves no line between them.
void dropShadow(ImDrawList* dl, float x, float y, float w, float h, float dx, float dy, float r, ImU32 col) {
  const ImVec2 a(x + dx, y + dy), b(x + w + dx, y + h + dy);
  const float reach = std::min(r, std::min(w, h) / 2) + 1;  // what a rounded corner leaves uncovered
  const float left = std::floor(a.x), top = std::floor(a.y), right = std::ceil(b.x), bottom = std::ceil(b.y);
  const float seam = std::floor(y + h - reach);
  dl->PushClipRect(ImVec2(std::floor(x + w - reach), top), ImVec2(right, seam), true);
  dl->AddRectFilled(a, b, col, r);
  dl->PopClipRect();
  dl->PushClipRect(ImVec2(left, seam), ImVec2(right, bottom), true);
  dl->AddRectFilled(a, b, col, r);
  dl->PopClipRect();
}
// A rounded panel of colour `c` (possibly see-through) with a drop shadow of
// alpha `shadowAlpha` moved (dx, dy): as drawing the whole shadow and the panel
// over it, but the shadow is filled only where it shows beside the panel. Under
// a see-through panel the shadow darkens the view by a fixed share, which the
// panel takes into its own colour and alpha there instead (black at alpha s
// under colour c at alpha a is colour c*a/a' at alpha a' = 1 - (1-a)(1-s)).
// The software renderer pays for each pixel blended: a panel's shadow under
// all of it was as dear as the panel.
void shadowedPanel(ImDrawList* dl, float x, float y, float w, float h, float dx, float dy, float r, float shadowAlpha,
                   const Color& c) {
  const ImU32 shadow = ImGui::GetColorU32(ImVec4(0, 0, 0, shadowAlpha));
  dropShadow(dl, x, y, w, h, dx, dy, r, shadow);
  const ImVec2 a(x, y), b(x + w, y + h);
  const ImU32 plain = ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, c.a));
  if (c.a > 0.999f) {
    dl->AddRectFilled(a, b, plain, r);
    return;
  }
  // Where dropShadow filled the shadow under the panel (its right and bottom
  // strips) and where no shadow lies (the top and left strips), the panel as
  // it is; over the rest of the shadow's place, the panel with the shadow in it.
  const float reach = std::min(r, std::min(w, h) / 2) + 1;
  const float inLeft = std::floor(x + dx), inTop = std::floor(y + dy);
  const float inRight = std::floor(x + w - reach), inBottom = std::floor(y + h - reach);
  auto clipped = [&](float x0, float y0, float x1, float y1, ImU32 col) {
    if (x1 <= x0 || y1 <= y0) return;
    dl->PushClipRect(ImVec2(x0, y0), ImVec2(x1, y1), true);
    dl->AddRectFilled(a, b, col, r);
    dl->PopClipRect();
  };
  const float left = std::floor(x), top = std::floor(y), right = std::ceil(x + w), bottom = std::ceil(y + h);
  clipped(left, top, right, inTop, plain);              // above the shadow
  clipped(left, inTop, inLeft, inBottom, plain);        // left of it
  clipped(inRight, inTop, right, inBottom, plain);      // its right strip, filled
  clipped(left, inBottom, right, bottom, plain);        // its bottom strip, filled
  const float alpha = 1 - (1 - c.a) * (1 - shadowAlpha);
  const float k = c.a / alpha;
  clipped(inLeft, inTop, inRight, inBottom, ImGui::GetColorU32(ImVec4(c.r * k, c.g * k, c.b * k, alpha)));
}

Color lighter(const Color& c, float k) {
  return {std::min(1.0f, c.r * (1 + k) + k * 0.3f), std::min(1.0f, c.g * (1 + k) + k * 0.3f),
          std::min(1.0f, c.b * (1 + k) + k * 0.3f), c.a};
}
Color darker(const Color& c, float k) { return {c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a}; }

// The largest size up to `size` at which `t` fits a box of maxW x maxH.
float fitSize(ImFont* font, float size, const std::string& t, float maxW, float maxH, float wrap = 0) {
  if (t.empty() || size <= 0) return size;
  const ImVec2 ink = font->CalcTextSizeA(size, FLT_MAX, wrap, t.c_str());
  float k = 1;
  if (ink.x > maxW && ink.x > 0) k = std::min(k, maxW / ink.x);
  if (ink.y > maxH && ink.y > 0) k = std::min(k, maxH / ink.y);
  return k < 1 ? size * k * 0.98f : size;
}

uint64_t keyOf(const GameObject& o) {
  const Handle h = o.ref().handle();
  return (static_cast<uint64_t>(h.slot) << 32) | h.generation;
}

// Which audio titles play now (a radio station), in scene order.
std::vector<std::string> playingTitles(const Engine& engine) {
  std::vector<std::string> out;
  engine.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (const Ref<AudioSource>& r : o.GetComponents<AudioSource>()) {
      const AudioSource* s = r.tryGet();
      if (!s || !s->isPlaying()) continue;
      if (const AudioClip* c = s->clip().tryGet(); c && !c->text.empty()) out.push_back(c->text);
    }
  });
  return out;
}

}  // namespace

// One frame's drawing state: the scale and the draw list of the screen window.
struct Screens::Frame {
  ImDrawList* dl;
  float w, h, s;
  PlayerInput* player;
  std::vector<Placed> navigable;
  bool collect = false;  // buttons drawn now join the navigable set
  // What text drawn now must fit in, and whose it is (for the layout checks).
  DrawnText::Box box{};
  uint64_t part = 0;
  bool onPanel = false;
  bool notice = false;
  std::vector<DrawnText>* drawn = nullptr;
  bool grid = false;     // buttons drawn now are a level grid's
};

void Screens::drawButton(Frame& f, const UiButton& b, float x, float y, float w, float h, bool live) {
  const bool enabled = b.button->interactable();
  const uint64_t key = keyOf(*b.object);
  bool hovered = false, held = false;
  if (live) {
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    ImGui::PushID(static_cast<int>(key ^ (key >> 32)));
    const bool clicked = ImGui::InvisibleButton("b", ImVec2(w, h));
    hovered = ImGui::IsItemHovered();
    held = ImGui::IsItemActive();
    ImGui::PopID();
    // A second finger's tap presses as the mouse's click does.
    const bool tapped = std::any_of(taps_.begin(), taps_.end(), [&](const std::pair<float, float>& t) {
      return t.first >= x && t.first < x + w && t.second >= y && t.second < y + h;
    });
    if ((clicked || tapped) && enabled && f.player) {
      f.player->queueClick(refOf(*b.button));
      focus_ = key;
    }
  }
  if (f.collect) f.navigable.push_back({key, x, y, w, h, enabled && b.numbered && f.grid});
  shownNow_.push_back({b.caption, x, y, w, h, enabled});
  const bool focused = live && focus_ == key && f.collect;
  Color face = enabled ? b.color : Color{0.32f, 0.33f, 0.36f, 1};
  if (enabled && held) face = darker(face, 0.25f);
  else if (enabled && (hovered || focused)) face = lighter(face, 0.18f);
  const float lift = enabled && held ? 2 * f.s : 0;
  const float r = 12 * f.s;
  if (face.a > 0.99f)
    dropShadow(f.dl, x, y + lift, w, h, 3 * f.s, 5 * f.s - lift, r, rgba(0, 0, 0, 0.35f));
  else
    f.dl->AddRectFilled(ImVec2(x + 3 * f.s, y + 5 * f.s), ImVec2(x + w + 3 * f.s, y + h + 5 * f.s),
                        rgba(0, 0, 0, 0.35f), r);
  f.dl->AddRectFilled(ImVec2(x, y + lift), ImVec2(x + w, y + h + lift), rgba(face), r);
  f.dl->AddRect(ImVec2(x, y + lift), ImVec2(x + w, y + h + lift), rgba(1, 1, 1, enabled ? 0.35f : 0.12f), r, 0,
                2 * f.s);
  if (focused) f.dl->AddRect(ImVec2(x - 4 * f.s, y - 4 * f.s), ImVec2(x + w + 4 * f.s, y + h + 4 * f.s),
                             rgba(1, 0.85f, 0.1f, 1), r + 4 * f.s, 0, 4 * f.s);
  // A level button that cannot be pressed is locked and shows a padlock; any
  // other is only greyed for now (browse arrows while the camera glides).
  const bool padlock = !enabled && b.numbered;
  const float size = fitSize(fonts_.bold, std::min(h * 0.45f, 30 * f.s), b.caption, w - 24 * f.s,
                             h * (padlock ? 0.5f : 0.8f));
  const ImVec2 t = fonts_.bold->CalcTextSizeA(size, FLT_MAX, 0, b.caption.c_str());
  const float textY = y + lift + (h - t.y) / 2 - (padlock ? size * 0.35f : 0);
  f.dl->AddText(fonts_.bold, size, ImVec2(x + (w - t.x) / 2, textY), rgba(1, 1, 1, enabled ? 1 : 0.45f),
                b.caption.c_str());
  if (f.drawn && !b.caption.empty())
    f.drawn->push_back({b.caption, {x + (w - t.x) / 2, textY, t.x, t.y}, {x, y, w, h}, f.part, f.onPanel, f.notice});
  if (padlock) {
    const float cx = x + w / 2, top = textY + t.y + 2 * f.s, lw = size * 0.5f, lh = size * 0.4f;
    f.dl->AddRectFilled(ImVec2(cx - lw / 2, top + lh * 0.5f), ImVec2(cx + lw / 2, top + lh * 1.4f),
                        rgba(0.9f, 0.8f, 0.3f, 0.9f), 2 * f.s);
    f.dl->PathArcTo(ImVec2(cx, top + lh * 0.5f), lw * 0.32f, float(M_PI), float(2 * M_PI), 10);
    f.dl->PathStroke(rgba(0.9f, 0.8f, 0.3f, 0.9f), 0, 2.5f * f.s);
  }
}

void Screens::drawSplash(Frame& f, const std::vector<const UiPart*>& texts, float progress) {
  const float s = f.s, W = f.w, H = f.h;
  auto say = [&](ImFont* font, float size, float y, const std::string& t, ImU32 col, float maxH) {
    const float fitted = fitSize(font, size, t, W - 80 * s, maxH);
    const ImVec2 sz = font->CalcTextSizeA(fitted, FLT_MAX, 0, t.c_str());
    f.box = {40 * s, y, W - 80 * s, maxH};
    f.part = kLoaderPart;
    f.dl->AddText(font, fitted, ImVec2(W / 2 - sz.x / 2, y), col, t.c_str());
    if (f.drawn) f.drawn->push_back({t, {W / 2 - sz.x / 2, y, sz.x, sz.y}, f.box, f.part, false, false});
  };
  // The title across the top, with a shadow.
  if (!texts.empty()) {
    say(fonts_.huge, 92 * s, H * 0.1f + 4 * s, texts[0]->title, rgba(0, 0, 0, 0.3f), 120 * s);
    say(fonts_.huge, 92 * s, H * 0.1f, texts[0]->title, rgba(0.12f, 0.2f, 0.45f, 1), 120 * s);
  }
  // The picture: a city bus side on, on its road.
  const float cx = W / 2, base = H * 0.66f, len = 520 * s, tall = 170 * s;
  const float x0 = cx - len / 2, y0 = base - tall;
  f.dl->AddRectFilled(ImVec2(0, base + 18 * s), ImVec2(W, base + 60 * s), rgba(0.25f, 0.25f, 0.28f, 1));
  for (float x = 20 * s; x < W; x += 120 * s)
    f.dl->AddRectFilled(ImVec2(x, base + 36 * s), ImVec2(x + 60 * s, base + 42 * s), rgba(0.95f, 0.95f, 0.9f, 1));
  f.dl->AddRectFilled(ImVec2(x0 + 10 * s, y0 + 14 * s), ImVec2(x0 + len + 10 * s, base + 14 * s), rgba(0, 0, 0, 0.25f), 26 * s);
  f.dl->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + len, base), rgba(0.85f, 0.18f, 0.15f, 1), 26 * s);
  f.dl->AddRectFilled(ImVec2(x0, base - tall * 0.3f), ImVec2(x0 + len, base - tall * 0.18f), rgba(1, 1, 1, 0.9f));
  for (int i = 0; i < 5; ++i) {
    const float wx = x0 + 24 * s + i * 80 * s;
    f.dl->AddRectFilled(ImVec2(wx, y0 + 22 * s), ImVec2(wx + 60 * s, y0 + 82 * s), rgba(0.55f, 0.8f, 0.95f, 1), 8 * s);
  }
  f.dl->AddRectFilled(ImVec2(x0 + len - 70 * s, y0 + 22 * s), ImVec2(x0 + len - 20 * s, base - 12 * s),
                      rgba(0.4f, 0.62f, 0.8f, 1), 6 * s);  // the door
  for (float wx : {x0 + 110 * s, x0 + len - 140 * s}) {
    f.dl->AddCircleFilled(ImVec2(wx, base), 36 * s, rgba(0.1f, 0.1f, 0.12f, 1));
    f.dl->AddCircleFilled(ImVec2(wx, base), 15 * s, rgba(0.7f, 0.7f, 0.72f, 1));
  }
  // The bar, filling over the loader's wait, and what it says above it.
  const float bx = W * 0.25f, bw = W * 0.5f, by = H * 0.84f, bh = 28 * s;
  if (texts.size() > 1) say(fonts_.bold, 30 * s, by - 44 * s, texts[1]->title, rgba(0.12f, 0.2f, 0.45f, 1), 40 * s);
  f.dl->AddRectFilled(ImVec2(bx, by), ImVec2(bx + bw, by + bh), rgba(0, 0, 0, 0.3f), bh / 2);
  if (progress > 0)
    f.dl->AddRectFilled(ImVec2(bx, by), ImVec2(bx + std::max(bh, bw * std::clamp(progress, 0.0f, 1.0f)), by + bh),
                        rgba(0.16f, 0.42f, 0.78f, 1), bh / 2);
  f.dl->AddRect(ImVec2(bx, by), ImVec2(bx + bw, by + bh), rgba(1, 1, 1, 0.7f), bh / 2, 0, 2 * s);
}

void Screens::moveFocus(int mx, int my) {
  if (navigable_.empty()) return;
  auto current = std::find_if(navigable_.begin(), navigable_.end(), [&](const Placed& p) { return p.key == focus_; });
  if (current == navigable_.end()) {
    refocus(false);
    return;  // the first move only shows where the focus is
  }
  if (!mx && !my) return;
  // Only along the screen's own rows (left, right) and columns (up, down):
  // with nothing that way the focus stays, so Up on a single row does nothing.
  const float cx = current->x + current->w / 2, cy = current->y + current->h / 2;
  const Placed* best = nullptr;
  float bestScore = FLT_MAX;
  for (const Placed& p : navigable_) {
    if (p.key == focus_) continue;
    const float dx = p.x + p.w / 2 - cx, dy = p.y + p.h / 2 - cy;
    const float along = mx ? dx * mx : dy * my;
    const float across = mx ? std::abs(dy) : std::abs(dx);
    const float sameLine = mx ? std::max(current->h, p.h) / 2 : 0;
    const float nextLine = mx ? 1 : std::max(current->h, p.h) / 2;
    if (along < nextLine || (mx && across >= sameLine)) continue;
    const float score = along + 2 * across;
    if (score < bestScore) {
      bestScore = score;
      best = &p;
    }
  }
  if (best) focus_ = best->key;
}

void Screens::refocus(bool sameScreen) {
  if (navigable_.empty()) return;
  if (sameScreen && focus_) {
    const float cx = focusPlace_.x + focusPlace_.w / 2, cy = focusPlace_.y + focusPlace_.h / 2;
    const Placed* best = &navigable_.front();
    float bestDistance = FLT_MAX;
    for (const Placed& p : navigable_) {
      const float d = std::hypot(p.x + p.w / 2 - cx, p.y + p.h / 2 - cy);
      if (d < bestDistance) {
        bestDistance = d;
        best = &p;
      }
    }
    focus_ = best->key;
    return;
  }
  focus_ = navigable_.front().key;
  for (const Placed& p : navigable_)
    if (p.level) focus_ = p.key;  // the last open level is the one to play next
}

namespace {

// What hides the view: the last full screen, else the first backdrop (behind everything).
const UiPart* coverOf(const std::vector<UiPart>& parts) {
  const UiPart* cover = nullptr;
  for (const UiPart& p : parts) {
    if (p.kind == UiPart::Kind::FullScreen) cover = &p;
    if (p.kind == UiPart::Kind::Backdrop && !cover) cover = &p;
  }
  return cover;
}

}  // namespace

std::optional<Color> Screens::coverColor(const Engine& engine) {
  const std::vector<UiPart> parts = layoutScreen(engine, BusVehicle::current() != nullptr);
  if (const UiPart* cover = coverOf(parts)) return cover->color;
  return std::nullopt;
}

float screenScale(float width, float height) { return std::min(width / kDesignWidth, height / kDesignHeight); }

void Screens::draw(const Engine& engine, PlayerInput* player, const NavRequest& nav, bool cleared,
                   const ScreenNotes* notes, const Minimap* map) {
  for (const auto& [dx, dy] : nav.moves) moveFocus(dx, dy);
  // A press of the focused button counts if it is still on screen this frame
  // (and was among the keys' buttons the last: not under a loading screen).
  const bool focusShown =
      std::any_of(navigable_.begin(), navigable_.end(), [&](const Placed& p) { return p.key == focus_; });
  if (nav.back && player) player->requestBack();
  if (nav.press && player && focus_ && focusShown) {
    engine.forEachObject([&](GameObject& o) {
      if (keyOf(o) != focus_ || !o.activeInHierarchy()) return;
      if (Ref<Button> b = o.GetComponent<Button>(); b.live() && b->interactable()) player->queueClick(b);
    });
  }

  shownNow_.clear();
  hudSpeed_.clear();
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  Frame f{nullptr, display.x, display.y, screenScale(display.x, display.y), player, {}};
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(display);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::Begin("##screen", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav |
                   ImGuiWindowFlags_NoScrollWithMouse);
  f.dl = ImGui::GetWindowDrawList();
  const float s = f.s, W = f.w, H = f.h;

  BusVehicle* bus = BusVehicle::current();
  const bool inLevel = bus && bus->gameObject().activeInHierarchy();
  const bool busScene = bus != nullptr;
  std::vector<UiPart> parts = layoutScreen(engine, busScene, notes ? &notes->labelText : nullptr);
  if (notes)
    for (UiPart& p : parts)
      if (auto it = notes->extraLines.find(p.owner); it != notes->extraLines.end())
        p.results = it->second;

  // In a level the timer shows only while it runs: not under the instructions,
  // the start countdown or a panel (where it reads 0 0 : 0 0 or counts on
  // under a result); praise and prompts go under a panel.
  if (busScene) {
    bool panelUp = false, screenUp = false;
    for (const UiPart& p : parts) {
      panelUp = panelUp || p.kind == UiPart::Kind::Panel;
      screenUp = screenUp || p.kind == UiPart::Kind::Panel || p.kind == UiPart::Kind::Picture ||
                 ((p.kind == UiPart::Kind::Banner || p.kind == UiPart::Kind::Overlay) && !p.buttons.empty());
    }
    std::erase_if(parts, [&](const UiPart& p) {
      return (p.kind == UiPart::Kind::Timer && screenUp) ||
             (panelUp && (p.kind == UiPart::Kind::Notice || p.kind == UiPart::Kind::Prompt));
    });
  }

  // Screens stack in scene order: a later one lies over an earlier one of its
  // kind; panels lie over banners and frames, a full screen over everything.
  const UiPart* topPanel = nullptr;
  const UiPart* topOther = nullptr;  // the last banner or frame with buttons
  bool covered = false;              // a full screen (loading) hides and blocks the rest
  bool pauseButton = false;
  for (const UiPart& p : parts) {
    if (p.kind == UiPart::Kind::Panel) topPanel = &p;
    if ((p.kind == UiPart::Kind::Banner || p.kind == UiPart::Kind::Overlay) && !p.buttons.empty()) topOther = &p;
    if (p.kind == UiPart::Kind::FullScreen) covered = true;
    if (p.kind == UiPart::Kind::PauseButton) pauseButton = true;
  }
  const UiPart* keyScreen = covered ? nullptr : topPanel ? topPanel : topOther;
  // Which buttons the arrows move through: the top screen's; with no screen up,
  // in the menu every button, while driving none (the arrows steer).
  auto navigableNow = [&](const UiPart& p) {
    if (covered) return false;
    if (keyScreen) return &p == keyScreen;
    return !busScene;
  };
  // The mouse reaches everything but what a panel or a full screen covers.
  auto liveFor = [&](const UiPart& p) { return !covered && (!topPanel || &p == topPanel); };
  if (player) {
    std::vector<Ref<Button>> top;
    if (keyScreen)
      for (const UiButton& b : keyScreen->buttons) top.push_back(refOf(*b.button));
    player->setScreenButtons(std::move(top));
  }

  drawn_.clear();
  f.drawn = &drawn_;
  // Every text is drawn through here, inside the box set on the frame.
  auto text = [&](ImFont* font, float size, float x, float y, const std::string& t, ImU32 col, float wrap = 0) {
    f.dl->AddText(font, size, ImVec2(x, y), col, t.c_str(), nullptr, wrap);
    const ImVec2 ink = font->CalcTextSizeA(size, FLT_MAX, wrap, t.c_str());
    if (!t.empty()) drawn_.push_back({t, {x, y, ink.x, ink.y}, f.box, f.part, f.onPanel, f.notice});
  };
  auto within = [&](float x, float y, float w, float h, const UiPart* p = nullptr) {
    f.box = {x, y, w, h};
    if (p) f.part = p->owner ? keyOf(*p->owner) : 0;
    f.notice = p && (p->kind == UiPart::Kind::Notice || p->kind == UiPart::Kind::Banner ||
                     p->kind == UiPart::Kind::Prompt);
  };
  auto centred = [&](ImFont* font, float size, float cx, float y, const std::string& t, ImU32 col, float wrap = 0) {
    const ImVec2 sz = font->CalcTextSizeA(size, FLT_MAX, wrap, t.c_str());
    text(font, size, cx - sz.x / 2, y, t, col, wrap);
    return sz;
  };
  auto plate = [&](float x, float y, float w, float h, const Color& c) {
    f.dl->AddRectFilled(ImVec2(x, y), ImVec2(x + w, y + h), rgba(c), 14 * s);
  };

  // A full-screen fill is the software renderer's dearest draw: the one the
  // frame was cleared with is left out, and under a full screen nothing else
  // is drawn but its own text.
  const UiPart* cover = cleared ? coverOf(parts) : nullptr;
  auto fullScreenText = [&](const UiPart& p) {
    float y = H * 0.42f;
    within(0, 0, W, H, &p);
    y += centred(fonts_.huge, fitSize(fonts_.huge, 64 * s, p.title, W - 80 * s, H * 0.3f), W / 2, y, p.title,
                 rgba(1, 1, 1, 1)).y + 20 * s;
    for (const std::string& l : p.lines)
      y += centred(fonts_.text, fitSize(fonts_.text, 28 * s, l, W - 80 * s, H * 0.1f), W / 2, y, l,
                   rgba(1, 1, 1, 0.9f)).y + 8 * s;
  };
  const bool hidden = cover && cover->kind == UiPart::Kind::FullScreen;
  if (hidden) {
    fullScreenText(*cover);
    parts.clear();  // what lies under it, the HUD too
  }

  // 1. Backdrops behind everything.
  for (const UiPart& p : parts)
    if (p.kind == UiPart::Kind::Backdrop && &p != cover)
      f.dl->AddRectFilled(ImVec2(0, 0), ImVec2(W, H), rgba(p.color));

  // 2. The HUD (on the loader: its title, its picture and its bar).
  const bool splash = notes && notes->loading && !hidden;
  std::vector<const UiPart*> splashTexts;
  float noticeY = 96 * s, promptY = H * 0.60f, counterY = 20 * s;
  std::vector<const UiPart*> actions, bars, cash;
  for (const UiPart& p : parts) {
    switch (p.kind) {
      case UiPart::Kind::Timer: {
        const float size = 46 * s;
        const ImVec2 sz = fonts_.huge->CalcTextSizeA(size, FLT_MAX, 0, p.title.c_str());
        plate(W / 2 - sz.x / 2 - 22 * s, 12 * s, sz.x + 44 * s, sz.y + 16 * s, Color{0, 0, 0, 0.55f});
        within(W / 2 - sz.x / 2 - 22 * s, 12 * s, sz.x + 44 * s, sz.y + 16 * s, &p);
        text(fonts_.huge, size, W / 2 - sz.x / 2, 20 * s, p.title, rgba(1, 1, 1, 1));
        break;
      }
      case UiPart::Kind::Counter: {
        const float size = 34 * s;
        const std::string line = p.caption.empty() ? p.title : p.caption + "  " + p.title;
        const ImVec2 sz = fonts_.bold->CalcTextSizeA(size, FLT_MAX, 0, line.c_str());
        plate(16 * s, counterY - 2 * s, sz.x + 80 * s, 52 * s, Color{0, 0, 0, 0.5f});
        within(16 * s, counterY - 2 * s, sz.x + 80 * s, 52 * s, &p);
        f.dl->AddCircleFilled(ImVec2(44 * s, counterY + 24 * s), 18 * s, rgba(1, 0.8f, 0.15f, 1));
        f.dl->AddCircle(ImVec2(44 * s, counterY + 24 * s), 18 * s, rgba(0.6f, 0.4f, 0, 1), 0, 3 * s);
        text(fonts_.bold, size, 72 * s, counterY + 24 * s - sz.y / 2, line, rgba(1, 1, 1, 1));
        counterY += 60 * s;
        break;
      }
      case UiPart::Kind::Notice: {
        const float size = fitSize(fonts_.bold, 28 * s, p.title, W - 140 * s, 48 * s);
        const ImVec2 sz = fonts_.bold->CalcTextSizeA(size, FLT_MAX, 0, p.title.c_str());
        const float w = sz.x + 90 * s, x = W / 2 - w / 2;
        plate(x, noticeY, w, 56 * s, Color{0, 0, 0, 0.6f});
        within(x, noticeY, w, 56 * s, &p);
        f.dl->AddRectFilled(ImVec2(x + 14 * s, noticeY + 12 * s), ImVec2(x + 46 * s, noticeY + 44 * s), rgba(p.color),
                            6 * s);
        text(fonts_.bold, size, x + 62 * s, noticeY + 28 * s - sz.y / 2, p.title, rgba(1, 1, 1, 1));
        noticeY += 66 * s;
        break;
      }
      case UiPart::Kind::Prompt: {
        if (splash) {  // the loader lays out its own texts
          splashTexts.push_back(&p);
          break;
        }
        const float size = 30 * s, wrap = 900 * s;
        const ImVec2 sz = fonts_.bold->CalcTextSizeA(size, FLT_MAX, wrap, p.title.c_str());
        plate(W / 2 - sz.x / 2 - 24 * s, promptY, sz.x + 48 * s, sz.y + 24 * s, Color{0.05f, 0.05f, 0.08f, 0.7f});
        within(W / 2 - sz.x / 2 - 24 * s, promptY, sz.x + 48 * s, sz.y + 24 * s, &p);
        text(fonts_.bold, size, W / 2 - sz.x / 2, promptY + 12 * s, p.title, rgba(1, 0.95f, 0.6f, 1), wrap);
        promptY += sz.y + 36 * s;
        break;
      }
      case UiPart::Kind::PauseButton: {
        f.collect = navigableNow(p);
        within(0, 0, 0, 0, &p);
        drawButton(f, p.buttons[0], W - 24 * s - 150 * s, 16 * s, 150 * s, 58 * s, liveFor(p));
        break;
      }
      case UiPart::Kind::ActionButton:
        actions.push_back(&p);
        break;
      case UiPart::Kind::ButtonBar:
        bars.push_back(&p);
        break;
      case UiPart::Kind::Cash:
        cash.push_back(&p);
        break;
      default:
        break;
    }
  }
  // The level's map at the top right, under the pause button.
  if (map && inLevel && !hidden) map->draw(*f.dl, W - 24 * s - 210 * s, 90 * s, 210 * s, s);
  if (splash) drawSplash(f, splashTexts, *notes->loading);
  // Who has boarded and who waits, at the top left while a stop runs.
  if (notes && !notes->stopCount.empty() && inLevel && !hidden) {
    const float size = fitSize(fonts_.bold, 30 * s, notes->stopCount, W / 2, 44 * s);
    const ImVec2 sz = fonts_.bold->CalcTextSizeA(size, FLT_MAX, 0, notes->stopCount.c_str());
    const float x = 16 * s, y = counterY - 2 * s, w = sz.x + 80 * s, h = 52 * s;
    plate(x, y, w, h, Color{0, 0, 0, 0.55f});
    f.part = kStopCountPart;
    within(x, y, w, h);
    // A figure: head and shoulders.
    const ImU32 figure = rgba(0.55f, 0.85f, 1, 1);
    f.dl->AddCircleFilled(ImVec2(x + 28 * s, y + 17 * s), 8 * s, figure);
    f.dl->AddRectFilled(ImVec2(x + 16 * s, y + 28 * s), ImVec2(x + 40 * s, y + 44 * s), figure, 8 * s);
    text(fonts_.bold, size, x + 56 * s, y + h / 2 - sz.y / 2, notes->stopCount, rgba(1, 1, 1, 1));
    counterY += 60 * s;
  }
  // Action buttons (the door) large at the bottom centre; button bars at the bottom right.
  {
    const float bw = 270 * s, bh = 76 * s, gap = 20 * s;
    float x = W / 2 - (actions.size() * bw + (actions.size() ? actions.size() - 1 : 0) * gap) / 2;
    for (const UiPart* p : actions) {
      f.collect = navigableNow(*p);
      within(0, 0, 0, 0, p);
      drawButton(f, p->buttons[0], x, H - 24 * s - bh, bw, bh, liveFor(*p));
      x += bw + gap;
    }
    float y = H - 24 * s - 64 * s;
    for (const UiPart* p : bars) {
      f.collect = navigableNow(*p);
      within(0, 0, 0, 0, p);
      const float w = 140 * s, h = 64 * s;
      float bx = W - 24 * s - p->buttons.size() * (w + 12 * s) + 12 * s;
      for (const UiButton& b : p->buttons) {
        drawButton(f, b, bx, y, w, h, liveFor(*p));
        bx += w + 12 * s;
      }
      y -= h + 12 * s;
    }
  }
  // Speed, engine light and radio at the bottom left.
  if (inLevel && !hidden) {
    const float kmh = std::abs(bus->forwardSpeed()) * 3.6f;
    char speed[16];
    std::snprintf(speed, sizeof speed, "%d", static_cast<int>(std::lround(kmh)));
    hudSpeed_ = speed;
    const float x = 24 * s, y = H - 24 * s - 96 * s;
    plate(x, y, 250 * s, 96 * s, Color{0, 0, 0, 0.55f});
    f.part = kDashboardPart;
    within(x, y, 250 * s, 96 * s);
    const ImVec2 sz = fonts_.huge->CalcTextSizeA(58 * s, FLT_MAX, 0, speed);
    text(fonts_.huge, 58 * s, x + 118 * s - sz.x, y + 48 * s - sz.y / 2, speed, rgba(1, 1, 1, 1));
    text(fonts_.text, 22 * s, x + 126 * s, y + 50 * s, "km/h", rgba(0.85f, 0.85f, 0.85f, 1));
    const bool on = bus->engineRunning();
    const ImVec2 lamp(x + 218 * s, y + 30 * s);
    f.dl->AddCircleFilled(lamp, 14 * s, on ? rgba(0.2f, 0.95f, 0.35f, 1) : rgba(0.45f, 0.12f, 0.1f, 1));
    f.dl->AddCircle(lamp, 14 * s, rgba(1, 1, 1, 0.5f), 0, 2 * s);
    centred(fonts_.text, 16 * s, lamp.x, lamp.y + 18 * s, on ? "ENGINE" : "OFF", rgba(0.9f, 0.9f, 0.9f, 1));
    float ry = y - 40 * s;
    for (const std::string& t : playingTitles(engine)) {
      const std::string line = "\xE2\x99\xAA " + t;  // a note before the station
      const ImVec2 tz = fonts_.text->CalcTextSizeA(24 * s, FLT_MAX, 0, line.c_str());
      plate(x, ry, tz.x + 28 * s, 34 * s, Color{0, 0, 0, 0.5f});
      within(x, ry, tz.x + 28 * s, 34 * s);
      text(fonts_.text, 24 * s, x + 14 * s, ry + 17 * s - tz.y / 2, line, rgba(1, 1, 1, 1));
      ry -= 42 * s;
    }
  }

  // 3. Pictures (the countdown) large in the centre, then fades over the view.
  for (const UiPart& p : parts) {
    if (p.kind == UiPart::Kind::Picture) {
      const float side = 300 * s;
      const float x = W / 2 - side / 2, y = H / 2 - side / 2;
      if (p.color.a > 0.99f)
        dropShadow(f.dl, x, y, side, side, 6 * s, 8 * s, 40 * s, rgba(0, 0, 0, 0.35f));
      else
        f.dl->AddRectFilled(ImVec2(x + 6 * s, y + 8 * s), ImVec2(x + side + 6 * s, y + side + 8 * s),
                            rgba(0, 0, 0, 0.35f), 40 * s);
      f.dl->AddRectFilled(ImVec2(x, y), ImVec2(x + side, y + side), rgba(p.color), 40 * s);
      const float size = fitSize(fonts_.huge, p.caption.size() > 2 ? 110 * s : 200 * s, p.caption, side * 0.9f, side * 0.9f);
      within(x, y, side, side, &p);
      f.onPanel = true;  // the countdown stands over everything while it counts
      const ImVec2 sz = fonts_.huge->CalcTextSizeA(size, FLT_MAX, 0, p.caption.c_str());
      text(fonts_.huge, size, W / 2 - sz.x / 2, H / 2 - sz.y / 2, p.caption, rgba(1, 1, 1, 1));
      f.onPanel = false;
    } else if (p.kind == UiPart::Kind::Fade) {
      f.dl->AddRectFilled(ImVec2(0, 0), ImVec2(W, H), rgba(p.color));
    }
  }

  // 4. Frames round the view (a showroom): the title at the top, its other
  // labels (a price) large below it, the buttons in rows along the bottom.
  float overlayBottom = 0;
  const float cashRoom = cash.empty() ? 0 : 200 * s;  // the cash plate's corner
  for (const UiPart& p : parts) {
    if (p.kind != UiPart::Kind::Overlay) continue;
    float y = 24 * s;
    auto tag = [&](ImFont* font, float preferred, const std::string& t, ImU32 col) {
      const float size = fitSize(font, preferred, t, W - 2 * cashRoom - 56 * s, H * 0.12f);
      const ImVec2 sz = font->CalcTextSizeA(size, FLT_MAX, 0, t.c_str());
      plate(W / 2 - sz.x / 2 - 28 * s, y, sz.x + 56 * s, sz.y + 20 * s, Color{0.06f, 0.07f, 0.1f, 0.8f});
      within(W / 2 - sz.x / 2 - 28 * s, y, sz.x + 56 * s, sz.y + 20 * s, &p);
      text(font, size, W / 2 - sz.x / 2, y + 10 * s, t, col);
      y += sz.y + 32 * s;
      overlayBottom = std::max(overlayBottom, y);
    };
    if (!p.title.empty()) tag(fonts_.bold, 44 * s, p.title, rgba(1, 0.9f, 0.35f, 1));
    for (const std::string& l : p.lines) tag(fonts_.huge, 48 * s, l, rgba(1, 1, 1, 1));
    f.collect = navigableNow(p);
    const float bw = 220 * s, bh = 70 * s, gap = 18 * s;
    const size_t perRow = 5, rows = (p.buttons.size() + perRow - 1) / perRow;
    for (size_t i = 0; i < p.buttons.size(); ++i) {
      const size_t r = i / perRow, c = i % perRow;
      const size_t inRow = std::min(perRow, p.buttons.size() - r * perRow);
      const float rw = inRow * (bw + gap) - gap;
      const float by = H - 28 * s - (rows - r) * (bh + gap) + gap;
      drawButton(f, p.buttons[i], W / 2 - rw / 2 + c * (bw + gap), by, bw, bh, liveFor(p));
    }
  }

  // A bus's card (its name and bars) stands at the left of a showroom's
  // frame, and only while one is open: the bus stays on its turntable after
  // the showroom is left.
  // A notice over the showroom ("Not enough cash") hides the card for as long
  // as it stands, so that it covers no text.
  const bool framed = std::any_of(parts.begin(), parts.end(), [](const UiPart& p) {
    return p.kind == UiPart::Kind::Overlay;
  }) && std::none_of(parts.begin(), parts.end(), [](const UiPart& p) { return p.kind == UiPart::Kind::Banner; });
  for (const UiPart& p : parts) {
    if (p.kind != UiPart::Kind::Card || !framed) continue;
    const float w = 330 * s, row = 62 * s, x = 36 * s;
    const float h = 76 * s + row * static_cast<float>(p.meters.size()) + 12 * s;
    const float y = H / 2 - h / 2 - 30 * s;
    plate(x, y, w, h, Color{0.06f, 0.07f, 0.1f, 0.82f});
    within(x, y, w, h, &p);
    const float inner = w - 44 * s;
    text(fonts_.bold, fitSize(fonts_.bold, 34 * s, p.title, inner, 50 * s), x + 22 * s, y + 18 * s, p.title,
         rgba(1, 0.9f, 0.35f, 1));
    float ry = y + 76 * s;
    for (const UiMeter& m : p.meters) {
      text(fonts_.text, fitSize(fonts_.text, 22 * s, m.caption, inner, 28 * s), x + 22 * s, ry, m.caption,
           rgba(1, 1, 1, 0.92f));
      const float bx = x + 22 * s, by = ry + 30 * s, bw = w - 44 * s, bh = 14 * s;
      f.dl->AddRectFilled(ImVec2(bx, by), ImVec2(bx + bw, by + bh), rgba(1, 1, 1, 0.14f), bh / 2);
      if (m.fill > 0)
        f.dl->AddRectFilled(ImVec2(bx, by), ImVec2(bx + bw * m.fill, by + bh), rgba(0.35f, 0.8f, 0.3f, 1), bh / 2);
      ry += row;
    }
  }

  // 5. Banners (notices with a button), then panels, the cash, and full
  // screens (loading) over everything.
  // Banners stand below the frame's labels and the HUD's notices, never on them.
  float bannerY = std::max({H * 0.22f, overlayBottom, noticeY + 10 * s});
  for (const UiPart& p : parts) {
    if (p.kind == UiPart::Kind::Banner) {
      const float w = 820 * s, wrap = w - 60 * s, size = 30 * s;
      const std::string& t = p.title;
      const ImVec2 sz = fonts_.bold->CalcTextSizeA(size, FLT_MAX, wrap, t.c_str());
      const float bh = p.buttons.empty() ? 0 : 66 * s;
      const float h = sz.y + 48 * s + (bh ? bh + 20 * s : 0);
      const float x = W / 2 - w / 2;
      plate(x, bannerY, w, h, Color{p.color.r, p.color.g, p.color.b, std::max(p.color.a, 0.85f)});
      within(x, bannerY, w, h, &p);
      centred(fonts_.bold, size, W / 2, bannerY + 24 * s, t, rgba(1, 1, 1, 1), wrap);
      if (!p.buttons.empty()) {
        f.collect = navigableNow(p);
        drawButton(f, p.buttons[0], W / 2 - 120 * s, bannerY + sz.y + 44 * s, 240 * s, bh, liveFor(p));
      }
      bannerY += h + 20 * s;
    }
  }
  bool overPanel = false;
  for (const UiPart& p : parts) {
    if (p.kind != UiPart::Kind::Panel) continue;
    // What lies under the top panel dims where it could be taken for live: a
    // level's view (the game stands still) or another panel. Not the menu's
    // backdrop under a single panel: a full-screen blend costs the software
    // renderer a quarter of a frame.
    if (&p == topPanel && (busScene || overPanel))
      f.dl->AddRectFilled(ImVec2(0, 0), ImVec2(W, H), rgba(0, 0, 0, 0.45f));
    std::vector<const UiButton*> grid, row;
    for (const UiButton& b : p.buttons) (b.numbered ? grid : row).push_back(&b);
    if (grid.size() < 4) {  // a few numbers are ordinary buttons
      row.insert(row.begin(), grid.begin(), grid.end());
      grid.clear();
    }
    const float cell = 92 * s, cellGap = 16 * s, bw = 250 * s, bh = 70 * s, gap = 18 * s, wrap = 760 * s;
    const size_t perRow = 5, rowMax = 3;
    const size_t gridRows = (grid.size() + perRow - 1) / perRow;
    const size_t rowRows = (row.size() + rowMax - 1) / rowMax;
    const float titleSize = 44 * s, lineSize = 28 * s;
    const ImVec2 tsz = fonts_.bold->CalcTextSizeA(titleSize, FLT_MAX, wrap, p.title.c_str());
    float linesH = 0;
    for (const std::string& l : p.lines) linesH += fonts_.text->CalcTextSizeA(lineSize, FLT_MAX, wrap, l.c_str()).y + 8 * s;
    for (const std::string& l : p.results) linesH += fonts_.bold->CalcTextSizeA(lineSize, FLT_MAX, wrap, l.c_str()).y + 8 * s;
    if (!p.results.empty()) linesH += 12 * s;
    const float gridW = grid.empty() ? 0 : std::min(grid.size(), perRow) * (cell + cellGap) - cellGap;
    const float rowW = row.empty() ? 0 : std::min(row.size(), rowMax) * (bw + gap) - gap;
    const float w = std::max({tsz.x, gridW, rowW, 420 * s}) + 80 * s;
    const float h = 36 * s + tsz.y + 20 * s + linesH + gridRows * (cell + cellGap) + (gridRows ? 10 * s : 0) +
                    rowRows * (bh + gap) + 24 * s;
    const float x = W / 2 - w / 2;
    float y = std::max(H / 2 - h / 2, 8 * s);
    // Opaque over another panel: a dialog must not show that one's text through it.
    shadowedPanel(f.dl, x, y, w, h, 8 * s, 10 * s, 24 * s, 0.35f,
                  Color{p.color.r, p.color.g, p.color.b, overPanel ? 1.0f : std::max(p.color.a, 0.92f)});
    overPanel = true;
    within(x, y, w, h, &p);
    f.onPanel = true;
    f.dl->AddRect(ImVec2(x, y), ImVec2(x + w, y + h), rgba(1, 1, 1, 0.2f), 24 * s, 0, 2 * s);
    y += 36 * s;
    y += centred(fonts_.bold, titleSize, W / 2, y, p.title, rgba(1, 0.9f, 0.35f, 1), wrap).y + 20 * s;
    for (const std::string& l : p.lines)
      y += centred(fonts_.text, lineSize, W / 2, y, l, rgba(1, 1, 1, 0.92f), wrap).y + 8 * s;
    // The level's result in the cash's green, below the panel's own lines.
    if (!p.results.empty()) y += 4 * s;
    for (const std::string& l : p.results)
      y += centred(fonts_.bold, lineSize, W / 2, y, l, rgba(0.55f, 1, 0.55f, 1), wrap).y + 8 * s;
    if (!p.results.empty()) y += 8 * s;
    f.collect = navigableNow(p);
    f.grid = true;
    // Open levels below the highest open one have been won (a level opens
    // the next only when it is won): they carry a tick.
    size_t highestOpen = grid.size();
    for (size_t i = 0; i < grid.size(); ++i)
      if (grid[i]->button->interactable()) highestOpen = i;
    for (size_t i = 0; i < grid.size(); ++i) {
      const size_t r = i / perRow, c = i % perRow;
      const size_t inRow = std::min(perRow, grid.size() - r * perRow);
      const float rw = inRow * (cell + cellGap) - cellGap;
      const float bx = W / 2 - rw / 2 + c * (cell + cellGap), by = y + r * (cell + cellGap);
      drawButton(f, *grid[i], bx, by, cell, cell, liveFor(p));
      if (highestOpen < grid.size() && i < highestOpen && grid[i]->button->interactable()) {
        const ImVec2 badge(bx + cell - 14 * s, by + 14 * s);
        f.dl->AddCircleFilled(badge, 15 * s, rgba(0.15f, 0.75f, 0.3f, 1));
        f.dl->AddPolyline(std::array<ImVec2, 3>{ImVec2(badge.x - 7 * s, badge.y), ImVec2(badge.x - 2 * s, badge.y + 6 * s),
                                                ImVec2(badge.x + 8 * s, badge.y - 6 * s)}
                              .data(),
                          3, rgba(1, 1, 1, 1), 0, 3.5f * s);
      }
    }
    f.grid = false;
    y += gridRows * (cell + cellGap) + (gridRows ? 10 * s : 0);
    for (size_t i = 0; i < row.size(); ++i) {
      const size_t r = i / rowMax, c = i % rowMax;
      const size_t inRow = std::min(rowMax, row.size() - r * rowMax);
      const float rw = inRow * (bw + gap) - gap;
      drawButton(f, *row[i], W / 2 - rw / 2 + c * (bw + gap), y + r * (bh + gap), bw, bh, liveFor(p));
    }
  }
  // The cash at the top right (under the pause button), never dimmed.
  f.onPanel = false;
  float cashY = (pauseButton ? 86 : 16) * s;
  for (const UiPart* p : cash) {
    const float size = 34 * s;
    const ImVec2 sz = fonts_.bold->CalcTextSizeA(size, FLT_MAX, 0, p->title.c_str());
    const float w = sz.x + 40 * s, h = 56 * s, x = W - 24 * s - w;
    plate(x, cashY, w, h, Color{0.05f, 0.3f, 0.12f, 0.9f});
    within(x, cashY, w, h, p);
    f.dl->AddRect(ImVec2(x, cashY), ImVec2(x + w, cashY + h), rgba(0.4f, 1, 0.5f, 0.6f), 14 * s, 0, 2 * s);
    text(fonts_.bold, size, x + 20 * s, cashY + h / 2 - sz.y / 2, p->title, rgba(0.75f, 1, 0.75f, 1));
    cashY += h + 10 * s;
  }
  for (const UiPart& p : parts) {
    if (p.kind != UiPart::Kind::FullScreen) continue;
    f.dl->AddRectFilled(ImVec2(0, 0), ImVec2(W, H), rgba(p.color));
    f.onPanel = true;
    fullScreenText(p);
  }
  ImGui::End();
  ImGui::PopStyleVar(2);
  navigable_ = std::move(f.navigable);
  shown_.swap(shownNow_);
  taps_.clear();
  driving_ = !hudSpeed_.empty() && navigable_.empty();
  const uint64_t screen = keyScreen && keyScreen->owner ? keyOf(*keyScreen->owner) : 0;
  const bool sameScreen = screen == keyScreen_;
  keyScreen_ = screen;
  auto focused = [&] {
    return std::find_if(navigable_.begin(), navigable_.end(), [&](const Placed& p) { return p.key == focus_; });
  };
  // A new screen starts at its own first choice even when a button of the
  // last one is still drawn; a button gone from this one hands on to its neighbour.
  if (!sameScreen || focused() == navigable_.end()) refocus(sameScreen);
  if (focused() != navigable_.end()) focusPlace_ = *focused();
}

}  // namespace bg::window
