/*
 * Rebuilds the scene's UI as ImGui windows on each call. A walk from the scene roots first sorts
 * the active objects into a flat list of panels, then each panel with something to show is placed,
 * opened as a window and filled with its items. Clicks are not acted on here but queued on the
 * player input. Only the window sizes outlive a call, because stacking needs a size before the
 * window is laid out.
 */
#include "ui_panels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace bg::window {

namespace {

constexpr float kImageSide = 40;  // pixels at scale 1
constexpr float kMargin = 10;

template <class T>
T* enabledComponent(const GameObject& o) {
  // The first enabled component wins, so a disabled one in front does not hide a later one of the
  // same type.
  for (const Ref<T>& r : o.GetComponents<T>())
    if (T* c = r.tryGet(); c && c->enabled()) return c;
  return nullptr;
}

bool carriesUi(const GameObject& o) {
  return enabledComponent<Label>(o) || enabledComponent<Button>(o) || enabledComponent<Image>(o);
}

// Looks at direct children only: a label two levels down makes its own parent the panel, not this
// object.
bool hasUiChild(const GameObject& o) {
  return std::any_of(o.children().begin(), o.children().end(),
                     [](const GameObject* c) { return c->activeInHierarchy() && carriesUi(*c); });
}

// The first Label below `o` (depth first), for a button's caption.
Label* labelBelow(const GameObject& o) {
  // A child's own label comes before those beneath it, and its whole subtree before the next
  // sibling. An inactive child hides everything below it from the search.
  for (const GameObject* c : o.children()) {
    if (!c->activeInHierarchy()) continue;
    if (Label* l = enabledComponent<Label>(*c)) return l;
    if (Label* l = labelBelow(*c)) return l;
  }
  return nullptr;
}

// Borrows its pointers from the scene, so a list of panels must not be kept beyond the draw call
// that built it.
struct Panel {
  const GameObject* owner;
  std::vector<const GameObject*> items;
};

constexpr size_t kNoPanel = static_cast<size_t>(-1);

// Walks the active objects, sorting UI-carrying objects into panels (by index:
// deeper panels grow the list). A button keeps what lies below it (its caption).
void collect(const GameObject& o, size_t panel, std::vector<Panel>& panels) {
  if (!o.activeInHierarchy()) return;
  const bool isRoot = !o.parent().live();
  // Tested before the panel rule and returns without visiting the children; otherwise a button
  // with a label below it would become a panel and its caption would be listed again as an item.
  if (enabledComponent<Button>(o)) {
    if (isRoot)
      panels.push_back({&o, {}});  // a button of its own, drawn as the window's content
    else if (panel != kNoPanel)
      panels[panel].items.push_back(&o);
    return;
  }
  // A panel nested in another opens a window of its own and is not listed among the outer panel's
  // items.
  if (hasUiChild(o) || (isRoot && carriesUi(o))) {
    panels.push_back({&o, {}});
    const size_t mine = panels.size() - 1;
    for (const GameObject* c : o.children()) collect(*c, mine, panels);
    return;
  }
  if (carriesUi(o) && panel != kNoPanel) panels[panel].items.push_back(&o);
  for (const GameObject* c : o.children()) collect(*c, panel, panels);
}

ImVec4 toImGui(const Color& c) { return ImVec4(c.r, c.g, c.b, c.a); }

ImVec4 spriteColor(const Image& image) {
  if (const Sprite* s = image.sprite().tryGet()) return toImGui(s->color);
  return ImVec4(0.5f, 0.5f, 0.5f, 1);
}

// ImGui tells widgets apart by their label and hides what follows the two hash signs. Adding the
// handle, such as ##12.3 for slot 12 and generation 3, lets two objects share a name without
// sharing a click or a window.
std::string idSuffix(const GameObject& o) {
  const Handle h = o.ref().handle();
  return "##" + std::to_string(h.slot) + "." + std::to_string(h.generation);
}

// The slot fills the upper 32 bits and the generation the lower ones, so an object that reuses a
// slot under a new generation does not inherit the old window's size.
uint64_t keyOf(const GameObject& o) {
  const Handle h = o.ref().handle();
  return (static_cast<uint64_t>(h.slot) << 32) | h.generation;
}

void drawButton(const GameObject& o, Button& button, PlayerInput& player) {
  std::string caption = o.name();
  if (const Label* l = enabledComponent<Label>(o))
    caption = l->text();
  else if (const Label* below = labelBelow(o))
    caption = below->text();
  // A label that exists but is empty still ends the search above, so the name steps in here.
  if (caption.empty()) caption = o.name();

  int colours = 0;
  if (const Image* image = enabledComponent<Image>(o)) {
    const ImVec4 c = spriteColor(*image);
    ImGui::PushStyleColor(ImGuiCol_Button, c);
    // The added 0.1 makes even a black button brighten under the pointer, and the cap keeps
    // channels within 1: 0.5 becomes 0.7, while 0.9 would reach 1.18 and stays at 1. Pressed, 0.5
    // darkens to 0.4.
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(std::min(1.0f, c.x * 1.2f + 0.1f),
                                                         std::min(1.0f, c.y * 1.2f + 0.1f),
                                                         std::min(1.0f, c.z * 1.2f + 0.1f), c.w));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(c.x * 0.8f, c.y * 0.8f, c.z * 0.8f, c.w));
    colours = 3;
  }
  ImGui::BeginDisabled(!button.interactable());
  if (ImGui::Button((caption + idSuffix(o)).c_str())) player.queueClick(refOf(button));
  ImGui::EndDisabled();
  // Must match the number pushed, which is zero for a button without an image.
  ImGui::PopStyleColor(colours);
}

