// Voice prompts over the music: while a prompt speaks, the music and the radio
// (the looping sources) stand 10 dB lower, whatever the sound device's buffer
// size; a held prompt, one run off its end or one gone lets them back up; sounds
// played once are never lowered; and every prompt of the content is one the
// mix knows as a prompt, while no music or radio clip is.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "game_types.h"
#include "platform/audio/audio.h"
#include "platform/content/loader.h"
#include "route/game_manager.h"
#include "sound/audio_manager_bg.h"
#include "sound/coll_voices.h"
#include "support/level_test.h"
#include "window/audio/voice_mix.h"

namespace bg::window {
namespace {

constexpr int kRate = 48000;
enum : uint64_t { kMusic = 1, kPrompt = 2, kHorn = 3 };

// The sources are steady tones of level 1 (the prompt silent), so what comes
// out of the mix is their gains alone.
const std::vector<float> kTone(kRate * 2, 1.0f), kSilentPrompt(kRate, 0.0f);

double decibels(float level, float reference) { return 20 * std::log10(level / reference); }

// The mix fed in buffers of one size, its sources as the game has them.
struct Session {
  explicit Session(int buffer) : buffer(buffer) {}
  VoiceMix mix{kRate};
  int buffer;
  double now = 0;  // seconds mixed so far

  // Mixes on to `until` seconds; returns the level of the last sample.
  float runTo(double until) {
    std::vector<float> out(static_cast<size_t>(buffer));
    while (now < until) {
      std::fill(out.begin(), out.end(), 0.0f);
      mix.mix(out.data(), buffer);
      now += static_cast<double>(buffer) / kRate;
    }
    return out.back();
  }
  // The game's sources now: the music always, the prompt and the horn as told.
  void sources(bool prompt, bool promptHeld = false, bool horn = false, bool music = true) {
    std::vector<VoiceMix::Wanted> w;
    if (music) w.push_back({kMusic, &kTone, now, true, false, false});
    if (prompt) w.push_back({kPrompt, &kSilentPrompt, 0.2, false, promptHeld, true});
    if (horn) w.push_back({kHorn, &kTone, 0, false, false, false});
    mix.follow(w);
  }
};

class VoiceMixAtBufferSize : public testing::TestWithParam<int> {};

TEST_P(VoiceMixAtBufferSize, MusicStandsTenDecibelsDownWhileAPromptSpeaksThenComesBack) {
  Session s(GetParam());
  s.sources(false);
  const float alone = s.runTo(0.5);
  ASSERT_GT(alone, 0.1f);

  // The prompt (1 s long, started 0.2 s in) speaks from 0.5 s to 1.3 s.
  s.sources(true);
  EXPECT_NEAR(decibels(s.runTo(0.6), alone), -10, 0.2) << "down within 0.1 s of the prompt";
  EXPECT_NEAR(decibels(s.runTo(1.25), alone), -10, 0.2) << "and held there while it speaks";

  // The prompt's source still says it plays, but its clip has run out.
  EXPECT_LT(decibels(s.runTo(1.35), alone), -3) << "back gently, not at a jump";
  EXPECT_NEAR(decibels(s.runTo(1.8), alone), 0, 0.1) << "back in full within half a second";
}

INSTANTIATE_TEST_SUITE_P(Buffers, VoiceMixAtBufferSize, testing::Values(256, 1024, 4096));

TEST(VoiceMix, OnlyASoundingPromptLowersTheMusic) {
  struct Case {
    const char* what;
    bool held, gone;
  };
  for (const Case& c : {Case{"a prompt held by the pause", true, false}, Case{"a prompt stopped", false, true}}) {
    Session s(1024);
    s.sources(false);
    const float alone = s.runTo(0.5);
    s.sources(true);
    s.runTo(0.7);
    s.sources(!c.gone, c.held);
    EXPECT_NEAR(decibels(s.runTo(1.4), alone), 0, 0.1) << c.what;
  }
}

TEST(VoiceMix, SoundsPlayedOnceAreNeverLowered) {
  Session s(1024);
  s.sources(false, false, true, false);
  const float horn = s.runTo(0.1);
  s.sources(true, false, true, false);
  EXPECT_FLOAT_EQ(s.runTo(0.3), horn);
}

// The content's prompts and loops, as the scenes give them.
class VoicePromptClips : public testing_support::LevelTest {
 protected:
  VoicePromptClips() : LevelTest("busgame-voices") {
    registerGameTypes();
    installContent(e, BUSGAME_CONTENT_DIR);
  }
};

TEST_F(VoicePromptClips, PromptsAreKnownAsPromptsAndNoLoopIs) {
  int prompts = 0, loops = 0;
  auto loop = [&](const AssetRef<AudioClip>& clip, const std::string& where) {
    if (const AudioClip* c = clip.tryGet()) {
      EXPECT_FALSE(isVoicePrompt(c->name)) << where << " plays " << c->name << " under the prompts";
      ++loops;
    }
  };
  for (int scene = 0; scene < static_cast<int>(e.buildList().size()); ++scene) {
    e.loadSceneNow(scene);
    Step();
    const std::string name = e.buildList()[scene].name;
    e.forEachObject([&](GameObject& o) {
      if (const CollVoices* v = o.GetComponent<CollVoices>().tryGet())
        for (const AssetRef<AudioClip>& clip : v->cli) {
          ASSERT_TRUE(clip.tryGet()) << name << ": a prompt with no clip";
          EXPECT_TRUE(isVoicePrompt(clip->name)) << name << ": prompt " << clip->name << " would not lower the music";
          ++prompts;
        }
      for (const Ref<AudioSource>& r : o.GetComponents<AudioSource>())
        if (const AudioSource* a = r.tryGet(); a && a->loop) loop(a->clip(), name + " " + o.name());
      if (const GameManager* g = o.GetComponent<GameManager>().tryGet())
        for (const AssetRef<AudioClip>& clip : g->Mp3333) loop(clip, name + " radio");
      if (const AudioManagerBG* m = o.GetComponent<AudioManagerBG>().tryGet())
        for (const AssetRef<AudioClip>* clip : {&m->GamStart, &m->GamStart1, &m->GamStart2, &m->GamStart3})
          loop(*clip, name + " music");
    });
  }
  EXPECT_EQ(prompts, 6);
  EXPECT_GE(loops, 8);
}

}  // namespace
}  // namespace bg::window
