#include "platform/core/scheduler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"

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
  r.step = {};
  r.owner = nullptr;
  r.ownerHandle = {};
  r.nextOfOwner = r.previousOfOwner = 0;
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
  r.step = h;
  r.owner = &owner;
  r.ownerHandle = owner.handle();
  r.nextOfOwner = owner.firstSequence_;
  r.previousOfOwner = 0;
  if (owner.firstSequence_) records_[owner.firstSequence_].previousOfOwner = slot;
  owner.firstSequence_ = slot;
  h.promise().slot = slot;
  resume(slot);
}

void Scheduler::resume(uint32_t slot) {
  Record* r = &records_[slot];
  r->state = State::Running;
  Sequence::Handle h = r->coroutine;
  r->step.resume();
  r = &records_[slot];  // the awaitables may have grown the table
  const bool done = h.done();
  if (!done && !r->cancelled) {
    if (r->state != State::Running) return;  // suspended on a wait, which re-registered it
    // It awaited something that is not one of ours and would never be resumed.
    end(slot);
    throw std::logic_error("a timed sequence may only await Wait, WaitRealtime, WaitUntil, NextFrame or another Sequence");
  }
  // Ended: its last step ran, it faulted, or its object went away during the step.
  const std::exception_ptr error = done ? h.promise().error : nullptr;
  Component* owner = static_cast<Component*>(HandleTable::instance().resolve(r->ownerHandle));
  end(slot);
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const ContentError& e) {
    if (owner)
      engine_.reportFault(*owner, e.what());
    else
      logLine(std::string("fault in a timed sequence of a destroyed component: ") + e.what(), LogKind::Warning);
  }
}

void Scheduler::end(uint32_t slot) {
  Record& r = records_[slot];
  // A cancelled sequence was already taken off its owner's list, and the
  // owner may be gone.
  if (!r.cancelled) {
    if (r.previousOfOwner)
      records_[r.previousOfOwner].nextOfOwner = r.nextOfOwner;
    else
      r.owner->firstSequence_ = r.nextOfOwner;
    if (r.nextOfOwner) records_[r.nextOfOwner].previousOfOwner = r.previousOfOwner;
  }
  free(slot);
}

void Scheduler::cancelAllOf(Component& owner) {
  uint32_t slot = owner.firstSequence_;
  owner.firstSequence_ = 0;
  while (slot) {
    Record& r = records_[slot];
    const uint32_t next = r.nextOfOwner;
    if (r.state == State::Running)
      r.cancelled = true;  // freed when its resume returns
    else if (r.state != State::Free)
      free(slot);
    slot = next;
  }
}

void Scheduler::waitSeconds(uint32_t slot, double seconds, bool realtime) {
  // A NaN would break the timer queue's order and hold up every other wait.
  // Thrown from here, it ends the sequence like any content fault.
  if (std::isnan(seconds)) throw ContentError("a wait of NaN seconds");
  Record& r = records_[slot];
  const Time& t = engine_.time();
  r.state = realtime ? State::RealTimer : State::GameTimer;
  r.registeredFrame = t.frameCount;
  const double due = (realtime ? t.unscaledTime : t.time) + seconds;
  push(realtime ? realTimers_ : gameTimers_, Entry{due, ++order_, slot, r.generation});
}

void Scheduler::push(TimerQueue& q, const Entry& e) {
  q.push_back(e);
  std::push_heap(q.begin(), q.end(), std::greater<Entry>());
}

void Scheduler::sweep(TimerQueue& q) {
  // Ended sequences leave their entries behind (they are skipped when due).
  // Waits of hours that a scene load cut short would otherwise stay for good.
  if (q.size() < 1024 || q.size() < 2 * alive_) return;
  std::erase_if(q, [this](const Entry& e) { return !valid(Waiting{e.slot, e.generation}); });
  std::make_heap(q.begin(), q.end(), std::greater<Entry>());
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
  while (!q.empty() && q.front().due <= now + kTimeEpsilon) {
    std::pop_heap(q.begin(), q.end(), std::greater<Entry>());
    const Entry e = q.back();
    q.pop_back();
    const Waiting w{e.slot, e.generation};
    if (!valid(w)) continue;
    // A wait begun in this very frame resumes at the earliest in the next.
    if (records_[e.slot].registeredFrame == frame) {
      deferred_.push_back(e);
      continue;
    }
    ready.push_back(w);
  }
  for (const Entry& e : deferred_) push(q, e);
  deferred_.clear();
}

void Scheduler::resumeDue() {
  const Time& t = engine_.time();
  const uint64_t frame = t.frameCount;

  ready_.clear();
  if (!nextFrame_.empty()) {
    spare_.clear();
    for (const Waiting& w : nextFrame_) {
      if (!valid(w)) continue;
      (records_[w.slot].registeredFrame < frame ? ready_ : spare_).push_back(w);
    }
    nextFrame_.swap(spare_);
  }
  sweep(gameTimers_);
  sweep(realTimers_);
  popDue(gameTimers_, t.time, ready_);
  popDue(realTimers_, t.unscaledTime, ready_);
  // Resumed sequences register their next waits in the queues, never in
  // ready_, so it can be walked in place.
  for (size_t i = 0; i < ready_.size(); ++i)
    if (valid(ready_[i])) resume(ready_[i].slot);
  ready_.clear();

  // Condition waits are tested after the timed ones, so a flag raised by a
  // sequence step in this frame is seen in this frame.
  if (!conditions_.empty()) resumeConditions(frame);
}

void Scheduler::resumeConditions(uint64_t frame) {
  // Every predicate is tested first and the sequences whose predicate held are
  // resumed afterwards, so all waits see the same moment: one flag raised
  // releases every sequence waiting on it, even when the first one released
  // clears the flag again. Waits registered while this runs land in the emptied
  // conditions_ and are put after the old ones at the end.
  conditionsDue_.clear();
  conditionsDue_.swap(conditions_);
  spare_.clear();
  held_.clear();
  for (size_t i = 0; i < conditionsDue_.size(); ++i) {
    const Waiting w = conditionsDue_[i];
    if (!valid(w)) continue;
    Record& r = records_[w.slot];
    if (r.registeredFrame >= frame) {
      spare_.push_back(w);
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
      end(w.slot);  // a fault in the condition ends the sequence, as a fault in a step would
      continue;
    }
    after.state = State::Condition;
    if (holds) {
      after.predicate = nullptr;
      held_.push_back(w);
    } else {
      spare_.push_back(w);
    }
  }
  // A sequence resumed here may end one that is still to come; valid() skips it.
  for (const Waiting& w : held_)
    if (valid(w)) resume(w.slot);
  held_.clear();
  spare_.insert(spare_.end(), conditions_.begin(), conditions_.end());
  conditions_.swap(spare_);
  spare_.clear();
  conditionsDue_.clear();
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

void Scheduler::stepInto(uint32_t slot, Sequence::Handle step) { records_[slot].step = step; }

std::coroutine_handle<> Sequence::Awaiter::await_suspend(Sequence::Handle outer) {
  const uint32_t slot = outer.promise().slot;
  inner.promise().slot = slot;
  inner.promise().awaiting = outer;
  schedulerOf().stepInto(slot, inner);
  return inner;  // its first step runs now
}

std::coroutine_handle<> Sequence::FinalStep::await_suspend(Sequence::Handle h) const noexcept {
  const Sequence::Handle outer = h.promise().awaiting;
  if (!outer) return std::noop_coroutine();  // a started sequence: the scheduler sees it done
  schedulerOf().stepInto(h.promise().slot, outer);
  return outer;
}

}  // namespace bg
