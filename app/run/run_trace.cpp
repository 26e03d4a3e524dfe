#include "run_trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/store/store.h"

namespace bg {

std::unique_ptr<RunTrace> RunTrace::open(Engine& engine, const std::string& target, std::string& error) {
  if (target == "-") return std::unique_ptr<RunTrace>(new RunTrace(engine, stdout, false));
  std::FILE* f = std::fopen(target.c_str(), "wb");
  if (!f) {
    error = "cannot write the trace to " + target + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<RunTrace>(new RunTrace(engine, f, true));
}

RunTrace::RunTrace(Engine& engine, std::FILE* out, bool owned)
    : engine_(engine), out_(out), owned_(owned), trace_(out, engine.time()) {
  engine_.setTracer(&trace_);
}

bool RunTrace::close(std::string& error) {
  if (!out_) return true;
  if (engine_.tracer() == &trace_) engine_.setTracer(nullptr);
  trace_.flush();
  bool ok = std::ferror(out_) == 0 || trace_.readerGone();
  if (owned_ && std::fclose(out_) != 0) ok = false;
  out_ = nullptr;
  if (!ok) error = std::string("the trace could not be written completely: ") + std::strerror(errno);
  return ok;
}

RunTrace::~RunTrace() {
  std::string ignored;  // close() was called on the normal path; this is the unwinding one
  close(ignored);
}

namespace {
// Centimetres and tenths of a degree are finer than a map needs and keep lines short.
// (Divide last, as the times do, so the numbers print short.)
double rounded(double v, double perUnit) { return std::round(v * perUnit) / perUnit; }
}  // namespace

void PoseTrace::endFrame() {
  Trace* t = engine_.tracer();
  const double now = engine_.time().time;
  if (!t || now + 1e-9 < nextAt_) return;
  const Ref<GameObject> bus = engine_.FindWithTag("Player");
  const GameObject* o = bus.tryGet();
  if (!o) return;  // tried again next frame, so the first pose comes as soon as a bus is there
  nextAt_ = (std::floor(now / kInterval + 1e-9) + 1) * kInterval;
  const Vec3 p = o->position();
  const Vec3 f = o->forward();
  // Yaw about world up, 0 along +z and 90 along +x, as content writes rotations.
  const double yaw = std::atan2(f.x, f.z) * 180.0 / M_PI;
  t->emit("pose", {{"obj", o->path()},
                   {"p", {rounded(p.x, 100), rounded(p.y, 100), rounded(p.z, 100)}},
                   {"yaw", rounded(yaw, 10)}});
}

void traceStoreWrites(Engine& engine, Store& store) {
  store.onWrite = [&engine](const std::string& key, int32_t value) {
    if (Trace* t = engine.tracer()) t->emit("store", {{"key", key}, {"v", value}});
  };
}

RunLog::RunLog(Engine& engine, const Console& console, GameLog& record) {
  previous_ = setLogSink([&engine, &console, &record](std::string_view text, LogKind kind) {
    const std::string line(text);
    if (kind == LogKind::Warning) {
      console.warning(line);
      return;
    }
    if (Trace* t = engine.tracer()) t->emit("log", {{"text", line}});
    console.info("log: " + line);
    record.add(line);
  });
}

RunLog::~RunLog() { setLogSink(std::move(previous_)); }

}  // namespace bg
