// The sound components as scenes and scripts see them: type names, fields in
// declared order with their types (statics and private ones included) and
// commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_types.h"
#include "platform/content/registry.h"
#include "support/type_listing.h"

using namespace bg;

namespace {

using namespace bg::testing_support;

TEST(SoundTypes, RegisteredWithEveryFieldAndCommand) {
  registerSoundTypes();
  struct Expected {
    const char* type;
    Names fields;
    Names commands;
  };
  const Expected expected[] = {
      {"CollVoices",
       {"static Inst: CollVoices", "aud: AudioSource", "cli: AudioClip[]"},
       {"LeftVoiceOver", "RightVoiceOver", "StraightVoiceOver", "LetsGoVoiceOver", "PickVoiceOver", "DropVoiceOver",
        "stopp", "RResume"}},
      {"AudioManagerBG",
       {"GamStart: AudioClip", "GamStart1: AudioClip", "GamStart2: AudioClip", "GamStart3: AudioClip",
        "CutSceneMusic: AudioClip", "CountDownSou: AudioClip", "static instance1234: AudioManagerBG",
        "audiosource: AudioSource"},
       {"GamStar", "GamStar1", "GamStar2", "GamStar3", "PlayCut", "PlayCount", "StopCount", "OnPause", "OnResume"}},
  };
  for (const auto& x : expected) {
    SCOPED_TRACE(x.type);
    const TypeInfo* t = Registry::instance().find(x.type);
    ASSERT_TRUE(t);
    EXPECT_EQ(fieldNames(*t), x.fields);
    EXPECT_EQ(commandNames(*t), x.commands);
  }
}

}  // namespace
