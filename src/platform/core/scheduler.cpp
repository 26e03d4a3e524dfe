#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace bg {

namespace {
// Frames are at least a millisecond apart; this only absorbs rounding in the
// accumulated clocks, so that a 0.5 s wait at 60 frames per second ends on the
// 30th frame and not the 31st.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Scheduler::~Scheduler() {
  for (auto& r : records_)
    if (r.coroutine) r.coroutine.destroy();
}

uint32_t Scheduler::allocate() {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
  }
  ++alive_;
  return slot;
}

void Scheduler::free(uint32_t slot) {
  Record& r = records_[slot];
  if (r.coroutine) r.coroutine.destroy();
  r.coroutine = {};
  r.owner = nullptr;
  r.state = State::Free;
  r.cancelled = false;
  r.predicate = nullptr;
  ++r.generation;
  freeSlots_.push_back(slot);
  --alive_;
}

bool Scheduler::valid(const Waiting& w) const {
  const Record& r = records_[w.slot];
  return r.generation == w.generation && r.state != State::Free && !r.cancelled;
}

void Scheduler::start(Component& owner, Sequence&& s) {
  Sequence::Handle h = s.release();
  if (!h) return;
  const uint32_t slot = allocate();
  Record& r = records_[slot];
  r.coroutine = h;
  r.owner = &owner;
  h.promise().slot = slot;
  owner.sequences_.push_back(slot);
  resume(slot);
}

void Scheduler::resume(uint32_t slot) {
  Record* r = &records_[slot];
  r->state = State::Running;
  Sequence::Handle h = r->coroutine;
  h.resume();
  r = &records_[slot];  // the awaitables may have grown the table
  if (r->cancelled) {
    free(slot);
    return;
  }
  if (!h.done()) return;  // suspended on a wait, which re-registered it
  Component* owner = r->owner;
  std::exception_ptr error = h.promise().error;
  auto& seqs = owner->sequences_;
  seqs.erase(std::remove(seqs.begin(), seqs.end(), slot), seqs.end());
  free(slot);
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const ContentError& e) {
      engine_.reportFault(*owner, e.what());
    }
  }
}

void Scheduler::cancelAllOf(Component& owner) {
  for (uint32_t slot : owner.sequences_) {
    Record& r = records_[slot];
    if (r.state == State::Free) continue;
    if (r.state == State::Running) {
      r.cancelled = true;  // freed when its resume returns
    } else {
      free(slot);
    }
  }
  owner.sequences_.clear();
}

void Scheduler::waitSeconds(uint32_t slot, double seconds, bool realtime) {
  Record& r = records_[slot];
  const Time& t = engine_.time();
  r.state = realtime ? State::RealTimer : State::GameTimer;
  r.registeredFrame = t.frameCount;
  const double due = (realtime ? t.unscaledTime : t.time) + seconds;
  (realtime ? realTimers_ : gameTimers_).push(Entry{due, ++order_, slot, r.generation});
}

void Scheduler::waitCondition(uint32_t slot, std::function<bool()> predicate) {
  Record& r = records_[slot];
  r.state = State::Condition;
  r.registeredFrame = engine_.time().frameCount;
  r.predicate = std::move(predicate);
  conditions_.push_back(Waiting{slot, r.generation});
}

void Scheduler::waitFrame(uint32_t slot) {
  Record& r = records_[slot];
  r.state = State::Frame;
  r.registeredFrame = engine_.time().frameCount;
  nextFrame_.push_back(Waiting{slot, r.generation});
}

void Scheduler::popDue(TimerQueue& q, double now, std::vector<Waiting>& ready) {
  const uint64_t frame = engine_.time().frameCount;
  while (!q.empty() && q.top().due <= now + kTimeEpsilon) {
    const Entry e = q.top();
    q.pop();
    const Waiting w{e.slot, e.generation};
    if (!valid(w)) continue;
    // A wait begun in this very frame resumes at the earliest in the next.
    if (records_[e.slot].registeredFrame == frame) {
      deferred_.push_back(e);
      continue;
    }
    ready.push_back(w);
  }
  for (const Entry& e : deferred_) q.push(e);
  deferred_.clear();
}

void Scheduler::resumeDue() {
  const Time& t = engine_.time();
  const uint64_t frame = t.frameCount;

  ready_.clear();
  if (!nextFrame_.empty()) {
    std::vector<Waiting> keep;
    for (const Waiting& w : nextFrame_) {
      if (!valid(w)) continue;
      (records_[w.slot].registeredFrame < frame ? ready_ : keep).push_back(w);
    }
    nextFrame_.swap(keep);
  }
  popDue(gameTimers_, t.time, ready_);
  popDue(realTimers_, t.unscaledTime, ready_);
  // Resume from a copy: resumed sequences may register new waits.
  std::vector<Waiting> batch;
  batch.swap(ready_);
  for (const Waiting& w : batch)
    if (valid(w)) resume(w.slot);

  // Condition waits are tested after the timed ones, so a flag raised by a
  // sequence step in this frame is seen in this frame.
  if (!conditions_.empty()) {
    std::vector<Waiting> pending, keep;
    pending.swap(conditions_);
    for (const Waiting& w : pending) {
      if (!valid(w)) continue;
      Record& r = records_[w.slot];
      if (r.registeredFrame >= frame) {
        keep.push_back(w);
        continue;
      }
      bool holds = false;
      Component* owner = r.owner;
      r.state = State::Running;  // so that a predicate that ends its own sequence is safe
      const bool ok = engine_.guard(*owner, [&] { holds = records_[w.slot].predicate(); });
      Record& after = records_[w.slot];
      if (after.cancelled) {
        free(w.slot);
        continue;
      }
      if (!ok) {
        // A fault in the condition ends the sequence, as a fault in a step would.
        auto& seqs = owner->sequences_;
        seqs.erase(std::remove(seqs.begin(), seqs.end(), w.slot), seqs.end());
        free(w.slot);
        continue;
      }
      if (holds) {
        after.predicate = nullptr;
        resume(w.slot);
      } else {
        after.state = State::Condition;
        keep.push_back(w);
      }
    }
    // Waits registered by the sequences resumed above come after the old ones.
    keep.insert(keep.end(), conditions_.begin(), conditions_.end());
    conditions_.swap(keep);
  }
}

// --- awaitables

namespace {
Scheduler& schedulerOf() { return Engine::current().scheduler(); }
}  // namespace

void WaitSeconds::await_suspend(Sequence::Handle h) const {
  schedulerOf().waitSeconds(h.promise().slot, seconds, realtime);
}

void WaitCondition::await_suspend(Sequence::Handle h) {
  schedulerOf().waitCondition(h.promise().slot, std::move(predicate));
}

void WaitFrame::await_suspend(Sequence::Handle h) const { schedulerOf().waitFrame(h.promise().slot); }

}  // namespace bg
