/*
 * Judges the type, field and command names in a script against the component registry while the
 * script is parsed, so no scene is needed. Each check returns an empty string to accept and a
 * message to reject. The two field checks both go through lookup(), which settles whether the
 * field exists and whether an index fits it, and then judge the field's kind themselves. No state
 * is kept between calls.
 */
#include "registry_vocabulary.h"

#include "platform/content/registry.h"

namespace bg {

namespace {

// The field, or a reason in `why`.
const FieldInfo* lookup(const std::string& type, const std::string& field, bool indexed, std::string& why) {
  const TypeInfo* t = Registry::instance().find(type);
  if (!t) {
    why = "no component type \"" + type + "\" is registered";
    return nullptr;
  }
  const FieldInfo* f = t->field(field);
  if (!f) {
    why = type + " has no field \"" + field + "\"";
    return nullptr;
  }
  // From here `why` also carries the verdict: any text in it makes the function return nullptr.
  // Callers must therefore pass in an empty string, or a good field would be refused.
  if (indexed && !f->isArray) why = type + "." + field + " is not an array";
  if (!indexed && f->isArray) why = type + "." + field + " is an array: name an entry, " + type + "." + field + "[i]";
  return why.empty() ? f : nullptr;
}

}  // namespace

std::string RegistryVocabulary::checkType(const std::string& type) const {
  return Registry::instance().find(type) ? "" : "no component type \"" + type + "\" is registered";
}

std::string RegistryVocabulary::checkReferenceField(const std::string& type, const std::string& field,
                                                    bool indexed) const {
  std::string why;
  const FieldInfo* f = lookup(type, field, indexed, why);
  if (!f) return why;
  if (f->kind != FieldKind::Object && f->kind != FieldKind::Transform && f->kind != FieldKind::Component)
    return type + "." + field + " does not refer to an object";
  return "";
}

std::string RegistryVocabulary::checkValueField(const std::string& type, const std::string& field, bool indexed,
                                                ValueKind& kind) const {
  std::string why;
  const FieldInfo* f = lookup(type, field, indexed, why);
  if (!f) return why;
  // `kind` is set only on the accepting paths, so a caller must look at the returned text before
  // using it.
  switch (f->kind) {
    case FieldKind::Int:
    case FieldKind::Float:
      kind = ValueKind::Number;
      return "";
    case FieldKind::Bool:
      kind = ValueKind::Bool;
      return "";
    case FieldKind::String:
    case FieldKind::Asset:  // compared by the asset's name
      kind = ValueKind::String;
      return "";
    default:
      return type + "." + field + " is not a number, boolean or string field";
  }
}

std::string RegistryVocabulary::checkCommand(const std::string& type, const std::string& function,
                                             const std::string& argument, bool hasArgument) const {
  const TypeInfo* t = Registry::instance().find(type);
  if (!t) return "no component type \"" + type + "\" is registered";
  const CommandInfo* c = t->command(function);
  if (!c) return type + " has no command \"" + function + "\"";
  // Only an integer command has its argument checked; for the rest, a given or missing argument
  // passes.
  if (c->arg == CommandInfo::Arg::Int) {
    if (!hasArgument) return type + "." + function + " needs an integer argument";
    // Called just for its exception: the parsed number is dropped, and a ContentError becomes a
    // message that quotes the argument.
    try {
      parseIntArgument(argument);
    } catch (const ContentError&) {
      return type + "." + function + " takes an integer, not \"" + argument + "\"";
    }
  }
  return "";
}

}  // namespace bg
