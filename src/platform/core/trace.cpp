#include "platform/core/trace.h"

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
  const std::string text = line.dump();
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fputc('\n', out_);
}

void Trace::flush() { std::fflush(out_); }

}  // namespace bg
