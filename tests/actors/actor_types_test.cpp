// The level actors as scenes and scripts see them: type names, fields in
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

TEST(ActorTypes, RegisteredWithEveryFieldAndCommand) {
  registerActorTypes();
  struct Expected {
    const char* type;
    Names fields;
    Names commands;
  };
  const Expected expected[] = {
      {"WayPointScript",
       {"static _instance: WayPointScript", "MovToW: Transform[]", "LookAtPoint: Object", "ani: Animator",
        "Distence: Float", "Speed: Int", "Count: Int", "MoveToward: Bool", "MoveToward1: Bool"},
       {"PessengerMoveMent", "PessengerMoveMent1", "Destination"}},
      {"PessengerAi",
       {"static instance: PessengerAi", "Distence: Float", "Speed: Int", "MoveToward: Bool", "MovToW: Transform",
        "ani: Animator"},
       {"PessengerMoveMent", "Destination"}},
      {"AI", {"maxDamage: Int"}, {}},
      {"RockFalling", {"Rocks: Object[]"}, {"RocksFallen"}},
  };
  for (const auto& x : expected) {
    SCOPED_TRACE(x.type);
    const TypeInfo* t = Registry::instance().find(x.type);
    ASSERT_TRUE(t);
    EXPECT_EQ(fieldNames(*t), x.fields);
    EXPECT_EQ(commandNames(*t), x.commands);
  }
}

TEST(ActorTypes, TheTrafficVehiclesUnusedDamageStartsAtOne) {
  registerActorTypes();
  Engine e;
  GameObject& car = e.createObject("Car");
  const TypeInfo* t = Registry::instance().find("AI");
  Component& ai = t->create(car);
  EXPECT_EQ(*static_cast<int32_t*>(t->field("maxDamage")->address(&ai)), 1);
}

}  // namespace
