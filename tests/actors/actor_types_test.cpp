// The level actors as scenes and scripts see them: type names, fields in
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

TEST(ActorTypes, RegisteredWithEveryFieldAndCommand) {
  registerActorTypes();
  struct Expected {
    const char* type;
    Names fields;
    Names commands;
  };
  // AI's empty command list is a check too: a command added to that type would fail its row.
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
    // A type missing from the registry ends the test here, before t is dereferenced; the rows
    // after it go unchecked.
    ASSERT_TRUE(t);
    EXPECT_EQ(fieldNames(*t), x.fields);
    EXPECT_EQ(commandNames(*t), x.commands);
  }
}

TEST(ActorTypes, TheTrafficVehiclesUnusedDamageStartsAtOne) {
  // Registered again here because each test must also pass when run alone; in a full run the same
  // registry therefore gets these types twice.
  registerActorTypes();
  Engine e;
  GameObject& car = e.createObject("Car");
  const TypeInfo* t = Registry::instance().find("AI");
  Component& ai = t->create(car);
  // The cast is unchecked: it holds only while maxDamage is stored as a 32-bit integer, listed
  // above as Int.
  EXPECT_EQ(*static_cast<int32_t*>(t->field("maxDamage")->address(&ai)), 1);
}

}  // namespace
