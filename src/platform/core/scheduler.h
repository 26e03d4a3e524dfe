#pragma once
// The scheduler of timed sequences: owns every running coroutine, keeps the
// waiting ones in queues by kind (game-time timers, real-time timers, condition
// waits, next-frame yields) and resumes the due ones once per frame.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/sequence.h"

namespace bg {

class Component;
class Engine;

class Scheduler {
 public:
  explicit Scheduler(Engine& engine) : engine_(engine) {}
  ~Scheduler();

  // Takes the sequence over and runs its first step now.
  void start(Component& owner, Sequence&& s);
  // Ends every sequence `owner` owns (its object was deactivated or destroyed).
  void cancelAllOf(Component& owner);
  // Frame step: resumes the sequences whose waits are over.
  void resumeDue();
  // Number of sequences alive (running or waiting).
  size_t alive() const { return alive_; }

  // Called by the awaitables from inside a suspending coroutine.
  void waitSeconds(uint32_t slot, double seconds, bool realtime);
  void waitCondition(uint32_t slot, std::function<bool()> predicate);
  void waitFrame(uint32_t slot);
  // Called when a sequence starts awaiting another, and when the awaited one
  // ends: `step` is the coroutine that the slot's next resume continues.
  void stepInto(uint32_t slot, Sequence::Handle step);

 private:
  enum class State : uint8_t { Free, Running, GameTimer, RealTimer, Condition, Frame };
  struct Record {
    Sequence::Handle coroutine;  // the sequence started; it owns any it awaits
    Sequence::Handle step;       // the innermost one running: where a resume goes on
    Component* owner = nullptr;
    Handle ownerHandle;  // tells whether the owner still exists
    // The owner's other sequences (slots; 0 ends the list).
    uint32_t nextOfOwner = 0;
    uint32_t previousOfOwner = 0;
    uint32_t generation = 1;
    State state = State::Free;
    bool cancelled = false;
    uint64_t registeredFrame = 0;
    std::function<bool()> predicate;
  };
  struct Entry {
    double due;
    uint64_t order;
    uint32_t slot;
    uint32_t generation;
    bool operator>(const Entry& o) const { return due != o.due ? due > o.due : order > o.order; }
  };
  struct Waiting {
    uint32_t slot;
    uint32_t generation;
  };
  // A min-heap on (due, order), kept as a plain vector so that entries of
  // ended sequences can be swept out when they pile up.
  using TimerQueue = std::vector<Entry>;

  uint32_t allocate();
  void free(uint32_t slot);
  // Takes an ended sequence off its owner's list and frees its slot.
  void end(uint32_t slot);
  bool valid(const Waiting& w) const;
  // Resumes one sequence and deals with how it came back (wait, end, fault).
  void resume(uint32_t slot);
  void popDue(TimerQueue& q, double now, std::vector<Waiting>& ready);
  void push(TimerQueue& q, const Entry& e);
  // Drops the entries of ended sequences once they outnumber the live ones.
  void sweep(TimerQueue& q);
  void resumeConditions(uint64_t frame);

  Engine& engine_;
  std::vector<Record> records_{1};
  std::vector<uint32_t> freeSlots_;
  size_t alive_ = 0;
  uint64_t order_ = 0;
  TimerQueue gameTimers_;
  TimerQueue realTimers_;
  std::vector<Waiting> conditions_;
  std::vector<Waiting> nextFrame_;
  // Working lists of the frame step, kept so a frame allocates nothing.
  std::vector<Waiting> ready_;
  std::vector<Waiting> spare_;
  std::vector<Waiting> conditionsDue_;
  std::vector<Waiting> held_;  // conditions that held this frame, to resume
  std::vector<Entry> deferred_;
};

}  // namespace bg
