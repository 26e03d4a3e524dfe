#pragma once
// Shared helpers for the engine core tests: a journal of hook calls, a probe
// component that writes into it, and a capture of diagnostic lines.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/sequence.h"

namespace bg::coretest {

using Lines = std::vector<std::string>;

// What happened, in order: "A.Awake", "B.Update", ...
struct Journal {
  Lines lines;
  void add(std::string line) { lines.push_back(std::move(line)); }
  // Returns what was written since the last take and starts afresh.
  Lines take() { return std::exchange(lines, {}); }
  int count(std::string_view line) const {
    int n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
  }
};

// A component that writes every hook call as "<id>.<Hook>" and may run an
// extra action inside any hook.
struct Probe : Component {
  BG_COMPONENT(Probe)
 public:
  Journal* journal = nullptr;
  std::string id;
  std::function<void()> onAwake, onEnable, onStart, onUpdate, onLateUpdate, onDisable, onDestroy;

  Probe(Journal& j, std::string name) : journal(&j), id(std::move(name)) {}
  void Awake() override { hook("Awake", onAwake); }
  void OnEnable() override { hook("OnEnable", onEnable); }
  void Start() override { hook("Start", onStart); }
  void Update() override { hook("Update", onUpdate); }
  void LateUpdate() override { hook("LateUpdate", onLateUpdate); }
  void OnDisable() override { hook("OnDisable", onDisable); }
  void OnDestroy() override { hook("OnDestroy", onDestroy); }

 private:
  void hook(const char* name, const std::function<void()>& extra) {
    journal->add(id + "." + name);
    // A copy, so that the action may clear or replace itself.
    if (auto action = extra) action();
  }
};

// Collects diagnostic lines while alive, then puts the old sink back.
class LogCapture {
 public:
  LogCapture() : old_(setLogSink([this](std::string_view l, LogKind) { lines.emplace_back(l); })) {}
  ~LogCapture() { setLogSink(std::move(old_)); }
  Lines lines;

 private:
  LogSink old_;
};

inline constexpr double kFrame60 = 1.0 / 60;

// Runs n frames of `dt` seconds.
inline void runFrames(Engine& e, int n, double dt = kFrame60) {
  for (int i = 0; i < n; ++i) e.frame(dt);
}

}  // namespace bg::coretest
