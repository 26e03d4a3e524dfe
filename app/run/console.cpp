/*
 * Writes each message as one line to the stream chosen at construction or to standard error, with
 * quiet mode checked per kind of message.
 */
#include "console.h"

namespace bg {

namespace {
void line(std::FILE* f, const std::string& prefix, const std::string& text) {
  std::fprintf(f, "%s%s\n", prefix.c_str(), text.c_str());
  // Flushed per line so output appears at once, even through a pipe.
  std::fflush(f);
}
}  // namespace

void Console::info(const std::string& text) const {
  if (!quiet_) line(out_, "", text);
}

void Console::warning(const std::string& text) const {
  if (!quiet_) line(stderr, "warning: ", text);
}

void Console::error(const std::string& text) const { line(stderr, "", text); }

void Console::report(const std::string& text) const { line(out_, "", text); }

void Console::summary(const std::string& text) const { line(out_, "", text); }

}  // namespace bg
