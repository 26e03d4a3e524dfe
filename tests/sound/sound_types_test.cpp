// The sound components as scenes and scripts see them: type names, fields in
// declared order (statics and private ones included) and commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_types.h"
#include "platform/content/registry.h"

using namespace bg;

namespace {

using Names = std::vector<std::string>;

Names fieldNames(const TypeInfo& t) {
  Names out;
  for (const auto& f : t.fields) out.push_back(f.isStatic ? "static " + f.name : f.name);
  return out;
}
Names commandNames(const TypeInfo& t) {
  Names out;
  for (const auto& c : t.commands) out.push_back(c.name);
  return out;
}

TEST(SoundTypes, RegisteredWithEveryFieldAndCommand) {
  registerSoundTypes();
  struct Expected {
    const char* type;
    Names fields;
    Names commands;
  };
  const Expected expected[] = {
      {"CollVoices",
       {"static Inst", "aud", "cli"},
       {"LeftVoiceOver", "RightVoiceOver", "StraightVoiceOver", "LetsGoVoiceOver", "PickVoiceOver", "DropVoiceOver",
        "stopp", "RResume"}},
      {"AudioManagerBG",
       {"GamStart", "GamStart1", "GamStart2", "GamStart3", "CutSceneMusic", "CountDownSou", "static instance1234",
        "audiosource"},
       {"GamStar", "GamStar1", "GamStar2", "GamStar3", "PlayCut", "PlayCount", "StopCount", "OnPause", "OnResume"}},
  };
  for (const auto& x : expected) {
    SCOPED_TRACE(x.type);
    const TypeInfo* t = Registry::instance().find(x.type);
    ASSERT_TRUE(t);
    EXPECT_EQ(fieldNames(*t), x.fields);
    EXPECT_EQ(commandNames(*t), x.commands);
  }
  const TypeInfo* voices = Registry::instance().find("CollVoices");
  EXPECT_EQ(voices->field("cli")->refType, "AudioClip");
  EXPECT_EQ(voices->field("aud")->refType, "AudioSource");
}

}  // namespace
