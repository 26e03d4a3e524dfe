#pragma once
// Parses a scenario script (see the runner's documentation for the language).
// Every problem is reported with the number of the line it is on, before
// anything runs.
#include <stdexcept>
#include <string>
#include <string_view>

#include "script.h"

namespace bg::script {

// What the parser asks about the game's types. Each check returns "" when the
// name is fine and otherwise the reason it is not.
class Vocabulary {
 public:
  enum class ValueKind { Number, Bool, String };
  virtual ~Vocabulary() = default;
  virtual std::string checkType(const std::string& type) const = 0;
  // A field that names an object (object, transform or component reference).
  virtual std::string checkReferenceField(const std::string& type, const std::string& field,
                                          bool indexed) const = 0;
  // A number, boolean or string field; sets `kind`.
  virtual std::string checkValueField(const std::string& type, const std::string& field, bool indexed,
                                      ValueKind& kind) const = 0;
  virtual std::string checkCommand(const std::string& type, const std::string& function,
                                   const std::string& argument, bool hasArgument) const = 0;
};

class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& reason)
      : std::runtime_error("line " + std::to_string(line) + ": " + reason), line_(line), reason_(reason) {}
  int line() const { return line_; }
  const std::string& reason() const { return reason_; }

 private:
  int line_;
  std::string reason_;
};

// Throws ScriptError for the first line that does not parse.
Script parseScript(std::string_view text, const Vocabulary& vocabulary);

}  // namespace bg::script