void drawItem(const GameObject& o, PlayerInput& player) {
  if (Button* button = enabledComponent<Button>(o)) {
    drawButton(o, *button, player);
    return;
  }
  const Label* label = enabledComponent<Label>(o);
  if (const Image* image = enabledComponent<Image>(o)) {
    const Vec3 s = o.localScale();
    // A mirrored object has a negative scale, which would turn the rectangle inside out; a scale
    // of (-2, 0.5) gives 80 by 20 pixels.
    const ImVec2 size(kImageSide * std::abs(s.x), kImageSide * std::abs(s.y));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y),
                                              ImGui::GetColorU32(spriteColor(*image)));
    // Drawing into the window's draw list does not move the layout cursor, so this reserves the
    // space; without it the next item would cover the rectangle.
    ImGui::Dummy(size);
    if (label && !label->text().empty()) ImGui::SameLine();
  }
  // Drawn unformatted, so a percent sign in the game's text is shown as it is.
  if (label && !label->text().empty()) ImGui::TextUnformatted(label->text().c_str());
}

}  // namespace

void UiPanels::draw(const Engine& engine, PlayerInput& player) {
  std::vector<Panel> panels;
  for (const GameObject* root : engine.roots()) collect(*root, kNoPanel, panels);

  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  ImVec2 cursor(kMargin, kMargin);
  float columnWidth = 0;
  std::unordered_map<uint64_t, ImVec2> sizes;

  for (const Panel& panel : panels) {
    const GameObject& owner = *panel.owner;
    const Label* ownLabel = enabledComponent<Label>(owner);
    const bool ownText = ownLabel && !ownLabel->text().empty();
    Button* ownButton = enabledComponent<Button>(owner);
    // A panel left with only an image or an empty label opens no window and takes no room in the
    // stack.
    if (panel.items.empty() && !ownText && !ownButton) continue;

    const uint64_t key = keyOf(owner);
    const Vec3 p = owner.position();
    if (p.x != 0 || p.y != 0) {
      ImGui::SetNextWindowPos(ImVec2(p.x, p.y), ImGuiCond_Always);
    } else {
      // Stacks by last frame's size; a new window takes one frame to settle.
      const auto last = lastSizes_.find(key);
      const ImVec2 size = last != lastSizes_.end() ? last->second : ImVec2(160, 60);
      // On a screen 720 high, a window of height 120 at y = 600 would end at 720, past the limit
      // of 710, and so starts a new column. One already at the top of a column stays there however
      // tall it is, since moving it on would not help.
      if (cursor.y > kMargin && cursor.y + size.y > screen.y - kMargin) {
        cursor = ImVec2(cursor.x + columnWidth + kMargin, kMargin);
        columnWidth = 0;
      }
      ImGui::SetNextWindowPos(cursor, ImGuiCond_Always);
      cursor.y += size.y + kMargin;
      columnWidth = std::max(columnWidth, size.x);
    }

    int colours = 0;
    if (const Image* background = enabledComponent<Image>(owner)) {
      ImGui::PushStyleColor(ImGuiCol_WindowBg, spriteColor(*background));
      colours = 1;
    }
    // An auto-sized window fits its contents, not its title; keep the name readable.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float titleWidth = ImGui::CalcTextSize(owner.name().c_str()).x + 2 * style.WindowPadding.x;
    ImGui::SetNextWindowSizeConstraints(ImVec2(titleWidth, 0), ImVec2(FLT_MAX, FLT_MAX));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoFocusOnAppearing;
    if (ImGui::Begin((owner.name() + idSuffix(owner)).c_str(), nullptr, flags)) {
      if (ownButton)
        drawButton(owner, *ownButton, player);
      else if (ownText)
        ImGui::TextUnformatted(ownLabel->text().c_str());
      for (const GameObject* item : panel.items) drawItem(*item, player);
    }
    // Read before End, while this window is still the current one. End must follow whatever Begin
    // returned.
    sizes[key] = ImGui::GetWindowSize();
    ImGui::End();
    ImGui::PopStyleColor(colours);
  }
  // Replacing the whole map forgets panels that were not drawn this time.
  lastSizes_ = std::move(sizes);
}

}  // namespace bg::window
