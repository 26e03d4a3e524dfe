/*
 * Steps through the children of one level's marker group: waking fills the list and shows child 0,
 * and each advance destroys the current entry and shows the following one. Count is the position
 * in that list and Count1 its length, so an advance relies on Awake having run.
 */
#include "route/my_path_manager.h"

#include "platform/core/engine.h"
#include "progress/level_selection.h"

namespace bg {

void MyPathManager::Awake() {
  Count = 0;
  Count1 = 0;
  Count2 = LevelSelection::Level_num;
  if (!Instance.live()) Instance = refOf(*this);
  GameObject& group = *CheckPointManager[Count2];
  CkManagerChild = List<TransformRef>(static_cast<size_t>(group.childCount()));
  for (int i = 0; i < group.childCount(); ++i) {
    CkManagerChild[i] = TransformRef(group.GetChild(i));
    CkManagerChild[i]->SetActive(false);
    ++Count1;
  }
  CkManagerChild[0]->SetActive(true);
  Target = CkManagerChild[0];
}

void MyPathManager::GoToNextCheckPoint() {
  // With 3 markers Count stops at 2, because one more step would index past the list.
  if (Count == Count1 - 1) return;
  engine().Destroy(*CkManagerChild[Count]);
  ++Count;
  CkManagerChild[Count]->SetActive(true);
}

void MyPathManager::Reflect(TypeBuilder<MyPathManager>& t) {
  t.staticField("Instance", &MyPathManager::Instance)
      .field("CheckPointManager", &MyPathManager::CheckPointManager).indexedBy("MenuManager.Level_num")
      .field("CkManagerChild", &MyPathManager::CkManagerChild)
      .field("Count", &MyPathManager::Count)
      .field("Count1", &MyPathManager::Count1)
      .field("Count2", &MyPathManager::Count2)
      .field("Target", &MyPathManager::Target)
      .command("GoToNextCheckPoint", &MyPathManager::GoToNextCheckPoint);
}

}  // namespace bg
