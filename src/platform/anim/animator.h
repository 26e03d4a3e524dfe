#pragma once
// Animation controllers as plain state: named boolean flags ("Walking",
// "Open", ...) and the component's enabled flag. A flag never set reads false.
#include <map>
#include <string>

#include "platform/content/registry.h"
#include "platform/core/component.h"

namespace bg {

class Animator : public Component {
  BG_COMPONENT(Animator)
 public:
  // Traces "anim" when the value changes.
  void SetBool(const std::string& flag, bool value);
  bool GetBool(const std::string& flag) const;
  const std::map<std::string, bool>& flags() const { return flags_; }
  static void Reflect(TypeBuilder<Animator>& t);

 protected:
  // Traces "animator" with the new enabled flag.
  void enabledChanged() override;

 private:
  std::map<std::string, bool> flags_;
};

}  // namespace bg
