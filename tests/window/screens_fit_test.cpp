// Every text of every screen of every scene fits its box, at the window's
// default size and at 800x600, and the notices of the HUD and the menu lie on
// no other text: each scene's screens drawn without a display, each panel
// under the scene's canvas shown in turn.
#include <gtest/gtest.h>

#ifdef BUSGAME_HAVE_WINDOW

#include <imgui.h>

#include <sstream>

#include "game_types.h"
#include "platform/content/loader.h"
#include "support/level_test.h"
#include "window/offscreen_screens.h"
#include "window/screens.h"

namespace bg::window {
namespace {

using testing_support::LevelTest;

bool inside(const DrawnText::Box& in, const DrawnText::Box& out) {
  constexpr float kSlack = 1.5f;  // a glyph's rounding
  return in.x >= out.x - kSlack && in.y >= out.y - kSlack && in.x + in.w <= out.x + out.w + kSlack &&
         in.y + in.h <= out.y + out.h + kSlack;
}

bool overlap(const DrawnText::Box& a, const DrawnText::Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class ScreensFit : public LevelTest {
 protected:
  ScreensFit() : LevelTest("busgame-fit") {
    registerGameTypes();
    installContent(e, BUSGAME_CONTENT_DIR);
  }

  // Draws the screen at `size` and returns what does not fit, one line each.
  std::string faults(float width, float height, const std::string& what) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = 1.0f / 60;
    ImGui::NewFrame();
    screens_->draw(e, nullptr, {}, false);
    ImGui::EndFrame();
    std::ostringstream out;
    const auto& texts = screens_->drawnText();
    const DrawnText::Box screen{0, 0, width, height};
    for (const DrawnText& t : texts) {
      if (!inside(t.ink, t.box) || !inside(t.ink, screen))
        out << what << " at " << width << "x" << height << ": \"" << t.text << "\" runs out of its box\n";
    }
    // A notice's plate over the view must not lie on another part's text or its plate.
    for (const DrawnText& n : texts)
      for (const DrawnText& t : texts)
        if (n.notice && !n.onPanel && !t.onPanel && n.part != t.part && overlap(n.box, t.box))
          out << what << " at " << width << "x" << height << ": \"" << n.text << "\" lies on \"" << t.text
              << "\"\n";
    return out.str();
  }

  // The first active button whose command word is `word`.
  Button* buttonSaying(const std::string& word) {
    Button* found = nullptr;
    e.forEachObject([&](GameObject& o) {
      if (Ref<Button> b = o.GetComponent<Button>(); !found && b.live() && o.activeInHierarchy() &&
                                                     b->onClick.argument == word)
        found = &*b;
    });
    return found;
  }

  OffscreenScreens ui_;
  const UiFonts& fonts_ = ui_.fonts;
  std::unique_ptr<Screens>& screens_ = ui_.screens;
};

TEST_F(ScreensFit, EveryPanelOfEverySceneFitsAtBothSizes) {
  ASSERT_TRUE(fonts_.fromFontPackage) << "the layout is measured with the game's fonts";
  std::string all;
  size_t screensSeen = 0;
  // Each scene as it starts, and the menu once more in a showroom (its price
  // label filled in), shown by the buttons with these words.
  for (const std::vector<std::string>& words : {std::vector<std::string>{}, {"Play", "M2", "Right"}})
    for (int scene = 0; scene < static_cast<int>(e.buildList().size()); ++scene) {
      e.loadSceneNow(scene);
      Step();
      Step();
      bool pressed = words.empty();
      for (const std::string& word : words)
        if (Button* b = buttonSaying(word)) {
          Step([&] { b->press(); });
          for (int i = 0; i < 120; ++i) Step();  // the showroom's camera glides to the next bus
          pressed = true;
        }
      if (!pressed) continue;
      const std::string name = e.buildList()[scene].name + (words.empty() ? "" : " (showroom)");
      for (const GameObject* canvas : e.roots()) {
        if (canvas->name() != "Canvas") continue;
        // Two screens may be up at once (a notice over the showroom): each pair too.
        const std::vector<GameObject*>& panels = canvas->children();
        for (size_t i = 0; i < panels.size(); ++i)
          for (size_t j = i; j < panels.size(); ++j) {
            const bool wasI = panels[i]->activeSelf(), wasJ = panels[j]->activeSelf();
            panels[i]->SetActive(true);
            panels[j]->SetActive(true);
            const std::string what = name + " " + panels[i]->name() + (i == j ? "" : " + " + panels[j]->name());
            for (float w : {1280.0f, 800.0f}) all += faults(w, w == 1280 ? 720 : 600, what);
            panels[j]->SetActive(wasJ);
            panels[i]->SetActive(wasI);
            ++screensSeen;
          }
      }
    }
  EXPECT_GT(screensSeen, 200u);
  EXPECT_EQ(all, "");
}

}  // namespace
}  // namespace bg::window

#endif  // BUSGAME_HAVE_WINDOW
