// Touch controls: a finger on a pad drives only while the bus is the
// player's, fingers combine (steer and accelerate at once), and a tap by any
// finger but the one SDL makes the mouse is handed on to press a button.
#include <gtest/gtest.h>

#ifdef BUSGAME_HAVE_WINDOW

#include <imgui.h>

#include "window/touch_controls.h"

namespace {

using bg::window::TouchControls;

const ImVec2 kDisplay(844, 390);

class Touch : public ::testing::Test {
 protected:
  void SetUp() override {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = kDisplay;
    io.IniFilename = nullptr;  // no settings file left behind
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  void TearDown() override { ImGui::DestroyContext(); }

  // One drawn frame of the controls.
  void frame(bool driving) {
    ImGui::NewFrame();
    touch.draw(driving, kDisplay);
    ImGui::EndFrame();
  }
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / kDisplay.x;
    e.tfinger.y = y / kDisplay.y;
    touch.handleEvent(e, kDisplay);
  }
  ImVec2 centreOf(TouchControls::Pad pad) const {
    for (const TouchControls::Rect& r : touch.pads())
      if (r.pad == pad) return ImVec2(r.x + r.w / 2, r.y + r.h / 2);
    ADD_FAILURE() << "no such pad";
    return ImVec2(0, 0);
  }

  TouchControls touch;
};

TEST_F(Touch, PadsShowOnlyWhileDrivingOnATouchDevice) {
  frame(true);
  EXPECT_TRUE(touch.pads().empty()) << "no touch seen, no touch device said";
  touch.setTouchDevice(true);
  frame(false);
  EXPECT_TRUE(touch.pads().empty()) << "a screen with buttons is up";
  frame(true);
  EXPECT_EQ(touch.pads().size(), 4u);
  for (const TouchControls::Rect& r : touch.pads()) {
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.w, kDisplay.x);
    EXPECT_LE(r.y + r.h, kDisplay.y);
  }
}

TEST_F(Touch, FingersOnPadsCombineAndLetGo) {
  touch.setTouchDevice(true);
  frame(true);
  const ImVec2 gas = centreOf(TouchControls::Pad::Accelerate), left = centreOf(TouchControls::Pad::Left);
  finger(SDL_FINGERDOWN, 1, gas.x, gas.y);
  finger(SDL_FINGERDOWN, 2, left.x, left.y);
  EXPECT_EQ(touch.pedals().forward, 1);
  EXPECT_EQ(touch.pedals().steer, -1);
  // Sliding onto the other steering pad steers that way.
  const ImVec2 right = centreOf(TouchControls::Pad::Right);
  finger(SDL_FINGERMOTION, 2, right.x, right.y);
  EXPECT_EQ(touch.pedals().steer, 1);
  finger(SDL_FINGERUP, 1, gas.x, gas.y);
  EXPECT_EQ(touch.pedals().forward, 0);
  EXPECT_EQ(touch.pedals().steer, 1);
  // A screen coming up takes the bus out of the fingers' hands.
  frame(false);
  EXPECT_EQ(touch.pedals().steer, 0);
}

TEST_F(Touch, OnlyFingersBesidesTheMouseOneTapButtons) {
  touch.setTouchDevice(true);
  frame(true);
  const ImVec2 gas = centreOf(TouchControls::Pad::Accelerate);
  // The first finger is SDL's mouse: its taps are clicks already.
  finger(SDL_FINGERDOWN, 1, 400, 40);
  finger(SDL_FINGERUP, 1, 400, 40);
  EXPECT_TRUE(touch.takeTaps().empty());
  // With the pedal held, a second finger's tap is handed on, once.
  finger(SDL_FINGERDOWN, 2, gas.x, gas.y);
  finger(SDL_FINGERDOWN, 3, 700, 370);
  finger(SDL_FINGERUP, 3, 700, 370);
  const auto taps = touch.takeTaps();
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_FLOAT_EQ(taps[0].first, 700);
  EXPECT_FLOAT_EQ(taps[0].second, 370);
  EXPECT_TRUE(touch.takeTaps().empty());
  EXPECT_EQ(touch.pedals().forward, 1);
}

}  // namespace

#endif  // BUSGAME_HAVE_WINDOW
