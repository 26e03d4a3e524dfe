/*
 * Looks up component types, their fields and their commands by name, words the messages for values
 * outside a field's limits, and runs calls. invokeCall joins the lookups: target to type, type to
 * command, then the command itself.
 */
#include "platform/content/registry.h"

#include <charconv>
#include <cstdio>

namespace bg {

Registry& Registry::instance() {
  static Registry r;
  return r;
}

TypeInfo& Registry::insert(TypeInfo info) {
  // Copied first, because info is moved from in the next statement.
  std::string key = info.name;
  auto [it, inserted] = types_.emplace(std::move(key), std::move(info));
  // A second type of the same name is not added; the caller gets the first one. byName_ stores
  // addresses of entries in types_, so those must stay in place.
  if (inserted) byName_.emplace(it->first, &it->second);
  return it->second;
}

const TypeInfo* Registry::find(std::string_view typeName) const {
  auto it = byName_.find(typeName);
  return it == byName_.end() ? nullptr : it->second;
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const CommandInfo* TypeInfo::command(std::string_view n) const {
  for (const auto& c : commands)
    if (c.name == n) return &c;
  return nullptr;
}

namespace {
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
}  // namespace

// The last branch reads max unchecked, relying on admits() to accept everything when neither limit
// is set. An open minimum of 0 alone turns 0 into "must be above 0, not 0".
std::string FieldLimits::check(double v) const {
  if (admits(v)) return "";
  std::string want;
  if (min && max)
    want = "between " + number(*min) + (minOpen ? " (excluded)" : "") + " and " + number(*max) +
           (maxOpen ? " (excluded)" : "");
  else if (min)
    want = (minOpen ? "above " : "at least ") + number(*min);
  else
    want = (maxOpen ? "below " : "at most ") + number(*max);
  return "must be " + want + ", not " + number(v);
}

int parseIntArgument(const std::string& word) {
  int value = 0;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, value);
  // from_chars stops at the first character that does not fit, so the end test is what rejects
  // "12x"; an empty or overflowing word sets ec.
  if (ec != std::errc() || p != end) throw ContentError("command argument \"" + word + "\" is not an integer");
  return value;
}

void invokeCall(const Call& call, Component& source) {
  Engine& e = source.engine();
  e.guard(source, [&] {
    Component& target = *call.target;  // a dead target is a content fault of the button
    const TypeInfo* type = Registry::instance().typeOf(target);
    // An unregistered type and an unknown function end in the same error.
    const CommandInfo* cmd = type ? type->command(call.function) : nullptr;
    if (!cmd)
      throw ContentError("no command \"" + call.function + "\" on " + std::string(target.typeName()));
    // The command's own faults are the target's, as if it had been called directly.
    e.guard(target, [&] { cmd->call(target, call.argument); });
  });
}

}  // namespace bg
