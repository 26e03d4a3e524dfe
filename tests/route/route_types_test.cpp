// The route components as scenes and scripts see them: every field by name in
// declared order with its kind (statics and private ones included) and the
// command functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_types.h"
#include "platform/content/registry.h"
#include "support/type_listing.h"

namespace bg {
namespace {

// A field of the registry's schema as "Name:Kind", arrays with "[]",
// references with the referenced type: "Mat:Asset<Material>[]",
// "StartButton:Component<Animator>".
std::string Describe(const nlohmann::json& f) {
  const std::string kind = f["kind"];
  std::string d = f["name"].get<std::string>() + ":" + kind;
  // The referenced type is read just for these two kinds because f is const, and reading a missing
  // key of a const json object with [] is undefined. The optional flags go through value() with a
  // default for the same reason.
  if (kind == "Component" || kind == "Asset") d += "<" + f["type"].get<std::string>() + ">";
  if (f.value("array", false)) d += "[]";
  return d;
}

// What one type must list. The vectors are compared element by element, so a field or command that
// moves to another place fails just as a missing one does.
struct Expected {
  const char* type;
  std::vector<std::string> fields;
  // Bare names without a kind. A static field stands in `fields` as well, so "Instance" of
  // GameManager appears in both lists.
  std::vector<std::string> statics;
  std::vector<std::string> commands;
};

TEST(RouteTypes, FieldsAndCommandsAsDeclared) {
  // The lookups below read the registry, so the types have to be in it first.
  registerRouteTypes();
  const Expected types[] = {
      {"GameManager",
       {"Instance:Component<GameManager>", "Env:Object", "Levels:Object[]", "PesMode:Object[]", "Bus:Object",
        "BusBody:Object", "Mat:Asset<Material>[]", "BusProfiles:Component<BusProfile>[]",
        "LevelCompeletePanal:Object", "LevelFailedPanal:Object",
        "LevelPausedPanal:Object", "InstructionPanal:Object", "Flicker:Object", "ActiveBus:Object",
        "BusController:Object", "MainDRVcam:Object", "BusPickCam:Object", "BusDoorCam:Object", "TurnOFEng:Object",
        "TurnONEng:Object", "FuelPump:Object", "DoorOPCL:Object", "StartingPoint:Transform", "levelno:Int",
        "Busno:Int", "isComp:Bool", "isFail:Bool", "TOfE:Bool", "ButtonPressed:Bool", "Instruction:String[]",
        "StartButton:Component<Animator>", "Horn:Component<AudioSource>", "MainSound:Component<AudioSource>",
        "m_seconds:Int", "m_leftTime:Float", "m_startTimer:Bool", "m_startingMinutes:Int",
        "m_timerLabel:Component<Label>", "inst:Component<Label>", "index:Int", "Mp3333:Asset<AudioClip>[]",
        "aui:Component<AudioSource>", "busHorn:Component<AudioSource>"},
       {"Instance", "m_startTimer"},
       {"GameMangerUIFunc", "LevelComp", "LevelFailed", "DooorOpen", "ChangingMp3", "horn"}},
      {"CheckPointManager",
       {"instance:Component<CheckPointManager>", "OpenGate:Object[]", "Pessenger:Object[]",
        "LevelPessenger:Object[]", "Pessenger1:Object[]", "Pessenger2:Object[]", "BussDoor:Object", "Pess1:Object[]",
        "LP1:Object[]", "Pess2:Object[]", "Pess3:Object[]", "Buspess:Object[]", "check:Bool", "StPoint:Transform",
        "arrow:Transform", "trans:Transform", "ani:Component<Animator>", "PCount:Int", "PCount1:Int", "PCount2:Int",
        "LevelPess:Int", "a:Bool"},
       {"instance"},
       {"OnePick", "OnePick1", "OneDrop", "PetrolPump", "LevelEnding", "PesMODE123", "OpenBusStopGate",
        "CloseBusStopGate"}},
      {"MyPathManager",
       {"Instance:Component<MyPathManager>", "CheckPointManager:Transform[]", "CkManagerChild:Transform[]",
        "Count:Int", "Count1:Int", "Count2:Int", "Target:Transform"},
       {"Instance"},
       {"GoToNextCheckPoint"}},
  };
  for (const Expected& want : types) {
    SCOPED_TRACE(want.type);
    const TypeInfo* t = Registry::instance().find(want.type);
    // A fatal check, since t is dereferenced next. It leaves the whole test, so the types after a
    // missing one are not compared in that run.
    ASSERT_NE(t, nullptr);
    std::vector<std::string> fields, statics;
    const nlohmann::json schema = testing_support::schemaOf(*t);
    for (const nlohmann::json& f : schema["fields"]) {
      fields.push_back(Describe(f));
      // "static" may be absent from a field's schema and then counts as false. The name is added
      // in schema order, which is why the statics of GameManager read Instance, then m_startTimer.
      if (f.value("static", false)) statics.push_back(f["name"]);
    }
    EXPECT_EQ(fields, want.fields);
    EXPECT_EQ(statics, want.statics);
    // EXPECT rather than ASSERT here and above, so one run reports differences in fields, statics
    // and commands together.
    EXPECT_EQ(testing_support::commandNames(*t), want.commands);
  }
  // The one command that takes a word.
  EXPECT_EQ(Registry::instance().find("GameManager")->command("GameMangerUIFunc")->arg, CommandInfo::Arg::String);
}

}  // namespace
}  // namespace bg
