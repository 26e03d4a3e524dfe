#include "run_trace.h"

#include <cerrno>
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
  bool ok = std::ferror(out_) == 0;
  if (owned_ && std::fclose(out_) != 0) ok = false;
  out_ = nullptr;
  if (!ok) error = std::string("the trace could not be written completely: ") + std::strerror(errno);
  return ok;
}

RunTrace::~RunTrace() {
  std::string ignored;  // close() was called on the normal path; this is the unwinding one
  close(ignored);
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
