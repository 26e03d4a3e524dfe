// The route components as scenes and scripts see them: every field by name in
// declared order (statics and private ones included) and the command functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_types.h"
#include "platform/content/registry.h"

namespace bg {
namespace {

struct Expected {
  const char* type;
  std::vector<std::string> fields;
  std::vector<std::string> statics;
  std::vector<std::string> commands;
};

TEST(RouteTypes, FieldsAndCommandsAsDeclared) {
  registerRouteTypes();
  registerFrontendTypes();
  registerProgressTypes();
  const Expected types[] = {
      {"GameManager",
       {"Instance", "Env", "Levels", "PesMode", "Bus", "BusBody", "Mat", "LevelCompeletePanal", "LevelFailedPanal",
        "LevelPausedPanal", "InstructionPanal", "Flicker", "ActiveBus", "BusController", "MainDRVcam", "BusPickCam",
        "BusDoorCam", "TurnOFEng", "TurnONEng", "FuelPump", "DoorOPCL", "StartingPoint", "levelno", "Busno", "isComp",
        "isFail", "TOfE", "ButtonPressed", "Instruction", "StartButton", "Horn", "MainSound", "m_seconds",
        "m_leftTime", "m_startTimer", "m_startingMinutes", "m_timerLabel", "inst", "index", "Mp3333", "aui",
        "busHorn"},
       {"Instance", "m_startTimer"},
       {"GameMangerUIFunc", "LevelComp", "LevelFailed", "DooorOpen", "ChangingMp3", "horn"}},
      {"CheckPointManager",
       {"instance", "OpenGate", "Pessenger", "LevelPessenger", "Pessenger1", "Pessenger2", "BussDoor", "Pess1", "LP1",
        "Pess2", "Pess3", "Buspess", "check", "StPoint", "arrow", "trans", "ani", "PCount", "PCount1", "PCount2",
        "LevelPess", "a"},
       {"instance"},
       {"OnePick", "OnePick1", "OneDrop", "PetrolPump", "LevelEnding", "PesMODE123", "OpenBusStopGate",
        "CloseBusStopGate"}},
      {"MyPathManager",
       {"Instance", "CheckPointManager", "CkManagerChild", "Count", "Count1", "Count2", "Target"},
       {"Instance"},
       {"GoToNextCheckPoint"}},
      {"MenuManager",
       {"Level_num", "Level_num1", "Level_num2", "Carnum", "Carnum1", "Carnum2"},
       {"Level_num", "Level_num1", "Level_num2", "Carnum", "Carnum1", "Carnum2"},
       {}},
      {"Load", {}, {}, {}},
  };
  for (const Expected& want : types) {
    SCOPED_TRACE(want.type);
    const TypeInfo* t = Registry::instance().find(want.type);
    ASSERT_NE(t, nullptr);
    std::vector<std::string> fields, statics, commands;
    for (const FieldInfo& f : t->fields) {
      fields.push_back(f.name);
      if (f.isStatic) statics.push_back(f.name);
    }
    for (const CommandInfo& c : t->commands) commands.push_back(c.name);
    EXPECT_EQ(fields, want.fields);
    EXPECT_EQ(statics, want.statics);
    EXPECT_EQ(commands, want.commands);
  }
  EXPECT_EQ(Registry::instance().find("GameManager")->field("StartButton")->refType, "Animator");
  EXPECT_EQ(Registry::instance().find("GameManager")->field("Mat")->refType, "Material");
}

}  // namespace
}  // namespace bg
