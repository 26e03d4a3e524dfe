// The sound components as scenes and scripts see them: type names, fields in
// declared order with their types (statics and private ones included) and
// commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_types.h"
#include "platform/content/registry.h"

using namespace bg;

namespace {

using Names = std::vector<std::string>;

// "name: type", with "static " for statics, the referenced type for component
// and asset references and "[]" for arrays, so a wrong type shows as plainly
// as a wrong name.
std::string describe(const FieldInfo& f) {
  static const char* const kinds[] = {"Int",    "Float",     "Bool",      "String", "Vec3", "Color",
                                      "Object", "Transform", "Component", "Asset",  "Call"};
  std::string type = kinds[static_cast<int>(f.kind)];
  if (!f.refType.empty()) type = f.refType;
  return (f.isStatic ? "static " : "") + f.name + ": " + type + (f.isArray ? "[]" : "");
}

Names fieldNames(const TypeInfo& t) {
  Names out;
  for (const auto& f : t.fields) out.push_back(describe(f));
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
