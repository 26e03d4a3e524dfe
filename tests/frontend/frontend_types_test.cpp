// The front-end components as scenes and scripts see them: every field in
// declared order with its type (statics included) and the commands a button
// or a scenario's `call` line reaches.
#include <gtest/gtest.h>

#include "game_types.h"
#include "platform/content/registry.h"
#include "support/type_listing.h"

namespace bg {
namespace {

using namespace bg::testing_support;

// Fields and commands are compared as complete lists, so adding, dropping, renaming or retyping
// one in a listed type fails here until the table is brought in line.
TEST(FrontendTypes, RegisteredWithEveryFieldAndCommand) {
  // The lookups below go through the shared Registry instance, so the types have to be registered
  // before the first find.
  registerFrontendTypes();
  struct Expected {
    const char* type;
    Names fields;
    Names commands;
  };
  // The three lock types share this one list; a field given to only one of them fails that type's
  // row.
  const Names lock = {"Locked: Sprite", "nam: String", "levelnum: Int"};
  // An empty list is an expectation as well: `Load` and the four rows after it must expose no
  // field and no command.
  const Expected expected[] = {
      {"MenuManager",
       {"LevelPanel: Object",     "LevelPanel1: Object",  "LevelPanel2: Object",   "MainCanvas: Object",
        "CarSelection: Object",   "Quite: Object",        "ModePanal: Object",     "Loading: Object",
        "CashPanal: Object",      "CarSel: Object[]",     "CarSel1: Object[]",     "CamPos: Transform[]",
        "CamPos1: Transform[]",   "MainCam: Object",      "Price: Int[]",          "Price1: Int[]",
        "Price2: Int[]",          "static Level_num: Int", "static Level_num1: Int", "static Level_num2: Int",
        "static Carnum: Int",     "static Carnum1: Int",  "static Carnum2: Int",   "Stposition: Transform",
        "CarIndex: Int",          "CarIndex1: Int",       "CarIndex2: Int",        "Distance: Int",
        "Sel: Button",            "Bu: Button",           "Left: Button",          "Right: Button",
        "Soun: AudioSource",      "S1: Object",           "S2: Object",            "Cash: Label",
        "P1: Label",              "PP: Object",           "Owned: Object",         "MoveTo: Bool",          "MoveTo1: Bool",
        "MoveTo2: Bool",          "M1: Bool",             "M2: Bool",              "M3: Bool"},
       {"MainMenuFunc", "BackPressOperation", "LevelSelectioBack", "CarSelectioBack", "ModeSelectioBack", "Quit",
        "Level", "Level1", "Level2", "CarSelect", "CarSelect1", "CarSelect2", "CarSelFun", "Selection1",
        "StartAds"}},
      {"LevelUnlock", lock, {}},
      {"LevelUnlock1", lock, {}},
      {"LevelUnlock2", lock, {}},
      {"Load", {}, {}},
      {"CompAds", {}, {}},
      {"GamePlayAds", {}, {}},
      {"MainAdsScript", {}, {}},
      {"StopingAds", {}, {}},
  };
  for (const auto& x : expected) {
    SCOPED_TRACE(x.type);
    const TypeInfo* t = Registry::instance().find(x.type);
    // A missing type has to end the test at once, because the next lines dereference t. The
    // unchecked find of MenuManager after the loop relies on this too.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(fieldNames(*t), x.fields);
    EXPECT_EQ(commandNames(*t), x.commands);
  }
  // What the buttons pass: a word, a level number, or nothing.
  const TypeInfo& menu = *Registry::instance().find("MenuManager");
  // The command lists above hold names only, so a command whose parameter changed type would still
  // match them. The argument kind is therefore checked on its own.
  for (const char* word : {"MainMenuFunc", "CarSelFun", "Selection1"})
    EXPECT_EQ(menu.command(word)->arg, CommandInfo::Arg::String) << word;
  for (const char* level : {"Level", "Level1", "Level2"})
    EXPECT_EQ(menu.command(level)->arg, CommandInfo::Arg::Int) << level;
  EXPECT_EQ(menu.command("Quit")->arg, CommandInfo::Arg::None);
}

}  // namespace
}  // namespace bg
