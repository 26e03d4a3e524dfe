#include "platform/core/trace.h"

#include <cerrno>
#include <cmath>

#include "platform/core/time.h"

namespace bg {

namespace {
// Times are rounded to the microsecond so the lines stay short and identical
// across runs.
double micro(double t) { return std::round(t * 1e6) / 1e6; }
}  // namespace

void Trace::emit(std::string_view kind, const Fields& fields) {
  Fields line = Fields::object();
  line["f"] = time_.frameCount;
  line["t"] = micro(time_.time);
  line["rt"] = micro(time_.unscaledTime);
  line["ev"] = kind;
  for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  // Text from outside (a script's words, a scene's labels) may hold bytes that
  // are not UTF-8; they are written as U+FFFD rather than ending the run.
  const std::string text = line.dump(-1, ' ', false, Fields::error_handler_t::replace);
  if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() || std::fputc('\n', out_) == EOF)
    noteWriteError();
}

void Trace::flush() {
  if (std::fflush(out_) != 0) noteWriteError();
}

void Trace::noteWriteError() {
  if (errno == EPIPE) readerGone_ = true;
}

}  // namespace bg
