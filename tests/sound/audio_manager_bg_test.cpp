// The background music: which clip each operation puts on the one music
// source, what it does to the loop flag, and stop / resume.
#include <gtest/gtest.h>

#include <functional>

#include "game_types.h"
#include "platform/core/engine.h"
#include "sound/audio_manager_bg.h"
#include "sound_test_support.h"

using namespace bg;
using bg::testing::testClip;

namespace {

constexpr double kFrame = 1.0 / 60;

// One object with a source and the music component, woken before each test. The raw pointers are
// borrowed from the engine, which is a member here and so lives as long as they are used.
class AudioManagerBGTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& o = e.createObject("Music");
    source = &o.addComponent<AudioSource>();
    music = &o.addComponent<AudioManagerBG>();
    music->GamStart = testClip("music_track_0", 3);
    music->GamStart1 = testClip("music_track_1", 3);
    music->GamStart2 = testClip("music_track_2", 3);
    music->GamStart3 = testClip("music_track_3", 3);
    music->CutSceneMusic = testClip("music_cut", 3);
    music->CountDownSou = testClip("music_countdown", 4);
    // The component wakes in this first frame, so the source and the clips are in place before it.
    e.frame(kFrame);
  }
  void frames(int n) {
    // Sixty frames make one second of sound, which the frame counts in the tests rely on.
    for (int i = 0; i < n; ++i) e.frame(kFrame);
  }
  std::string clipName() const { return source->clip().name(); }

  Engine e;
  AudioSource* source = nullptr;
  AudioManagerBG* music = nullptr;
};

TEST_F(AudioManagerBGTest, OperationsSetClipAndLoopThenPlay) {
  EXPECT_EQ(AudioManagerBG::instance1234.tryGet(), music);
  EXPECT_EQ(source->state(), AudioSource::State::Stopped);  // waking up starts nothing
  struct Case {
    void (AudioManagerBG::*op)();
    bool loopBefore;
    const char* clip;
    bool loopAfter;
  };
  // The start value of the loop flag is the opposite of the expected one for the operations that
  // set it. PlayCut has two rows because it leaves the flag alone, which one row could not show.
  const Case cases[] = {
      {&AudioManagerBG::GamStar, false, "music_track_0", true},
      {&AudioManagerBG::GamStar1, false, "music_track_1", true},
      {&AudioManagerBG::GamStar2, false, "music_track_2", true},
      {&AudioManagerBG::GamStar3, false, "music_track_3", true},
      {&AudioManagerBG::PlayCount, true, "music_countdown", false},
      {&AudioManagerBG::PlayCut, false, "music_cut", false},  // loop left as it was
      {&AudioManagerBG::PlayCut, true, "music_cut", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    source->loop = c.loopBefore;
    // Half a second for the clip of the row before to move on, so that a time of 0 below shows a
    // start from the beginning.
    frames(30);
    // std::invoke, not ->*: g++ 12 with -fsanitize=undefined miscompiles a
    // member-function-pointer call through a member of the fixture.
    std::invoke(c.op, *music);
    EXPECT_EQ(clipName(), c.clip);
    EXPECT_EQ(source->loop, c.loopAfter);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);
  }
}

TEST_F(AudioManagerBGTest, CutSceneMusicLoopsAfterALevelTrackButNotAfterTheCountdown) {
  // The level track turns looping on and PlayCut inherits it: after 7 s the 3 s clip is in its
  // third pass.
  music->GamStar1();
  music->PlayCut();
  frames(60 * 7);  // past two lengths of the 3 s clip
  EXPECT_TRUE(source->isPlaying());

  // The countdown turns looping off, so the same clip has ended when 4 s have passed.
  music->PlayCount();
  music->PlayCut();
  frames(60 * 4);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioManagerBGTest, StopCountStopsWhateverPlays) {
  for (auto op : {&AudioManagerBG::PlayCount, &AudioManagerBG::GamStar2, &AudioManagerBG::PlayCut}) {
    std::invoke(op, *music);
    frames(30);
    // Half a second in, so the position has left 0 and the check below shows that stopping also
    // rewinds.
    music->StopCount();
    EXPECT_EQ(source->state(), AudioSource::State::Stopped);
    EXPECT_FLOAT_EQ(source->time(), 0);
  }
}

TEST_F(AudioManagerBGTest, OnResumeAfterOnPauseStartsTheTrackOver) {
  music->GamStar3();
  // Ninety frames are 1.5 s, half of the clip. OnPause stops the source instead of pausing it, so
  // that position is lost and OnResume plays from 0.
  frames(90);
  music->OnPause();
  EXPECT_EQ(source->state(), AudioSource::State::Stopped);
  music->OnResume();
  EXPECT_EQ(clipName(), "music_track_3");
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0);
}

TEST_F(AudioManagerBGTest, MusicIgnoresTheTimeScale) {
  music->GamStar();
  e.setTimeScale(0);
  frames(30);
  // Thirty frames are 0.5 s of real time; the limit of 0.4 leaves room for rounding.
  EXPECT_GT(source->time(), 0.4f);
}

TEST(AudioManagerBGWake, KeepsASourceSetInTheSceneAndTheFirstInstance) {
  Engine e;
  GameObject& elsewhere = e.createObject("Speaker");
  auto& sceneSource = elsewhere.addComponent<AudioSource>();
  GameObject& o = e.createObject("Music");
  auto& ownSource = o.addComponent<AudioSource>();
  auto& first = o.addComponent<AudioManagerBG>();
  // The scene sets the private source through the registry, as a scene file does.
  registerSoundTypes();
  const FieldInfo* field = Registry::instance().find("AudioManagerBG")->field("audiosource");
  ASSERT_TRUE(field);
  // This must happen before the first frame, when the component wakes. A source that is already
  // set is then kept, even though the object has one of its own.
  field->setHandle(field->address(&first), sceneSource.handle());
  first.CountDownSou = testClip("music_countdown", 4);

  GameObject& other = e.createObject("Music2");
  other.addComponent<AudioSource>();
  other.addComponent<AudioManagerBG>();
  // Both components wake in this frame. The static instance stays with the first one and is not
  // taken over by the second.
  e.frame(kFrame);
  EXPECT_EQ(AudioManagerBG::instance1234.tryGet(), &first);

  // The sound has to come from the source on the other object, while the one beside the component
  // stays silent.
  first.PlayCount();
  EXPECT_TRUE(sceneSource.isPlaying());
  EXPECT_FALSE(ownSource.isPlaying());
}

}  // namespace
