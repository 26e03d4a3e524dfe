/*
 * Drives a test engine whose progress store sits in a scratch directory, with each step's input
 * queued for a system that runs it once in the frame.
 */
#include "support/level_test.h"

#include <stdlib.h>

#include <stdexcept>

#include "platform/store/progress_store.h"

namespace bg::testing_support {

class LevelTest::InputPhase : public System {
 public:
  std::function<void()> pending;
  void input() override {
    if (!pending) return;
    // A moved-from std::function has an unspecified value, so clearing it keeps the input from
    // running again next frame.
    auto f = std::move(pending);
    pending = nullptr;
    f();
  }
};

LevelTest::LevelTest(const std::string& scratchName) : input_(std::make_unique<InputPhase>()) {
  std::string pattern = (std::filesystem::temp_directory_path() / (scratchName + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch directory");
  storeDir_ = pattern;
  openProgressStore(storeDir_);
  e.addSystem(input_.get());
  e.random().reseed(7);
}

LevelTest::~LevelTest() {
  // Unregistered here because input_ is destroyed before e.
  e.removeSystem(input_.get());
  closeProgressStore();
  std::error_code ec;
  std::filesystem::remove_all(storeDir_, ec);
}

void LevelTest::Step(const std::function<void()>& input) {
  input_->pending = input;
  e.frame(kTestFrame);
}

}  // namespace bg::testing_support
