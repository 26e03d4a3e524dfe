// Escape on a level's result panel (complete or failed) does nothing: no
// pause panel over it, no time stop, no button of the panel pressed; while
// driving, the same Escape pauses. The screens are drawn without a display and
// Escape goes the way a key takes: through the drawn screens to the player's
// input step.
#include <gtest/gtest.h>

#ifdef BUSGAME_HAVE_WINDOW

#include <imgui.h>

#include "game_types.h"
#include "platform/content/loader.h"
#include "support/level_test.h"
#include "window/offscreen_screens.h"
#include "window/player_input.h"
#include "window/screens.h"

namespace bg::window {
namespace {

class ResultEscape : public testing_support::LevelTest {
 protected:
  ResultEscape() : LevelTest("busgame-escape") {
    ImGui::GetIO().DisplaySize = ImVec2(1280, 720);
    registerGameTypes();
    installContent(e, BUSGAME_CONTENT_DIR);
    e.addSystem(&player_);
  }
  ~ResultEscape() override { e.removeSystem(&player_); }

  void load(const std::string& scene) {
    for (int i = 0; i < static_cast<int>(e.buildList().size()); ++i)
      if (e.buildList()[i].name == scene) e.loadSceneNow(i);
    ASSERT_EQ(e.activeSceneName(), scene);
    Step();
    Step();
  }
  GameObject* panel(const std::string& name) {
    for (GameObject* root : e.roots())
      if (root->name() == "Canvas")
        for (GameObject* p : root->children())
          if (p->name() == name) return p;
    ADD_FAILURE() << e.activeSceneName() << " has no panel " << name;
    return nullptr;
  }
  // Draws a frame with Escape pressed, then runs the frame that takes it.
  void escape() {
    ImGui::GetIO().DeltaTime = 1.0f / 60;
    ImGui::NewFrame();
    NavRequest nav;
    nav.back = true;
    ui_.screens->draw(e, &player_, nav, false);
    ImGui::EndFrame();
    Step();
    Step();
  }

  OffscreenScreens ui_;
  PlayerInput player_;
};

TEST_F(ResultEscape, EscapeOnAResultPanelDoesNothing) {
  for (const char* scene : {"SampleScene", "SampleScene1", "SampleScene2"})
    for (const char* result : {"LevelCompeletePanal", "LevelFailedPanal"}) {
      SCOPED_TRACE(std::string(scene) + " " + result);
      load(scene);
      GameObject* shown = panel(result);
      GameObject* paused = panel("LevelPausedPanal");
      ASSERT_TRUE(shown && paused);
      shown->SetActive(true);
      const Ref<GameObject> kept = shown->ref();
      const float timeScale = e.time().timeScale;
      escape();
      ASSERT_TRUE(kept.live()) << "a button of the panel was pressed and the scene left";
      EXPECT_TRUE(shown->activeSelf());
      EXPECT_FALSE(paused->activeSelf()) << "the pause panel opened over the result";
      EXPECT_EQ(e.time().timeScale, timeScale);
    }
}

TEST_F(ResultEscape, EscapeWhileDrivingPauses) {
  load("SampleScene");
  panel("InstructionPanal")->SetActive(false);
  escape();
  EXPECT_TRUE(panel("LevelPausedPanal")->activeSelf());
  EXPECT_EQ(e.time().timeScale, 0);
}

}  // namespace
}  // namespace bg::window

#endif  // BUSGAME_HAVE_WINDOW
