#pragma once
// Helpers for the store tests: a scratch directory, whole-file reads and
// writes, and a log capture.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace bg::test {

// A fresh directory under the system temp directory, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "busgame-store-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects the log lines written while it lives.
class LogCapture {
 public:
  LogCapture()
      : old_(setLogSink([this](std::string_view text, LogKind kind) {
          lines.push_back({std::string(text), kind});
        })) {}
  ~LogCapture() { setLogSink(std::move(old_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    std::string text;
    LogKind kind;
  };
  std::vector<Line> lines;

  std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.kind == LogKind::Warning) out.push_back(l.text);
    return out;
  }

 private:
  LogSink old_;
};

// Makes a directory read-only while it lives (restores the mode even when a
// test fails half way, so the scratch directory can be removed).
class ReadOnlyDir {
 public:
  explicit ReadOnlyDir(std::filesystem::path dir) : dir_(std::move(dir)) { ::chmod(dir_.c_str(), 0555); }
  ~ReadOnlyDir() { restore(); }
  void restore() { ::chmod(dir_.c_str(), 0755); }

 private:
  std::filesystem::path dir_;
};

}  // namespace bg::test
