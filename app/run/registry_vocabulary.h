#pragma once
// Answers the script parser's questions from the component registry, so a
// script naming a type, field or command the game does not have is rejected
// before the run starts.
#include "script_parser.h"

namespace bg {

class RegistryVocabulary : public script::Vocabulary {
 public:
  std::string checkType(const std::string& type) const override;
  std::string checkReferenceField(const std::string& type, const std::string& field,
                                  bool indexed) const override;
  std::string checkValueField(const std::string& type, const std::string& field, bool indexed,
                              ValueKind& kind) const override;
  std::string checkCommand(const std::string& type, const std::string& function,
                           const std::string& argument, bool hasArgument) const override;
};

}  // namespace bg
