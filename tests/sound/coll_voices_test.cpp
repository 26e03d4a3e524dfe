// The voice prompts: one source, so each prompt cuts off the one before; the
// pause and resume controls.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"
#include "sound/coll_voices.h"
#include "sound_test_support.h"

using namespace bg;
using bg::testing::testClip;

namespace {

constexpr double kFrame = 1.0 / 60;

class CollVoicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& o = e.createObject("Voices");
    source = &o.addComponent<AudioSource>();
    voices = &o.addComponent<CollVoices>();
    for (int i = 0; i < 6; ++i) voices->cli.push_back(testClip("voice_prompt_" + std::to_string(i)));
    e.frame(kFrame);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.frame(kFrame);
  }
  std::string clipName() const { return source->clip().name(); }

  Engine e;
  AudioSource* source = nullptr;
  CollVoices* voices = nullptr;
};

TEST_F(CollVoicesTest, EachOperationPlaysItsPromptFromTheStart) {
  EXPECT_EQ(CollVoices::Inst.tryGet(), voices);
  const std::vector<void (CollVoices::*)()> ops{
      &CollVoices::LeftVoiceOver, &CollVoices::RightVoiceOver, &CollVoices::StraightVoiceOver,
      &CollVoices::LetsGoVoiceOver, &CollVoices::PickVoiceOver, &CollVoices::DropVoiceOver};
  for (size_t i = 0; i < ops.size(); ++i) {
    SCOPED_TRACE(i);
    // std::invoke, not ->*: g++ 12 with -fsanitize=undefined miscompiles a
    // member-function-pointer call through a member of the fixture.
    std::invoke(ops[i], *voices);
    EXPECT_EQ(clipName(), "voice_prompt_" + std::to_string(i));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);
    frames(30);  // half way through: the next prompt cuts it off
    EXPECT_GT(source->time(), 0.4f);
  }
}

TEST_F(CollVoicesTest, PromptAfterStoppPlaysFromItsBeginning) {
  for (bool samePrompt : {false, true}) {
    SCOPED_TRACE(samePrompt ? "same prompt" : "other prompt");
    voices->LeftVoiceOver();
    frames(30);
    voices->stopp();
    EXPECT_EQ(source->state(), AudioSource::State::Paused);
    samePrompt ? voices->LeftVoiceOver() : voices->RightVoiceOver();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);
  }
}

TEST_F(CollVoicesTest, RResumeContinuesAHaltedPrompt) {
  voices->StraightVoiceOver();
  frames(30);
  voices->stopp();
  const float halted = source->time();
  e.setTimeScale(0);  // prompts run in real time; only stopp halts them
  frames(60);
  EXPECT_FLOAT_EQ(source->time(), halted);
  voices->RResume();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), halted);
  frames(6);
  EXPECT_GT(source->time(), halted);
}

TEST_F(CollVoicesTest, RResumeWithNothingPausedPlaysTheClipAgain) {
  voices->PickVoiceOver();
  frames(180);  // the 2 s prompt has finished
  EXPECT_FALSE(source->isPlaying());
  voices->RResume();
  EXPECT_EQ(clipName(), "voice_prompt_4");
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0);
  frames(30);
  voices->RResume();  // while it plays: from the beginning again
  EXPECT_FLOAT_EQ(source->time(), 0);
}

TEST_F(CollVoicesTest, FirstLiveInstanceStays) {
  GameObject& o = e.createObject("MoreVoices");
  o.addComponent<AudioSource>();
  o.addComponent<CollVoices>();
  frames(1);
  EXPECT_EQ(CollVoices::Inst.tryGet(), voices);
}

TEST_F(CollVoicesTest, ShortPromptTableEndsThatCallOnly) {
  voices->cli.resize(3);
  voices->LeftVoiceOver();
  const int faults = e.faultCount();
  EXPECT_FALSE(e.guard(*voices, [&] { voices->DropVoiceOver(); }));
  EXPECT_EQ(e.faultCount(), faults + 1);
  EXPECT_EQ(clipName(), "voice_prompt_0");  // the prompt playing is left alone
  EXPECT_TRUE(source->isPlaying());
}

}  // namespace
