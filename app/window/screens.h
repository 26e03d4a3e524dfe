#pragma once
// Draws the scene's UI as a game's screens (see screen_layout.h for what each
// object becomes) and the HUD of a level: speed, engine light and what the
// radio plays. Buttons have hover, pressed, disabled (locked) and focused
// looks; a click, or Enter on the focused button, is queued for the next
// input step. Sizes are for 1280x720 and scale with the window.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "controls.h"
#include "level_report.h"
#include "minimap.h"
#include "imgui_layer.h"
#include "player_input.h"
#include "screen_layout.h"

namespace bg::window {

// A text as the last frame drew it: its ink and the box it belongs in (a
// button, a plate, a panel), for the checks that every text fits.
struct DrawnText {
  struct Box {
    float x = 0, y = 0, w = 0, h = 0;
  };
  std::string text;
  Box ink, box;
  uint64_t part = 0;     // the screen part it belongs to
  bool onPanel = false;  // on a panel or full screen, which lies over the rest
  bool notice = false;   // a notice or prompt over the view, which must cover no other text
};

// The screens' scale on a display of this size in points: they are laid out
// for 1280x720 and scale with the smaller ratio.
float screenScale(float width, float height);

class Screens {
 public:
  explicit Screens(const UiFonts& fonts) : fonts_(fonts) {}
  // Call between ImGui::NewFrame and ImGui::Render. `player` null: clicks and
  // focus presses are ignored (a scripted session). `cleared`: the frame was
  // cleared with coverColor's colour instead of drawing the 3D view.
  // `notes`: what the game's state adds to the scene's own texts (may be null).
  // `map`: the level's map for the corner (may be null).
  void draw(const Engine& engine, PlayerInput* player, const NavRequest& nav, bool cleared,
            const ScreenNotes* notes = nullptr, const Minimap* map = nullptr);
  // Whether the last frame showed a screen whose buttons the arrows move through.
  bool navigating() const { return !navigable_.empty(); }
  // The colour of the opaque screen that now hides the whole 3D view (a
  // splash picture, a loading screen), if one does: the frame can then be
  // cleared with it instead of drawing a view nobody sees.
  static std::optional<Color> coverColor(const Engine& engine);
  // Every text of the last frame, in drawing order.
  const std::vector<DrawnText>& drawnText() const { return drawn_; }

  // A button as the last frame drew it, in screen points (ImGui's display).
  struct Shown {
    std::string caption;
    float x, y, w, h;
    bool enabled;
  };
  // Every button the last frame drew, in drawing order.
  const std::vector<Shown>& shownButtons() const { return shown_; }
  // The speed the last frame's HUD showed ("31"), or "" without a HUD.
  const std::string& hudSpeed() const { return hudSpeed_; }
  // Whether the last frame showed a level with its HUD and no screen with
  // buttons over it: the bus is the player's to drive.
  bool driving() const { return driving_; }
  // Touches that landed this frame at these points, besides the one that is
  // the mouse: each presses the live button it falls on, as a click would.
  void setTaps(std::vector<std::pair<float, float>> taps) { taps_ = std::move(taps); }

 private:
  struct Placed {
    uint64_t key;
    float x, y, w, h;
    bool level = false;  // an open button of a level grid
  };
  struct Frame;
  void drawButton(Frame& f, const UiButton& b, float x, float y, float w, float h, bool live);
  void moveFocus(int dx, int dy);
  // The loader: its title large, a picture of a bus and a bar that fills as it waits.
  void drawSplash(Frame& f, const std::vector<const UiPart*>& texts, float progress);
  // Where the focus goes when the focused button is no longer on screen: on
  // the same screen, the button nearest the one that went (a "Buy" that
  // became "Select"); on a new screen its highest open level, else its first button.
  void refocus(bool sameScreen);

  const UiFonts& fonts_;
  std::vector<Placed> navigable_;  // last frame's, in drawing order
  std::vector<Shown> shown_, shownNow_;
  std::string hudSpeed_;
  bool driving_ = false;
  std::vector<std::pair<float, float>> taps_;
  uint64_t focus_ = 0;
  std::vector<DrawnText> drawn_;
  Placed focusPlace_{};          // where the focused button was last drawn
  uint64_t keyScreen_ = 0;       // the screen whose buttons the arrows move through (0: none)
};

}  // namespace bg::window
