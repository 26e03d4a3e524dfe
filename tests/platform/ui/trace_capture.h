#pragma once
// Test helper: installs a Trace writing to a temporary file on an engine and
// reads the events back without their frame and time stamps, so a test can
// compare each event's own fields as exact JSON text.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace bg::testing {

class TraceCapture {
 public:
  explicit TraceCapture(Engine& e) : engine_(e), file_(std::tmpfile()), trace_(file_, e.time()) {
    engine_.setTracer(&trace_);
  }
  ~TraceCapture() {
    engine_.setTracer(nullptr);
    std::fclose(file_);
  }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  void on() { engine_.setTracer(&trace_); }
  void off() { engine_.setTracer(nullptr); }

  // The events written since the last take(), as JSON text without f, t and rt;
  // only those of kind `ev` when it is given.
  std::vector<std::string> take(const std::string& ev = "") {
    std::fflush(file_);
    std::fseek(file_, read_, SEEK_SET);
    std::vector<std::string> out;
    std::string line;
    for (int ch; (ch = std::fgetc(file_)) != EOF;) {
      if (ch != '\n') {
        line += static_cast<char>(ch);
        continue;
      }
      auto j = nlohmann::ordered_json::parse(line);
      if (!j.contains("f") || !j.contains("t") || !j.contains("rt")) out.push_back("missing stamps: " + line);
      j.erase("f");
      j.erase("t");
      j.erase("rt");
      if (ev.empty() || j["ev"] == ev) out.push_back(j.dump());
      line.clear();
    }
    read_ = std::ftell(file_);
    std::fseek(file_, 0, SEEK_END);
    return out;
  }

 private:
  Engine& engine_;
  std::FILE* file_;
  Trace trace_;
  long read_ = 0;
};

}  // namespace bg::testing
