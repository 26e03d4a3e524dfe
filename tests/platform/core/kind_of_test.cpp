// The remembered "is this a T?" answers agree with dynamic_cast for every
// class, the first time and every later time, however many classes are asked.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "core_fixture.h"
#include "platform/core/kind_of.h"

using namespace bg;

namespace {

struct Shape : Component {};
struct Box : Shape {};
struct Listener {
  virtual ~Listener() = default;
};
struct Wheel : Component, Listener {};
template <int N>
struct Numbered : Box {};

template <class T>
void expectAgrees(const std::vector<std::unique_ptr<Component>>& all) {
  for (int pass = 0; pass < 3; ++pass)
    for (const auto& c : all)
      EXPECT_EQ(isKindOf<T>(*c), dynamic_cast<const T*>(c.get()) != nullptr)
          << typeid(*c).name() << " as " << typeid(T).name() << ", pass " << pass;
}

template <int... N>
void addNumbered(std::vector<std::unique_ptr<Component>>& all, std::integer_sequence<int, N...>) {
  (all.push_back(std::make_unique<Numbered<N>>()), ...);
}

}  // namespace

TEST(CoreKindOf, AgreesWithDynamicCastForEveryClassAskedAgainAndAgain) {
  std::vector<std::unique_ptr<Component>> all;
  all.push_back(std::make_unique<Shape>());
  all.push_back(std::make_unique<Box>());
  all.push_back(std::make_unique<Wheel>());
  // More classes than the first table holds, so that it grows while answers are kept.
  addNumbered(all, std::make_integer_sequence<int, 40>{});
  expectAgrees<Shape>(all);
  expectAgrees<Box>(all);
  expectAgrees<Wheel>(all);
  expectAgrees<Listener>(all);  // a second base, reached sideways
  expectAgrees<Numbered<7>>(all);
  expectAgrees<Component>(all);
}
