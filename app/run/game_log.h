#pragma once
// The game's diagnostic lines of one run, for `expect log`. Lines are matched
// in the order they were written, each at most once: an `expect log` looks
// through the lines not yet used (written since the run started, or after the
// line that the previous passing `expect log` matched), passes on the first that
// equals its text, and uses up that line and every line before it. A failing
// `expect log` uses up nothing.
#include <cstddef>
#include <deque>
#include <string>

namespace bg {

class GameLog {
 public:
  // Records one line the game wrote.
  void add(std::string line) { pending_.push_back(std::move(line)); }

  // Looks for `text` among the lines not yet used, as described above. Sets
  // `detail` to what was found: the line itself, or the lines written
  // instead (the last few of them when there are many), or that none was.
  bool match(const std::string& text, std::string& detail) {
    for (size_t i = 0; i < pending_.size(); ++i) {
      if (pending_[i] != text) continue;
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      lastMatch_ = text;
      matched_ = true;
      detail = "found " + quoted(text);
      return true;
    }
    detail = written();
    return false;
  }

 private:
  static constexpr size_t kShown = 8;

  static std::string quoted(const std::string& s) { return "\"" + s + "\""; }

  std::string written() const {
    if (pending_.empty())
      return matched_ ? "found no log line after " + quoted(lastMatch_) : "found no log line since the run started";
    std::string out = "found ";
    size_t first = 0;
    if (pending_.size() > kShown) {
      first = pending_.size() - kShown;
      out += std::to_string(pending_.size()) + " lines, the last " + std::to_string(kShown) + " ";
    }
    for (size_t i = first; i < pending_.size(); ++i) out += (i > first ? ", " : "") + quoted(pending_[i]);
    return out;
  }

  std::deque<std::string> pending_;  // written and not yet used, oldest first
  std::string lastMatch_;
  bool matched_ = false;
};

}  // namespace bg
