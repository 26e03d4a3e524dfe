/*
 * Plays a parsed script against the running engine. Each call of input() takes the lines that are
 * due, in script order, and stops at the first that is not; run() traces and prints a line before
 * perform() carries it out by the type of its action. next_ is the line waited for, and lastRan_
 * the time from which `after` delays count. finish() belongs after the last input(), since it
 * reports the lines still waiting and moves next_ past them.
 */
#include "script_runner.h"

#include <cstdio>

#include "bus_actions.h"
#include "expectations.h"
#include "platform/content/registry.h"
#include "platform/ui/ui.h"
#include "scene_query.h"

namespace bg {

namespace {
// Real time accumulates frame by frame; a little slack keeps "at 0.5" on the
// frame that reads 0.49999999.
constexpr double kTimeSlack = 1e-6;

std::string secondsText(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", s);
  return buf;
}
}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, script::Script script, const Console& console, GameLog& log)
    : engine_(engine), script_(std::move(script)), console_(console), log_(log) {}

bool ScriptRunner::due(const script::Line& line) const {
  const double now = engine_.time().unscaledTime;
  switch (line.timing) {
    case script::Line::Timing::At:
      return now + kTimeSlack >= line.seconds;
    // lastRan_ starts at 0, so an `after` on the first line counts from time zero.
    case script::Line::Timing::After:
      return now + kTimeSlack >= lastRan_ + line.seconds;
    case script::Line::Timing::When:
      return conditionHolds(engine_, *line.condition);
  }
  return false;
}

void ScriptRunner::input() {
  // One frame can run several lines, each tested only once the one before has run. An `end` sets
  // ended_ inside run(), which stops the rest even when they are due.
  while (!ended_ && next_ < script_.lines.size() && due(script_.lines[next_])) {
    const script::Line& line = script_.lines[next_++];
    // The time of the frame, not the time asked for: if `at 0.5` runs at 0.51, a following `after
    // 1` is due at 1.51.
    lastRan_ = engine_.time().unscaledTime;
    run(line);
  }
}

void ScriptRunner::run(const script::Line& line) {
  if (Trace* t = engine_.tracer()) t->emit("script", {{"line", line.number}, {"action", line.actionText}});
  console_.info(secondsText(engine_.time().unscaledTime) + " line " + std::to_string(line.number) + ": " +
                line.actionText);
  perform(line);
}

void ScriptRunner::warn(const script::Line& line, const std::string& text) const {
  console_.warning("line " + std::to_string(line.number) + ": " + line.actionText + ": " + text);
}

void ScriptRunner::perform(const script::Line& line) {
  using namespace script;
  // An action type with no branch here would compile and do nothing. The returns leave only the
  // lambda, and a warn() does not count as a failure.
  std::visit(
      [&](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, Press>) {
          const FoundObject o = findObject(engine_, a.obj);
          if (!o.get()) return warn(line, o.why);
          Button* b = o.get()->GetComponent<Button>().tryGet();
          if (!b) return warn(line, o.get()->path() + " has no Button");
          if (!b->press()) console_.info("  nothing happened: the button is inactive or not interactable");
        } else if constexpr (std::is_same_v<A, CallCommand>) {
          Component* c = engine_.findComponentByType(a.type);
          if (!c) return warn(line, "no live " + a.type + " component");
          invokeCall(Call{Ref<Component>(c->handle()), a.function, a.argument}, *c);
        } else if constexpr (std::is_same_v<A, StartEngine>) {
          // As in the next branches, an empty text means success and any other is the reason to
          // print.
          if (std::string w = pressEngineButton(engine_); !w.empty()) warn(line, w);
        } else if constexpr (std::is_same_v<A, Drive>) {
          if (std::string w = driveBus(a.throttle, a.brake, a.steer, a.handbrake); !w.empty()) warn(line, w);
        } else if constexpr (std::is_same_v<A, Enter>) {
          if (std::string w = enterVolume(engine_, a.tag, a.heading); !w.empty()) warn(line, w);
        } else if constexpr (std::is_same_v<A, Place>) {
          if (std::string w = placeBus(engine_, a.tag); !w.empty()) warn(line, w);
        } else if constexpr (std::is_same_v<A, End>) {
          ended_ = true;
        } else if constexpr (std::is_same_v<A, Expectation>) {
          const Verdict v = checkExpectation(engine_, a, log_);
          if (Trace* t = engine_.tracer())
            t->emit("expect", {{"line", line.number}, {"ok", v.ok}, {"detail", v.detail}});
          if (!v.ok) {
            ++failures_;
            console_.error("line " + std::to_string(line.number) + ": " + line.actionText + ": " + v.detail);
          }
        }
      },
      line.action);
}

void ScriptRunner::finish() {
  for (size_t i = next_; i < script_.lines.size(); ++i) {
    const script::Line& line = script_.lines[i];
    // After an `end` the rest was cut off on purpose; otherwise the run ran
    // out of time (or quit) before the line's turn came.
    const bool isExpectation = std::holds_alternative<script::Expectation>(line.action);
    const std::string text = "line " + std::to_string(line.number) + ": " + line.actionText + ": never ran";
    if (isExpectation && !ended_) {
      ++failures_;
      console_.error(text);
    } else {
      console_.warning(text);
    }
  }
  // Leaves nothing for a second finish() to count again, or for input() to run.
  next_ = script_.lines.size();
}

}  // namespace bg
