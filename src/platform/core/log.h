#pragma once
// Diagnostic lines. The game writes a few short lines that carry no meaning for
// the player; the engine writes content faults and warnings. Everything goes to
// one sink so the headless runner can put it in the trace and on stderr.
#include <functional>
#include <string_view>

namespace bg {

enum class LogKind {
  Game,     // a line the game itself writes ("1", "A1", ...)
  Warning,  // something the engine or a tool wants a person to see
};

// Writes one line. With no sink installed the line goes to stderr.
void logLine(std::string_view text, LogKind kind = LogKind::Game);

// Replaces the sink (pass an empty function to restore stderr). Returns the old one.
using LogSink = std::function<void(std::string_view, LogKind)>;
LogSink setLogSink(LogSink sink);

}  // namespace bg
