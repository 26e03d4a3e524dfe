#pragma once
// The checkpoint guidance: shows the chosen level's route markers one at a
// time, in their group's child order. Each advance removes the marker shown
// and shows the next; at the last marker it stays.
#include <cstdint>

#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/list.h"
#include "platform/core/object.h"

namespace bg {

class MyPathManager : public Component {
  BG_COMPONENT(MyPathManager)
 public:
  // The live guidance; set on wake-up while none is live, never cleared.
  inline static Ref<MyPathManager> Instance;
  // The marker groups by level number (named like the trigger handler's class).
  List<TransformRef> CheckPointManager;
  List<TransformRef> CkManagerChild;  // the level's markers, built at wake-up
  int32_t Count = 0;                  // marker shown
  int32_t Count1 = 0;                 // number of markers of the level
  int32_t Count2 = 0;                 // the level number
  TransformRef Target;                // the first marker

  // Collects the chosen level's markers, hides them all and shows the first.
  void Awake() override;
  // Destroys the marker shown (at the end of the frame) and shows the next;
  // does nothing while the last marker is shown.
  void GoToNextCheckPoint();

  static void Reflect(TypeBuilder<MyPathManager>& t);
};

}  // namespace bg
