/*
 * Hands each line to one process-wide sink, or to stderr while that sink is empty.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <string>

namespace bg {
namespace {
LogSink& sink() {
  static LogSink s;
  return s;
}
}  // namespace

void logLine(std::string_view text, LogKind kind) {
  if (sink()) {
    sink()(text, kind);
    return;
  }
  // A string_view need not be null-terminated, so %.*s is given its length.
  std::fprintf(stderr, "%s%.*s\n", kind == LogKind::Warning ? "warning: " : "",
               static_cast<int>(text.size()), text.data());
}

LogSink setLogSink(LogSink s) {
  LogSink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

}  // namespace bg
