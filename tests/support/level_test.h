#pragma once
// What the level-mode test fixtures (route, challenge, stunt) share: named
// test assets, child objects, and a test base with a fresh engine, a progress
// store in a scratch directory and a frame step that runs a test's input in
// the frame's input phase, as a button press would.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/asset.h"
#include "platform/core/engine.h"

namespace bg::testing_support {

// An asset of type T under `name` in the process-wide library (which keeps
// the first one of a name).
template <class T>
AssetRef<T> asset(const std::string& name) {
  auto a = std::make_unique<T>();
  a->name = name;
  return AssetRef<T>(static_cast<const T*>(&AssetLibrary::instance().add(std::move(a))));
}

// A new object under `parent`.
inline GameObject& child(Engine& e, GameObject& parent, const std::string& name, bool active = true) {
  return e.createObject(name, &parent, active);
}

// The test frame: 1/60 s.
inline constexpr double kTestFrame = 1.0 / 60;

// A test with a fresh engine (random generator seeded with 7) and the
// progress store opened in a scratch directory, closed and removed after.
class LevelTest : public ::testing::Test {
 protected:
  // `scratchName` starts the scratch directory's name ("busgame-route").
  explicit LevelTest(const std::string& scratchName);
  ~LevelTest() override;

  // One frame of kTestFrame; `input` (if any) runs in that frame's input phase.
  void Step(const std::function<void()>& input = nullptr);

  Engine e;

 private:
  class InputPhase;
  std::unique_ptr<InputPhase> input_;
  std::filesystem::path storeDir_;
};

}  // namespace bg::testing_support
