// How the window sorts a scene's UI objects into the parts of a screen, by
// their shape alone: the rules content/FORMAT.md gives a level designer,
// checked without a display.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/content/types.h"
#include "platform/core/asset.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "window/screen_layout.h"

using namespace bg;
using bg::window::UiPart;
using Kind = UiPart::Kind;

namespace {

// Sprites live in the process-wide asset library: the names are this file's own.
AssetRef<Sprite> sprite(const std::string& name, Color color, const std::string& caption = "") {
  // The library is process-wide and keeps the first sprite of a name, so a name used again must
  // come with the same colour and caption. LayoutPanel appears in several tests, each time with
  // kPanel.
  auto s = std::make_unique<Sprite>();
  s->name = name;
  s->color = color;
  s->text = caption;
  return AssetRef<Sprite>(static_cast<const Sprite*>(&AssetLibrary::instance().add(std::move(s))));
}

// Builds UI objects under a root "Canvas" the way scene content does.
struct Ui {
  Engine& e;
  GameObject& canvas;
  GameObject& object(const std::string& name, GameObject& parent) { return e.createObject(name, &parent); }
  // The text goes on a child object of its own. A title is made differently, by adding a Label to
  // the parent itself, and the cases below depend on that difference.
  GameObject& label(const std::string& text, GameObject& parent) {
    GameObject& o = object("L" + text, parent);
    o.addComponent<Label>().setText(text);
    return o;
  }
  // Button and Label sit on the same object, so the caption belongs to the button and is not a
  // separate text beside it.
  GameObject& button(const std::string& caption, GameObject& parent, bool interactable = true) {
    GameObject& o = object("B" + caption, parent);
    Button& b = o.addComponent<Button>();
    b.onClick.argument = caption;
    b.setInteractable(interactable);
    o.addComponent<Label>().setText(caption);
    return o;
  }
  // Adds the image to an existing object and hands that object back, so a call can wrap object()
  // and the result can still take a Label.
  GameObject& picture(GameObject& o, const AssetRef<Sprite>& s) {
    o.addComponent<Image>().setSprite(s);
    return o;
  }
};

// One row of the table: build fills an empty Canvas, and everything it creates must come out as
// exactly one part.
struct LayoutCase {
  const char* name;
  bool inLevel;
  std::function<void(Ui&)> build;
  Kind kind;            // of the single part expected
  // Readouts report their main text here too: the timer case expects "0 0 : 5 0" as its title, and
  // the cash case "$750".
  std::string title;    // its title
  size_t buttons = 0;   // its buttons
  std::string caption;  // its caption (readouts, pictures)
};

// Serves both the table-driven test and the plain TEST_F at the end, which has no parameter and so
// must not call GetParam().
class ScreenLayout : public ::testing::TestWithParam<LayoutCase> {
 protected:
  void SetUp() override { registerUiTypes(); }
};

TEST_P(ScreenLayout, SortsByShape) {
  const LayoutCase& c = GetParam();
  Engine e;
  Ui ui{e, e.createObject("Canvas")};
  c.build(ui);
  // No frame is run in this test, so the objects just created are processed by hand before the
  // layout reads them.
  e.processNewObjects();
  const std::vector<UiPart> parts = window::layoutScreen(e, c.inLevel);
  // Stops the test here because parts[0] is read next. A count of one also shows that child labels
  // and buttons were taken into their parent's part.
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].kind, c.kind);
  EXPECT_EQ(parts[0].title, c.title);
  EXPECT_EQ(parts[0].buttons.size(), c.buttons);
  EXPECT_EQ(parts[0].caption, c.caption);
}

// The alphas matter: 0.85 lets the view through and 1 covers it, which is what the full-screen
// case relies on.
const Color kPanel{0.1f, 0.12f, 0.18f, 0.85f}, kOpaque{0.15f, 0.3f, 0.5f, 1};

