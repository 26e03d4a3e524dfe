#pragma once
// Reads the options of a subcommand (run, map, play) one at a time, by one
// set of rules for all of them:
//   - an option is `--name value` or `--name=value` (and `-o` as map's short
//     output option); a word that is not an option is refused;
//   - a value may not be empty (`--name=` or `--name ""`): "--name needs a value";
//   - a flag takes no value (`--bot=yes`: "--bot takes no value");
//   - an option given twice is refused.
//
//   OptionReader r(args);
//   while (r.next()) {
//     if (r.is("--seed")) seed = r.integer<uint64_t>("a non-negative integer");
//     else if (r.is("--quiet")) { r.flag(); quiet = true; }
//     else r.unknown();
//   }
// Every error is a UsageError naming the option.
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace bg {

// A bad command line; the message says which option and why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OptionReader {
 public:
  explicit OptionReader(const std::vector<std::string>& args) : args_(args) {}

  // Steps to the next option; false when the words are used up. Throws on a
  // word that is not an option and on an option given before.
  bool next();
  // The current option's name ("--seed").
  const std::string& name() const { return name_; }
  bool is(const char* option) const { return name_ == option; }
  // Whether an option of that name has been read so far.
  bool seen(const char* option) const { return seen_.count(option) > 0; }

  // The current option's value: after '=', or else the next word, whatever it
  // is. Throws when there is none or it is empty.
  std::string value();
  // The value as a number of type N (an integer type or double; a double must
  // be finite). `what` completes "NAME must be WHAT, not "VALUE"".
  template <class N>
  N number(const char* what);
  // The value as a positive finite number.
  double positive();
  // Marks the current option a flag: throws if it came with "=value".
  void flag();
  // Throws "unknown option NAME".
  [[noreturn]] void unknown() const;

 private:
  const std::vector<std::string>& args_;
  size_t at_ = 0;
  std::string name_;
  std::optional<std::string> inline_;
  std::set<std::string> seen_;
};

extern template int OptionReader::number<int>(const char*);
extern template unsigned long OptionReader::number<unsigned long>(const char*);
extern template unsigned long long OptionReader::number<unsigned long long>(const char*);
extern template double OptionReader::number<double>(const char*);

}  // namespace bg
