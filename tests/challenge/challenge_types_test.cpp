// The challenge components and the race-opponent finish sensor as scenes and
// scripts see them: every field in declared order with its type (statics and
// private ones included) and the command functions.
#include <gtest/gtest.h>

#include "game_types.h"
#include "platform/content/registry.h"
#include "support/type_listing.h"

using namespace bg;

namespace {

using namespace bg::testing_support;

// Builds the entries for one mesh's three skin lists, in the order in which the fields are
// declared.
Names materialLists(const char* a, const char* b, const char* c) {
  return {std::string(a) + ": Material[]", std::string(b) + ": Material[]", std::string(c) + ": Material[]"};
}

// Names, types and order are all compared exactly, so adding, renaming or moving a registered
// field means changing the lists here as well.
TEST(ChallengeTypes, RegisteredWithEveryFieldAndCommand) {
  registerChallengeTypes();
  registerActorTypes();
  // Covers the fields up to pintudepan; the skin lists and the last three fields are appended
  // below, and that sequence is part of what is tested.
  Names gm = {"static Instance: GameManager1", "Env: Object", "Levels: Object[]", "SkyBoxes: Material[]",
              "Bus: Object", "Oponent: Object[]", "Level3Pessenger: Object", "Level6Pessenger: Object",
              "Level9Pessenger: Object", "LevelCompeletePanal: Object", "LevelFailedPanal: Object",
              "LevelPausedPanal: Object", "InstructionPanal: Object", "Flicker: Object", "ActiveBus: Object",
              "BusController: Object", "StartEng: Object", "MainDRVcam: Object", "BusPickCam: Object",
              "StartingPoint: Transform", "Instruction: String[]", "levelno: Int", "Busno: Int", "inst: Label",
              "m_seconds: Int", "m_leftTime: Float", "static m_startTimer: Bool", "m_startingMinutes: Int",
              "m_timerLabel: Label", "TimerPanal: Object", "CoinPanal: Object", "isComp: Bool", "isFail: Bool",
              "StMove: Bool", "CountDown: Image", "Three: Sprite", "Two: Sprite", "One: Sprite", "Go: Sprite",
              "m_Coin_Lable: Label", "Horn: AudioSource", "MainSound: AudioSource", "BusBody: Object",
              "BusD: Object", "BusUPTires: Object", "D02: Object", "D022: Object", "pintudepan: Object"};
  // The lists run mesh by mesh, not bus by bus. D021, D0221 and D023 break the numbering pattern,
  // which is why all names are passed in full.
  for (const Names& n : {materialLists("BusBody1", "BusBody2", "BusBody3"), materialLists("BusD1", "BusD2", "BusD3"),
                         materialLists("BusUPTires1", "BusUPTires2", "BusUPTires3"),
                         materialLists("D021", "D0221", "D023"),
                         materialLists("pintudepan1", "pintudepan2", "pintudepan3")})
    gm.insert(gm.end(), n.begin(), n.end());
  gm.insert(gm.end(), {"BusProfiles: BusProfile[]", "EndingCam: Object[]", "FireWork: Object[]"});
  struct Expected {
    const char* type;
    Names fields;
    Names commands;
  };
  // CCCClollll has to be registered although both its lists are empty; a missing type and a type
  // without fields are different results.
  const Expected expected[] = {
      {"GameManager1", gm, {"GameMangerUIFunc", "LevelComp", "LevelFailed", "StartCoinLevel", "StartRace"}},
      {"CheckPointManager1",
       {"static instance: CheckPointManager1", "static coins: Int", "Pessenger: Object[]", "L3PessOnBus: Object",
        "L6PessOnBus: Object", "L9PessOnBus: Object", "StPoint: Transform"},
       {"PickPersons", "DropPersons", "Finish1", "Finish2"}},
      {"CCCClollll", {}, {}},
  };
  for (const auto& x : expected) {
    // Adds the type's name to a failure message, since all three share the same checks.
    SCOPED_TRACE(x.type);
    const TypeInfo* t = Registry::instance().find(x.type);
    // Ends the test here when a type is not registered, because the next lines dereference the
    // pointer.
    ASSERT_TRUE(t);
    EXPECT_EQ(fieldNames(*t), x.fields);
    EXPECT_EQ(commandNames(*t), x.commands);
  }
}

}  // namespace
