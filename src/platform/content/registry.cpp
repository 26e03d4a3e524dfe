#include "platform/content/registry.h"

#include <charconv>

namespace bg {

Registry& Registry::instance() {
  static Registry r;
  return r;
}

TypeInfo& Registry::insert(TypeInfo info) {
  std::string key = info.name;
  return types_.emplace(std::move(key), std::move(info)).first->second;
}

const TypeInfo* Registry::find(std::string_view typeName) const {
  auto it = types_.find(typeName);
  return it == types_.end() ? nullptr : &it->second;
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

int parseIntArgument(const std::string& word) {
  int value = 0;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || p != end) throw ContentError("command argument \"" + word + "\" is not an integer");
  return value;
}

void invokeCall(const Call& call, Component& source) {
  Engine& e = source.engine();
  e.guard(source, [&] {
    Component& target = *call.target;  // a dead target is a content fault of the button
    const TypeInfo* type = Registry::instance().typeOf(target);
    const CommandInfo* cmd = type ? type->command(call.function) : nullptr;
    if (!cmd)
      throw ContentError("no command \"" + call.function + "\" on " + std::string(target.typeName()));
    // The command's own faults are the target's, as if it had been called directly.
    e.guard(target, [&] { cmd->call(target, call.argument); });
  });
}

}  // namespace bg
