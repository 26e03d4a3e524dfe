#pragma once
// Timed sequences: C++20 coroutines that run across frames. A component starts
// one with startSequence(); from then on the scheduler owns it and resumes it
// when its wait is over:
//
//   Sequence Door::Cycle() {
//     open = true;
//     co_await Wait(5);          // five seconds of game time
//     co_await WaitUntil([this] { return pressed; });
//     co_await NextFrame();
//   }
//
// Game-time waits stand still at time scale 0, real-time waits do not, and a
// condition wait is tested once per frame (from the next frame on) whatever the
// time scale. Waiting sequences sit in timer queues and cost nothing per frame
// until they are due.
//
// A sequence may await another, written as a step of its own:
//
//   Sequence Door::Visit() {
//     co_await Cycle();          // runs Cycle to its end, then goes on
//     co_await Wait(1);
//   }
//
// The inner one starts at once, in the same frame, and its waits are its own
// (timed from when it meets them); the outer one resumes in the frame the
// inner one ends. Both belong to the outer one's component: they end together
// when it goes away, and a fault in the inner one ends both.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace bg {

class Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;
  // Ends an awaited sequence by handing the step back to the one awaiting it.
  struct FinalStep {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) const noexcept;
    void await_resume() const noexcept {}
  };
  struct promise_type {
    uint32_t slot = 0;  // scheduler slot, set when the sequence is started or awaited
    Handle awaiting;    // the sequence that awaits this one; none for one started
    std::exception_ptr error;
    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalStep final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  // Awaiting a sequence runs it as a step of the awaiting one (see above).
  struct Awaiter {
    Handle inner;
    bool await_ready() const noexcept { return !inner; }
    std::coroutine_handle<> await_suspend(Handle outer);
    // Passes a fault of the inner sequence on to the outer one.
    void await_resume() const {
      if (inner && inner.promise().error) std::rethrow_exception(inner.promise().error);
    }
  };

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Sequence() {
    if (h_) h_.destroy();
  }
  // Hands the coroutine over (to the scheduler).
  Handle release() { return std::exchange(h_, {}); }
  // The awaited sequence stays owned by this object, a temporary in the
  // awaiting one's frame, so it goes when that frame goes.
  Awaiter operator co_await() && noexcept { return {h_}; }

 private:
  Handle h_;
};

// --- awaitables

struct WaitSeconds {
  double seconds;
  bool realtime;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitCondition {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// A scaled wait: `seconds` of game time. It ends on the first frame whose
// game time has moved on by `seconds` (0.5 s at 60 frames a second: 30 frames
// later), and never in the frame it began: Wait(0) is one frame.
inline WaitSeconds Wait(double seconds) { return {seconds, false}; }
// An unscaled wait: `seconds` of real time.
inline WaitSeconds WaitRealtime(double seconds) { return {seconds, true}; }
// Resumes on the first frame (after this one) on which `predicate` holds.
inline WaitCondition WaitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }
// Resumes on the next frame.
inline WaitFrame NextFrame() { return {}; }

}  // namespace bg
