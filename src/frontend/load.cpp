#include "frontend/load.h"

#include "platform/core/engine.h"

namespace bg {

namespace {
constexpr int kMenuScene = 1;
}  // namespace

void Load::OnEnable() {
  engine().setTimeScale(1);
  startSequence(StartLoad());
}

Sequence Load::StartLoad() {
  co_await Wait(1);
  co_await Wait(5);
  co_await Wait(1);
  engine().LoadScene(kMenuScene);
  co_await NextFrame();
}

// No fields, and nothing a button calls.
void Load::Reflect(TypeBuilder<Load>&) {}

}  // namespace bg
