/*
 * Runs AudioSource through a table of steps and compares the resulting state, clip, position and
 * trace lines with the expected ones. Each scenario gets one source in a fresh engine, where
 * operations alternate with frames that move the clock. Results are read only after the last step,
 * so a row describes where its whole sequence ends. A second test fills sources through their
 * registered fields instead, and shows that playback set up that way begins with the first frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../ui/trace_capture.h"
#include "platform/audio/audio.h"
#include "platform/content/registry.h"
#include "platform/content/types.h"

using namespace bg;
using bg::testing::TraceCapture;
using State = AudioSource::State;

namespace {

// Makes a clip with only a name and a length, which is all these tests need. The asset library
// takes ownership and the returned reference points at the stored object, so it stays usable after
// the local pointer is moved from.
AssetRef<AudioClip> clip(const std::string& name, float duration) {
  auto c = std::make_unique<AudioClip>();
  c->name = name;
  c->duration = duration;
  return AssetRef<AudioClip>(static_cast<const AudioClip*>(&AssetLibrary::instance().add(std::move(c))));
}

// One step of a scenario: an operation on the source, or a frame of real time.
struct Step {
  // ClipA and ClipB assign through setClip even when that clip is already set; Freeze sets the
  // time scale to 0.
  enum Op { Play, Pause, Stop, ClipA, ClipB, Frame, Freeze } op;
  double seconds = 0;  // Frame: the frame's real length
};

struct Scenario {
  const char* name;
  bool loop;
  std::vector<Step> steps;
  State state;
  const char* clip;
  // Seconds into the clip after the last step, compared within 1e-4 because frame lengths add up
  // in floating point.
  float position;
  std::vector<std::string> trace;  // "op clip" of each audio line
};

}  // namespace

// The play / pause / stop rules the voice prompts and the music rely on. Clip A
// lasts 1 s, clip B 2 s; positions are real time, whatever the time scale.
TEST(AudioSource, StateMachine) {
  const auto A = clip("test-audio-a", 1), B = clip("test-audio-b", 2);
  using S = Step;
  // Positions follow from the frame lengths. In the pause-then-play row 0.3 s and 0.2 s count and
  // the paused 0.5 s does not, giving 0.5. In the loop row 0.5 + 0.75 = 1.25 on a 1 s clip wraps
  // to 0.25, while without loop 0.6 + 0.6 = 1.2 passes the end and gives Stopped at 0.
  const std::vector<Scenario> table = {
      {"play twice restarts", false, {{S::ClipA}, {S::Play}, {S::Frame, 0.3}, {S::Play}},
       State::Playing, "test-audio-a", 0, {"play test-audio-a", "play test-audio-a"}},
      {"pause then play continues", false,
       {{S::ClipA}, {S::Play}, {S::Frame, 0.3}, {S::Pause}, {S::Frame, 0.5}, {S::Play}, {S::Frame, 0.2}},
       State::Playing, "test-audio-a", 0.5f, {"play test-audio-a", "pause test-audio-a", "play test-audio-a"}},
      {"pause, new clip, play starts the new clip over", false,
       {{S::ClipA}, {S::Play}, {S::Frame, 0.3}, {S::Pause}, {S::ClipB}, {S::Play}},
       State::Playing, "test-audio-b", 0, {"play test-audio-a", "pause test-audio-a", "play test-audio-b"}},
      {"pause, same clip again, play starts over", false,
       {{S::ClipA}, {S::Play}, {S::Frame, 0.3}, {S::Pause}, {S::ClipA}, {S::Play}},
       State::Playing, "test-audio-a", 0, {"play test-audio-a", "pause test-audio-a", "play test-audio-a"}},
      {"a finished clip reads stopped, untraced", false, {{S::ClipA}, {S::Play}, {S::Frame, 0.6}, {S::Frame, 0.6}},
       State::Stopped, "test-audio-a", 0, {"play test-audio-a"}},
      {"play after a finished clip repeats it", false,
       {{S::ClipA}, {S::Play}, {S::Frame, 1.2}, {S::Play}, {S::Frame, 0.1}},
       State::Playing, "test-audio-a", 0.1f, {"play test-audio-a", "play test-audio-a"}},
      {"a looped clip wraps", true, {{S::ClipA}, {S::Play}, {S::Frame, 0.5}, {S::Frame, 0.75}},
       State::Playing, "test-audio-a", 0.25f, {"play test-audio-a"}},
      {"stop silences and rewinds", false, {{S::ClipB}, {S::Play}, {S::Frame, 0.4}, {S::Stop}},
       State::Stopped, "test-audio-b", 0, {"play test-audio-b", "stop test-audio-b"}},
      {"pause holds the position", false, {{S::ClipB}, {S::Play}, {S::Frame, 0.4}, {S::Pause}, {S::Frame, 0.5}},
       State::Paused, "test-audio-b", 0.4f, {"play test-audio-b", "pause test-audio-b"}},
      {"stop rewinds, play starts over", false,
       {{S::ClipB}, {S::Play}, {S::Frame, 0.4}, {S::Stop}, {S::Stop}, {S::Play}},
       State::Playing, "test-audio-b", 0, {"play test-audio-b", "stop test-audio-b", "play test-audio-b"}},
      {"pause or stop while stopped does nothing", false, {{S::ClipA}, {S::Pause}, {S::Stop}},
       State::Stopped, "test-audio-a", 0, {}},
      {"sound runs at time scale 0", false, {{S::ClipB}, {S::Play}, {S::Freeze}, {S::Frame, 0.5}},
       State::Playing, "test-audio-b", 0.5f, {"play test-audio-b"}},
      {"no clip, nothing plays", false, {{S::Play}, {S::Frame, 0.2}}, State::Stopped, "", 0, {}},
  };

  for (const Scenario& sc : table) {
    SCOPED_TRACE(sc.name);
    // A new engine for each row keeps the time scale of 0 from the Freeze row out of the next one.
    Engine e;
    GameObject& o = e.createObject("Voice");
    AudioSource& src = o.addComponent<AudioSource>();
    src.loop = sc.loop;
    e.processNewObjects();
    TraceCapture trace(e);
    for (const Step& s : sc.steps) {
      switch (s.op) {
        case S::Play: src.Play(); break;
        case S::Pause: src.Pause(); break;
        case S::Stop: src.Stop(); break;
        case S::ClipA: src.setClip(A); break;
        case S::ClipB: src.setClip(B); break;
        case S::Frame: e.frame(s.seconds); break;
        case S::Freeze: e.setTimeScale(0); break;
      }
    }
    EXPECT_EQ(src.state(), sc.state);
    EXPECT_EQ(src.clip().name(), sc.clip);
    EXPECT_NEAR(src.time(), sc.position, 1e-4);
    std::vector<std::string> ops;
    // Only op and clip go into the comparison with the table; the object path is the same on each
    // line and is checked here.
    for (const auto& line : trace.take("audio")) {
      auto j = nlohmann::json::parse(line);
      EXPECT_EQ(j["obj"], "/Voice");
      ops.push_back(j["op"].get<std::string>() + " " + j["clip"].get<std::string>());
    }
    EXPECT_EQ(ops, sc.trace);
  }
}

TEST(AudioSource, PlayOnAwakeAndSilentLoading) {
  registerAudioTypes();
  const TypeInfo* type = Registry::instance().find("AudioSource");
  ASSERT_TRUE(type);
  Engine e;
  TraceCapture trace(e);
  // Both sources get the same clip but only music gets playOnAwake, so quiet shows that a clip
  // alone starts nothing.
  AudioSource& quiet = e.createObject("Quiet").addComponent<AudioSource>();
  AudioSource& music = e.createObject("Music").addComponent<AudioSource>();
  // As the loader fills them: through the registered fields.
  for (AudioSource* s : {&quiet, &music}) {
    const FieldInfo* f = type->field("clip");
    f->setAsset(f->address(s), clip("test-audio-a", 1).tryGet());
  }
  *static_cast<bool*>(type->field("playOnAwake")->address(&music)) = true;
  *static_cast<bool*>(type->field("loop")->address(&music)) = true;
  // Filling the fields must not trace anything; the play line appears only once the first frame
  // has run.
  EXPECT_EQ(trace.take("audio"), std::vector<std::string>{});

  e.frame(0.25);
  EXPECT_EQ(quiet.state(), State::Stopped);
  EXPECT_EQ(music.state(), State::Playing);
  EXPECT_TRUE(music.loop);
  EXPECT_EQ(trace.take("audio"),
            std::vector<std::string>{R"({"ev":"audio","obj":"/Music","op":"play","clip":"test-audio-a"})"});
}
