/*
 * Builds a complete menu scene in code and runs the engine one frame at a time for the front-end
 * tests. The MenuTest constructor opens a store in a scratch directory, routes app services and
 * log lines into its own members and registers the scenes. StartMenu then loads the menu, whose
 * builder fills a MenuManager and keeps a reference to it in menu_. A test's input goes from Step
 * into InputPhase and runs during that frame's input step. Services, log sink and MenuManager's
 * static fields are shared by the whole process, so the constructor sets them anew and the
 * destructor detaches the callbacks.
 */
#include "menu_scene.h"

#include <stdlib.h>

#include <memory>

#include "frontend/level_unlock.h"
#include "platform/app/services.h"
#include "platform/audio/audio.h"
#include "platform/core/asset.h"
#include "platform/core/log.h"
#include "platform/store/progress_store.h"
#include "platform/ui/ui.h"

namespace bg::menutest {

namespace {

GameObject& child(Engine& e, GameObject& parent, const std::string& name, bool active = true) {
  return e.createObject(name, &parent, active);
}

Ref<Button> button(Engine& e, GameObject& parent, const std::string& name, bool active = true) {
  return refOf(child(e, parent, name, active).addComponent<Button>());
}

Ref<GameObject> panel(Engine& e, GameObject& canvas, const std::string& name, bool active = false) {
  return child(e, canvas, name, active).ref();
}

template <class Lock>
void levelButtons(Engine& e, GameObject& panel) {
  // Child position and name agree: LevelButton finds a button by position, while its lock takes
  // the level number from the name.
  for (int n = 0; n < kLevelButtons; ++n) {
    GameObject& b = child(e, panel, std::to_string(n));
    b.addComponent<Button>();
    b.addComponent<Lock>();
  }
}

MenuManager& buildMenu(Engine& e) {
  GameObject& canvas = e.createObject("Canvas");
  GameObject& root = e.createObject("MenuManager");
  // The component is added with its references still unset. That works because it wakes only after
  // the builder has finished.
  MenuManager& m = root.addComponent<MenuManager>();
  m.MainCanvas = panel(e, canvas, "MainCanvas", true);
  m.ModePanal = panel(e, canvas, "ModePanal");
  m.CarSelection = panel(e, canvas, "CarSelection");
  m.LevelPanel = panel(e, canvas, "LevelPanel");
  m.LevelPanel1 = panel(e, canvas, "LevelPanel1");
  m.LevelPanel2 = panel(e, canvas, "LevelPanel2");
  m.Loading = panel(e, canvas, "Loading");
  m.Quite = panel(e, canvas, "Quite");
  m.CashPanal = panel(e, canvas, "CashPanal");
  levelButtons<LevelUnlock>(e, *m.LevelPanel);
  levelButtons<LevelUnlock1>(e, *m.LevelPanel1);
  levelButtons<LevelUnlock2>(e, *m.LevelPanel2);

  GameObject& showroom = e.createObject("Showroom");
  GameObject& points = child(e, showroom, "Points");
  // Bus, camera point and price are appended together, so one index names the same bus in all
  // three lists. Bus 3 gets a point at x = 24, turned by 30 degrees, and price 300.
  for (int i = 0; i < 4; ++i) {
    m.CarSel.push_back(child(e, showroom, "R" + std::to_string(i), false).ref());
    GameObject& p = child(e, points, "RP" + std::to_string(i));
    p.setLocalPosition(Vec3(8.0f * i, 3, -10));
    p.setLocalEulerAngles(Vec3(5, 10.0f * i, 0));
    m.CamPos.push_back(TransformRef(p.ref()));
    m.Price.push_back(kRoutePrices[i]);
  }
  for (int i = 0; i < 3; ++i) {
    m.CarSel1.push_back(child(e, showroom, "C" + std::to_string(i), false).ref());
    GameObject& p = child(e, points, "CP" + std::to_string(i));
    // These points lie at z = 30 against -10 for the route list, so a camera following the wrong
    // list ends up at least 40 m off.
    p.setLocalPosition(Vec3(8.0f * i, 3, 30));
    p.setLocalEulerAngles(Vec3(5, 100.0f + 10.0f * i, 0));
    m.CamPos1.push_back(TransformRef(p.ref()));
    m.Price1.push_back(kSecondPrices[i]);
  }
  GameObject& camera = e.createObject("ShowroomCamera");
  // Away from every camera point, so a camera found on a point was put there by the menu.
  camera.setLocalPosition(Vec3(0, 20, 0));
  m.MainCam = camera.ref();
  m.Distance = 1;
  m.Sel = button(e, *m.CarSelection, "Select");
  m.Bu = button(e, *m.CarSelection, "Buy", false);
  m.Left = button(e, *m.CarSelection, "Left");
  m.Right = button(e, *m.CarSelection, "Right");
  GameObject& price = child(e, *m.CarSelection, "Price", false);
  m.PP = price.ref();
  m.P1 = refOf(price.addComponent<Label>());
  m.Cash = refOf(child(e, canvas, "Cash").addComponent<Label>());

  GameObject& music = e.createObject("Music");
  AudioSource& source = music.addComponent<AudioSource>();
  auto clip = std::make_unique<AudioClip>();
  clip->name = "MenuTheme";
  clip->duration = 100;
  // The asset library takes over the clip; the source holds only a reference to it.
  source.setClip(AssetRef<AudioClip>(static_cast<const AudioClip*>(&AssetLibrary::instance().add(std::move(clip)))));
  source.loop = true;
  source.playOnAwake = true;
  m.Soun = refOf(source);
  m.S1 = child(e, canvas, "SoundOn").ref();
  m.S2 = child(e, canvas, "SoundOff", false).ref();
  return m;
}

}  // namespace

// Runs a test's input as a button press runs its call: a content fault ends
// it with a diagnostic line on the menu controller.
class MenuTest::InputPhase : public System {
 public:
  explicit InputPhase(MenuTest& t) : test(t) {}
  MenuTest& test;
  std::function<void()> pending;
  void input() override {
    if (!pending) return;
    // The input is taken out and cleared before it runs, so it runs once even if it throws. A
    // moved-from std::function may still hold something, hence the explicit nullptr.
    auto f = std::move(pending);
    pending = nullptr;
    // There is no live controller before the first menu load or after another scene has replaced
    // it. The input then runs unguarded and an exception leaves this method.
    if (test.menu_.live())
      test.e.guard(*test.menu_, f);
    else
      f();
  }
};

MenuTest::MenuTest() : input_(std::make_unique<InputPhase>(*this)) {
  // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds the
  // real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "busgame-menu-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch directory");
  storeDir_ = pattern;
  openProgressStore(storeDir_);
  e.addSystem(input_.get());
  // Static fields keep their values across scene loads and from one test to the next, so each test
  // starts them at 0.
  for (int32_t* v : {&MenuManager::Level_num, &MenuManager::Level_num1, &MenuManager::Level_num2,
                     &MenuManager::Carnum})
    *v = 0;
  AppServices& app = AppServices::instance();
  app.launchBrowser = false;
  app.settings = AppSettings{};
  app.onOpenURL = [this](const std::string& url) { opened.push_back(url); };
  app.onQuit = [this] { ++quits; };
  setLogSink([this](std::string_view line, LogKind kind) {
    // Only the game's own lines are kept, which lets tests compare the log exactly.
    if (kind == LogKind::Game) log_.emplace_back(line);
  });
  // Runs at each load of the menu scene, so menu_ follows the newest controller. A reference a
  // test took from an earlier one is stale after the next StartMenu.
  auto build = [this](Engine& eng) {
    MenuManager& m = buildMenu(eng);
    if (adjustScene) adjustScene(m);
    menu_ = refOf(m);
  };
  auto gameplay = [this](Engine&) { ++gameplayLoads; };
  e.setBuildList({{"Loader", "", [](Engine&) {}},
                  {"Menu", "", build},
                  {"SampleScene", "", gameplay},
                  {"SampleScene1", "", gameplay},
                  {"SampleScene2", "", gameplay}});
}

MenuTest::~MenuTest() {
  // The sink and the callbacks below capture this fixture, so they have to go before its members
  // do.
  setLogSink(nullptr);
  AppServices& app = AppServices::instance();
  app.onOpenURL = nullptr;
  app.onQuit = nullptr;
  // The engine was handed a bare pointer, and input_ is declared after e and so destroyed before
  // it. The engine must let go of it first.
  e.removeSystem(input_.get());
  closeProgressStore();
  // With an error code a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(storeDir_, ec);
}

void MenuTest::StartMenu() {
  e.loadSceneNow(1);
  Step();
  TakeLog();  // the opening lines are not what a test looks at
}

void MenuTest::Step(const std::function<void()>& input) {
  // Assigned on every step, so a step without input also clears whatever was pending. Lambdas may
  // capture a test's locals by reference, since they run before this call returns.
  input_->pending = input;
  e.frame(kFrame);
}

void MenuTest::Steps(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

Store& MenuTest::store() const { return progressStore(); }

std::set<std::string> MenuTest::Shown() const {
  std::set<std::string> out;
  const MenuManager& m = menu();
  for (const Ref<GameObject>* p : {&m.MainCanvas, &m.ModePanal, &m.CarSelection, &m.LevelPanel, &m.LevelPanel1,
                                   &m.LevelPanel2, &m.Loading, &m.Quite, &m.CashPanal})
    if ((*p)->activeSelf()) out.insert((*p)->name());
  return out;
}

std::vector<int> MenuTest::BusesShown(const List<Ref<GameObject>>& list) const {
  std::vector<int> out;
  for (int i = 0; i < list.Length(); ++i)
    if (list[i]->activeSelf()) out.push_back(i);
  return out;
}

namespace {
const Ref<GameObject>& levelPanel(const MenuManager& m, int mode) {
  return mode == 0 ? m.LevelPanel : mode == 1 ? m.LevelPanel1 : m.LevelPanel2;
}
}  // namespace

void MenuTest::OpenLevelPanel(int mode) {
  Step([&] { levelPanel(menu(), mode)->SetActive(true); });
  Step();
}

Ref<GameObject> MenuTest::LevelButton(int mode, int n) const { return levelPanel(menu(), mode)->GetChild(n); }

bool MenuTest::Interactable(const Ref<GameObject>& o) const { return o->GetComponent<Button>()->interactable(); }

// Hands over the lines and leaves the log empty, so each call returns only what came after the
// last one.
std::vector<std::string> MenuTest::TakeLog() { return std::exchange(log_, {}); }

}  // namespace bg::menutest
