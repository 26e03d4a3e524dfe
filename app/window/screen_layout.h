#pragma once
// Sorts the scene's active UI objects into the parts of a game's screen, by
// their shape alone (never by object name), so any scene's UI can be drawn:
// panels, banners, full screens, button bars, the HUD's labels and buttons,
// pictures, fades and backdrops. content/FORMAT.md gives the rules as a level
// designer reads them.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace bg::window {

struct UiButton {
  Button* button = nullptr;
  const GameObject* object = nullptr;
  std::string caption;
  Color color{0.16f, 0.42f, 0.78f, 1};  // its Image's colour, else the game's blue
  bool numbered = false;                // the caption is a number (a level button)
};

// A bar with its caption ("Top speed"): a child object with a Meter and a Label.
struct UiMeter {
  std::string caption;
  float fill = 0;  // 0 to 1
};

struct UiPart {
  enum class Kind {
    Backdrop,    // a lone opaque picture: fills the screen behind everything
    Fade,        // a lone translucent picture: covers the screen
    Picture,     // a lone captioned picture: large in the centre
    Timer,       // a label in the level timer's form, alone or in a group of labels: top centre
    Counter,     // a lone label that is a number, or a group of labels with one: top left
    Cash,        // a lone label that is a sum of money ("$750"): top right, over every screen
    Prompt,      // any other lone label
    Notice,      // a lone picture with a label
    ActionButton,  // a lone button
    PauseButton,   // a lone button saying "Pause" or "Resume"
    ButtonBar,   // a group of buttons without a picture, in a level
    Banner,      // a panel with one label and at most one button
    FullScreen,  // a panel with an opaque picture and no button: covers everything
    Overlay,     // a screen with labels and buttons but no picture: the view stays open
    Card,        // labels with bars and no button (a bus on show): beside a showroom's frame
    Panel,       // any other panel
  };
  Kind kind = Kind::Prompt;
  const GameObject* owner = nullptr;
  std::string title;               // panels: the first label; lone labels: their text
  std::vector<std::string> lines;  // panels: the other labels, in scene order
  std::vector<std::string> results;  // panels: what the game's state adds (a level's result)
  std::vector<UiButton> buttons;
  std::vector<UiMeter> meters;     // cards: their bars, in scene order
  Color color{0.1f, 0.12f, 0.18f, 0.9f};  // the picture's colour
  std::string caption;                    // pictures: their sprite's caption; counters: their caption
};

// Texts shown in place of some labels' own (read from the game's state).
using LabelTexts = std::unordered_map<const Label*, std::string>;

// The parts in scene order. `inLevel`: the scene has a bus (a gameplay scene).
// `shown`: labels to show with another text.
std::vector<UiPart> layoutScreen(const Engine& engine, bool inLevel, const LabelTexts* shown = nullptr);

// Whether `text` reads like the level timer: digit, space, digit, " : ", digit, space, digit.
bool looksLikeTimer(const std::string& text);
// Whether `text` is a sum of money: "$" and a whole number.
bool looksLikeMoney(const std::string& text);

}  // namespace bg::window