// The last argument names each test after its row, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ScreenLayout,
    ::testing::Values(
        LayoutCase{"PanelWithTitleAndButtons", false,
                   [](Ui& u) {
                     GameObject& p = u.picture(u.object("Main", u.canvas), sprite("LayoutPanel", kPanel));
                     p.addComponent<Label>().setText("City Bus Driver");
                     u.button("Play", p);
                     u.button("Exit", p);
                   },
                   Kind::Panel, "City Bus Driver", 2, ""},
        // No picture of its own: the showroom frames the bus instead of covering it.
        LayoutCase{"ScreenWithoutPictureFramesTheView", false,
                   [](Ui& u) {
                     GameObject& p = u.object("Showroom", u.canvas);
                     p.addComponent<Label>().setText("Choose your bus");
                     u.button("Left", p);
                     u.label("$10000", p);
                     // Not interactable, yet still counted among the two buttons expected. The
                     // price label leaves the title alone.
                     u.button("Select", p, false);
                   },
                   Kind::Overlay, "Choose your bus", 2, ""},
        LayoutCase{"OnlyButtonsInALevelAreTheDashboard", true,
                   [](Ui& u) {
                     // Unlike the showroom above, this object has no Label of its own, hence the
                     // empty title.
                     GameObject& p = u.object("Dashboard", u.canvas);
                     u.button("Engine", p);
                     u.button("Horn", p);
                   },
                   Kind::ButtonBar, "", 2, ""},
        LayoutCase{"OpaquePictureWithoutButtonsIsAFullScreen", false,
                   [](Ui& u) {
                     GameObject& p = u.picture(u.object("Loading", u.canvas), sprite("LayoutOpaque", kOpaque));
                     p.addComponent<Label>().setText("Loading...");
                     u.label("Your bus is on its way", p);
                   },
                   Kind::FullScreen, "Loading...", 0, ""},
        LayoutCase{"OneLabelAndOneButtonIsABanner", false,
                   [](Ui& u) {
                     // Same plate and same kind of title as the first case; with one button where
                     // that has two, it sorts as a banner.
                     GameObject& p = u.picture(u.object("Cash", u.canvas), sprite("LayoutPanel", kPanel));
                     p.addComponent<Label>().setText("Not enough cash");
                     u.button("OK", p);
                   },
                   Kind::Banner, "Not enough cash", 1, ""},
        // Readouts stay readouts on a plate of their own.
        LayoutCase{"TimerOnItsOwnPlate", true,
                   [](Ui& u) {
                     GameObject& p = u.picture(u.object("TimerPanal", u.canvas), sprite("LayoutPanel", kPanel));
                     u.label("0 0 : 5 0", p);
                   },
                   Kind::Timer, "0 0 : 5 0", 0, ""},
        LayoutCase{"CoinsWithTheirCaption", true,
                   [](Ui& u) {
                     // The number becomes the title and the word its caption, although the word
                     // was created first.
                     GameObject& p = u.object("CoinPanal", u.canvas);
                     u.label("Coins", p);
                     u.label("12", p);
                   },
                   Kind::Counter, "12", 0, "Coins"},
        LayoutCase{"LoneMoneyLabelIsTheCash", false, [](Ui& u) { u.label("$750", u.canvas); }, Kind::Cash, "$750", 0,
                   ""},
        LayoutCase{"LoneNumberIsACounter", true, [](Ui& u) { u.label("7", u.canvas); }, Kind::Counter, "7", 0, ""},
        LayoutCase{"LoneTextIsAPrompt", true, [](Ui& u) { u.label("Start the engine", u.canvas); }, Kind::Prompt,
                   "Start the engine", 0, ""},
        LayoutCase{"CaptionedPictureIsLargeInTheCentre", true,
                   [](Ui& u) { u.picture(u.object("CountDown", u.canvas), sprite("LayoutThree", {1, 0.3f, 0.2f, 1}, "3")); },
                   Kind::Picture, "", 0, "3"},
        LayoutCase{"TranslucentPictureIsAFade", true,
                   [](Ui& u) { u.picture(u.object("Flicker", u.canvas), sprite("LayoutDark", {0, 0, 0, 0.8f})); }, Kind::Fade,
                   "", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Level buttons captioned with numbers are marked for the grid; a locked one
// keeps its place and its number.
TEST_F(ScreenLayout, LevelButtonsAreNumbered) {
  Engine e;
  Ui u{e, e.createObject("Canvas")};
  GameObject& p = u.picture(u.object("LevelPanel", u.canvas), sprite("LayoutPanel", kPanel));
  p.addComponent<Label>().setText("Route levels");
  // Levels 1 and 2 can be pressed, 3 to 10 are locked.
  for (int n = 1; n <= 10; ++n) u.button(std::to_string(n), p, n <= 2);
  u.button("Back", p);
  e.processNewObjects();
  const std::vector<UiPart> parts = window::layoutScreen(e, false);
  ASSERT_EQ(parts.size(), 1u);
  // Ten levels plus Back, with the locked ones included.
  ASSERT_EQ(parts[0].buttons.size(), 11u);
  // Buttons keep the order they were created in, so index i holds level i + 1: index 2 is level 3,
  // the first locked one.
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_TRUE(parts[0].buttons[i].numbered) << i;
    EXPECT_EQ(parts[0].buttons[i].caption, std::to_string(i + 1));
    EXPECT_EQ(parts[0].buttons[i].button->interactable(), i < 2);
  }
  EXPECT_FALSE(parts[0].buttons[10].numbered);
  EXPECT_TRUE(window::looksLikeMoney("$0"));
  // Each string misses the form of a dollar sign followed directly by digits: no digits, no sign,
  // a decimal point, a minus, a space.
  for (const char* notMoney : {"$", "750", "$7.50", "$-5", "$ 7"}) EXPECT_FALSE(window::looksLikeMoney(notMoney)) << notMoney;
}

}  // namespace
