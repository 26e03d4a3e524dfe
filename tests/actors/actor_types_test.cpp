// The level actors as scenes and scripts see them: type names, fields in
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

TEST(ActorTypes, RegisteredWithEveryFieldAndCommand) {
  registerActorTypes();
  struct Expected {
    const char* type;
    Names fields;
    Names commands;
  };
  const Expected expected[] = {
      {"WayPointScript",
       {"static _instance", "MovToW", "LookAtPoint", "ani", "Distence", "Speed", "Count", "MoveToward",
        "MoveToward1"},
       {"PessengerMoveMent", "PessengerMoveMent1", "Destination"}},
      {"PessengerAi",
       {"static instance", "Distence", "Speed", "MoveToward", "MovToW", "ani"},
       {"PessengerMoveMent", "Destination"}},
      {"AI", {"maxDamage"}, {}},
      {"RockFalling", {"Rocks"}, {"RocksFallen"}},
  };
  for (const auto& x : expected) {
    SCOPED_TRACE(x.type);
    const TypeInfo* t = Registry::instance().find(x.type);
    ASSERT_TRUE(t);
    EXPECT_EQ(fieldNames(*t), x.fields);
    EXPECT_EQ(commandNames(*t), x.commands);
  }
  const TypeInfo* walker = Registry::instance().find("WayPointScript");
  EXPECT_EQ(walker->field("MovToW")->kind, FieldKind::Transform);
  EXPECT_TRUE(walker->field("MovToW")->isArray);
  EXPECT_EQ(walker->field("ani")->refType, "Animator");
}

}  // namespace
