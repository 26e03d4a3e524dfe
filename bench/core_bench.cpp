// Costs of the engine core's frame: the Update pass against plain virtual
// calls, resuming a due sequence, and what idle sequences add to a frame.
//
// Budgets: BM_ComponentUpdate/10000 at most 1.5 x BM_VirtualCallBaseline/10000;
// BM_SequenceResume at most 100 ns; BM_IdleSequences/10000 at most 2 us above
// BM_EmptyFrame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/sequence.h"
#include "virtual_baseline.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// --- the Update pass

struct Counter : bg::Component {
  BG_COMPONENT(Counter)
 public:
  long count = 0;
  void Update() override { ++count; }
};

void BM_ComponentUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bg::Engine e;
  std::vector<Counter*> counters;
  for (int i = 0; i < n; ++i) counters.push_back(&e.createObject("O").addComponent<Counter>());
  e.frame(kFrame);  // wake and start everything
  for (auto _ : state) e.frame(kFrame);
  long total = 0;
  for (const Counter* c : counters) total += c->count;
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ComponentUpdate)->Arg(1000)->Arg(10000)->Arg(100000);

// The same work as plain virtual calls over a vector of pointers. The class
// lives in virtual_baseline.cpp, so that the compiler sees only the abstract
// base here and makes real virtual calls, as the engine does.
using baseline::Base;

void BM_VirtualCallBaseline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<Base>> owned;
  std::vector<Base*> list;
  for (int i = 0; i < n; ++i) {
    owned.push_back(baseline::makePlain());
    list.push_back(owned.back().get());
  }
  for (auto _ : state) {
    for (Base* b : list) b->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_VirtualCallBaseline)->Arg(1000)->Arg(10000)->Arg(100000);

// --- sequences

struct Looper : bg::Component {
  BG_COMPONENT(Looper)
 public:
  long steps = 0;
  bg::Sequence EveryFrame(bool zeroWait) {
    for (;;) {
      if (zeroWait)
        co_await bg::Wait(0);
      else
        co_await bg::NextFrame();
      ++steps;
    }
  }
  bg::Sequence Idle() { co_await bg::Wait(1e9); }
};

// The frame's sequence step with exactly one sequence due: one resume and its
// next wait. Only the clocks move between steps, so the rest of the frame is
// left out.
void resumeOneDue(benchmark::State& state, bool zeroWait) {
  bg::Engine e;
  auto& looper = e.createObject("L").addComponent<Looper>();
  e.frame(kFrame);
  looper.startSequence(looper.EveryFrame(zeroWait));
  bg::Time& t = e.time();
  for (auto _ : state) {
    ++t.frameCount;
    t.time += kFrame;
    e.scheduler().resumeDue();
  }
  if (looper.steps != static_cast<long>(state.iterations())) state.SkipWithError("not one resume a frame");
}
void BM_SequenceResume(benchmark::State& state) { resumeOneDue(state, false); }  // NextFrame
BENCHMARK(BM_SequenceResume);
void BM_SequenceResumeWaitZero(benchmark::State& state) { resumeOneDue(state, true); }
BENCHMARK(BM_SequenceResumeWaitZero);

void BM_EmptyFrame(benchmark::State& state) {
  bg::Engine e;
  for (auto _ : state) e.frame(kFrame);
}
BENCHMARK(BM_EmptyFrame);

// A whole frame with many sequences on game-time waits that are not due.
void BM_IdleSequences(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bg::Engine e;
  std::vector<Looper*> loopers;
  for (int i = 0; i < n; ++i) loopers.push_back(&e.createObject("I").addComponent<Looper>());
  e.frame(kFrame);
  for (Looper* l : loopers) l->startSequence(l->Idle());
  for (auto _ : state) e.frame(kFrame);
  if (e.scheduler().alive() != static_cast<size_t>(n)) state.SkipWithError("sequences ended");
}
BENCHMARK(BM_IdleSequences)->Arg(10000);

}  // namespace
