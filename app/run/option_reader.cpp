/*
 * Walks the argument words with one cursor: next() takes an option, and value() takes what follows
 * '=' or else moves the cursor over one more word. Asking twice for a value given as a separate
 * word would therefore swallow the next option.
 */
#include "option_reader.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace bg {

bool OptionReader::next() {
  if (at_ >= args_.size()) return false;
  std::string word = args_[at_++];
  inline_.reset();
  if (word.rfind("--", 0) != 0 && word != "-o") throw UsageError("unexpected argument \"" + word + "\"");
  if (const size_t eq = word.find('='); eq != std::string::npos) {
    inline_ = word.substr(eq + 1);
    word.resize(eq);
  }
  // Checked after the split, so --seed=1 and --seed 2 count as the same option.
  if (!seen_.insert(word).second) throw UsageError(word + " is given twice");
  name_ = std::move(word);
  return true;
}

std::string OptionReader::value() {
  std::string v;
  if (inline_)
    v = *inline_;
  else if (at_ < args_.size())
    v = args_[at_++];
  if (v.empty()) throw UsageError(name_ + " needs a value");
  return v;
}

template <class N>
N OptionReader::number(const char* what) {
  const std::string v = value();
  N n{};
  const char* end = v.data() + v.size();
  const auto [p, ec] = std::from_chars(v.data(), end, n);
  // The whole word must be used: 12x parses as 12 but stops at x and is refused.
  bool ok = ec == std::errc() && p == end;
  if constexpr (std::is_floating_point_v<N>) ok = ok && std::isfinite(n);
  if (!ok) throw UsageError(name_ + " must be " + what + ", not \"" + v + "\"");
  return n;
}

// The template's body is visible only here, so a further type needs its own line here.
template int OptionReader::number<int>(const char*);
template unsigned long OptionReader::number<unsigned long>(const char*);
template unsigned long long OptionReader::number<unsigned long long>(const char*);
template double OptionReader::number<double>(const char*);

double OptionReader::positive() {
  const std::string v = value();
  double d = 0;
  const char* end = v.data() + v.size();
  const auto [p, ec] = std::from_chars(v.data(), end, d);
  // NaN gets past d <= 0, so isfinite has to catch it.
  if (ec != std::errc() || p != end || !std::isfinite(d) || d <= 0)
    throw UsageError(name_ + " must be a positive number, not \"" + v + "\"");
  return d;
}

void OptionReader::flag() {
  if (inline_) throw UsageError(name_ + " takes no value");
}

void OptionReader::unknown() const { throw UsageError("unknown option " + name_); }

}  // namespace bg
