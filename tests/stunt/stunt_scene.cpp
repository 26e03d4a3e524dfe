/*
 * Builds a complete stunt level in code and drives it frame by frame. StartLevel writes the static
 * selection values and loads a build list whose last entry calls BuildStuntScene, so s is refilled
 * at each load of that scene, also when a restart triggers it. Until StartLevel has run, the
 * handles in s are not set. RunReal and RunGame measure from the latest Mark(), so successive
 * calls name points on one timeline and do not add up. Volume and Enter call the trigger handler
 * directly, with no physics contact needed.
 */
#include "stunt_scene.h"

#include "game_types.h"
#include "platform/audio/audio.h"
#include "platform/core/asset.h"
#include "platform/ui/render.h"
#include "platform/ui/ui.h"
#include "frontend/menu_manager.h"

namespace bg::stunttest {

namespace {

using testing_support::asset;
using testing_support::child;

// Two entries, so a test can tell a replaced list from one that was appended to.
List<AssetRef<Material>> mats(const std::string& a, const std::string& b) {
  return {asset<Material>(a), asset<Material>(b)};
}

}  // namespace

std::string StuntScene::musicPlaying() const {
  auto source = music->gameObject().GetComponent<AudioSource>();
  return source->isPlaying() ? source->clip().name() : "";
}

StuntScene BuildStuntScene(Engine& e, int fireworkChildren) {
  StuntScene s;
  GameObject& manager = e.createObject("GameManager");
  GameManager2& gm = manager.addComponent<GameManager2>();
  s.gm = refOf(gm);
  e.createObject("Sky").addComponent<Skybox>().setMaterial(asset<Material>("SceneSky"));
  for (int i = 0; i < 4; ++i) gm.SkyBoxes.push_back(asset<Material>("Sky" + std::to_string(i)));

  GameObject& levels = e.createObject("Levels");
  for (int l = 0; l < kCourseCount; ++l) {
    GameObject& lv = child(e, levels, "Course" + std::to_string(l), false);
    // Must stay the first child of its course: startMarker() finds it with GetChild(0).
    GameObject& start = child(e, lv, "StartingPoint");
    start.setTag("StartingPoint");
    // Each course gets its own place and yaw, for example (300, 1.2, 10) and 15 degrees for course
    // 3, so a mix-up shows.
    start.setLocalPosition(Vec3(100.0f * l, 1.2f, 10));
    start.setLocalEulerAngles(Vec3(0, 5.0f * l, 0));
    gm.Levels.push_back(lv.ref());
    gm.FireWork.push_back(child(e, lv, "FireWork", false).ref());
    // The group itself is active and only its rockets are hidden, so showing a rocket is enough to
    // make it visible.
    GameObject& group = child(e, lv, "FireWork1");
    for (int k = 0; k < fireworkChildren; ++k) child(e, group, "Rocket" + std::to_string(k), false);
    gm.FireWork1.push_back(group.ref());
  }

  GameObject& bus = e.createObject("Bus", nullptr, false);
  bus.setTag("Player");
  Rigidbody& body = bus.addComponent<Rigidbody>();
  // Without gravity the bus stays where a test puts it once the countdown has released it.
  body.useGravity = false;
  body.mass = 10000;
  s.body = refOf(body);
  s.vehicle = refOf(bus.addComponent<BusVehicle>());
  s.bus = bus.ref();
  gm.Bus = bus.ref();
  auto mesh = [&](const char* name) {
    GameObject& m = child(e, bus, name);
    // The "Scene" prefix marks a mesh whose skin the controller has not replaced.
    m.addComponent<Renderer>().setMaterials(mats("Scene" + std::string(name), "SceneGlass"));
    return m.ref();
  };
  gm.BusBody = mesh("BusBody");
  gm.BusD = mesh("BusD");
  gm.BusUPTires = mesh("BusUPTires");
  gm.D02 = mesh("D02");
  gm.D022 = mesh("D022");
  gm.pintudepan = mesh("pintudepan");
  gm.LW = mesh("LW");
  gm.RW = mesh("RW");
  gm.BusBody1 = mats("BusBody1", "Glass1");
  gm.BusBody2 = mats("BusBody2", "Glass2");
  gm.BusBody3 = mats("BusBody3", "Glass3");
  gm.BusD1 = mats("BusD1", "Glass1");
  gm.BusD2 = mats("BusD2", "Glass2");
  gm.BusD3 = mats("BusD3", "Glass3");
  gm.BusUPTires1 = mats("BusUPTires1", "Glass1");
  gm.BusUPTires2 = mats("BusUPTires2", "Glass2");
  gm.BusUPTires3 = mats("BusUPTires3", "Glass3");
  gm.pintudepan1 = mats("pintudepan1", "Glass1");
  gm.pintudepan2 = mats("pintudepan2", "Glass2");
  gm.pintudepan3 = mats("pintudepan3", "Glass3");
  for (int k = 1; k <= 3; ++k) gm.Wings.push_back(asset<Material>("Wing" + std::to_string(k)));
  // The field names are uneven: D021, D0221 and D023 hold the door lists for buses 0, 1 and 2 in
  // that order.
  gm.D021 = mats("D02_1", "Glass1");
  gm.D0221 = mats("D02_2", "Glass2");
  gm.D023 = mats("D02_3", "Glass3");

  GameObject& canvas = e.createObject("Canvas");
  auto panel = [&](const char* name, bool active = false) { return child(e, canvas, name, active).ref(); };
  gm.LevelCompeletePanal = panel("LevelCompeletePanal");
  gm.LevelFailedPanal = panel("LevelFailedPanal");
  gm.LevelPausedPanal = panel("LevelPausedPanal");
  gm.NoCashPanal = panel("NoCashPanal");
  gm.NoRWDPanal = panel("NoRWDPanal");
  GameObject& countDown = child(e, canvas, "CountDown", false);
  Image& image = countDown.addComponent<Image>();
  image.setSprite(asset<Sprite>("SceneCount"));
  gm.CountDown = refOf(image);
  gm.Three = asset<Sprite>("Three");
  gm.Two = asset<Sprite>("Two");
  gm.One = asset<Sprite>("One");
  gm.Go = asset<Sprite>("Go");
  GameObject& coins = child(e, canvas, "Coins");
  Label& coinLabel = coins.addComponent<Label>();
  // A text no tally can produce, so a test can see whether the label was written.
  coinLabel.setText("scene");
  gm.m_Coin_Lable = refOf(coinLabel);
  GameObject& startEng = child(e, canvas, "StartEngine");
  Button& button = startEng.addComponent<Button>();
  button.onClick = Call{Ref<Component>(s.vehicle.handle()), "ToggleEngine", ""};
  gm.StartEng = startEng.ref();
  gm.MainDRVcam = e.createObject("MainDRVcam").ref();
  gm.SlowMoBuscam = e.createObject("SlowMoBuscam", nullptr, false).ref();

  GameObject& music = e.createObject("Music");
  music.addComponent<AudioSource>();
  AudioManagerBG& bg = music.addComponent<AudioManagerBG>();
  bg.GamStart = asset<AudioClip>("GamStart");
  bg.GamStart1 = asset<AudioClip>("GamStart1");
  bg.GamStart2 = asset<AudioClip>("GamStart2");
  bg.GamStart3 = asset<AudioClip>("GamStart3");
  bg.CountDownSou = asset<AudioClip>("CountDownSou");
  // The clip is reached through a const reference, hence the cast. Started at 3 s, it runs to 7.5
  // s, past the release of the bus at 7 s.
  const_cast<AudioClip&>(*bg.CountDownSou).duration = 4.5f;  // outlasts the countdown, as in the content
  s.music = refOf(bg);

  CheckPointManager2& cpm = bus.addComponent<CheckPointManager2>();
  s.cpm = refOf(cpm);
  GameObject& praise = e.createObject("Praise");
  for (int k = 0; k < 4; ++k) cpm.Objects.push_back(child(e, praise, "Praise" + std::to_string(k), false).ref());
  GameObject& rollers = e.createObject("Rollers");
  for (int k = 0; k < kRollerCount; ++k) {
    GameObject& r = child(e, rollers, "Roller" + std::to_string(k));
    r.setPosition(Vec3(500, 50, 20.0f * k));
    Rigidbody& rb = r.addComponent<Rigidbody>();
    rb.useGravity = false;
    // Held until the "Go" volume releases them one by one.
    rb.setKinematic(true);
    cpm.rollers.push_back(r.ref());
  }
  return s;
}

// The selection, timer flag and tally are statics that outlive an engine, so they are reset here
// to keep one test from starting with the values of another.
StuntTest::StuntTest() : LevelTest("busgame-stunt") {
  registerGameTypes();
  installGameHooks();
  MenuManager::Level_num2 = 0;
  MenuManager::Carnum = 0;
  GameManager2::m_startTimer = false;
  CheckPointManager2::coins = 0;
}

void StuntTest::StartLevel(int level, int bus, int fireworkChildren) {
  fireworks_ = fireworkChildren;
  MenuManager::Level_num2 = level;
  MenuManager::Carnum = bus;
  // The firework count is read from a member because this function runs again on a restart, long
  // after the parameter is gone.
  auto build = [this](Engine& eng) { s = BuildStuntScene(eng, fireworks_); };
  auto none = [](Engine&) {};
  e.setBuildList({{"Loader", "", none}, {"Menu", "", none}, {"SampleScene", "", none}, {"SampleScene1", "", none},
                  {"SampleScene2", "", build}});
  e.loadSceneNow(4);
  // Marked before the first frame, so that frame already counts towards the countdown times.
  Mark();
  Step();
}

void StuntTest::RunReal(double seconds, double dt) {
  // Summed frame times can fall a hair short of the target; without this margin that would cost
  // one extra frame.
  constexpr double kRounding = 1e-6;
  while (RealSince() + kRounding < seconds) e.frame(dt);
}

void StuntTest::RunGame(double seconds, double dt) {
  // At a scale of 0 the loop below would never end. The assertion leaves only this function, so
  // the calling test carries on.
  ASSERT_GT(e.time().timeScale, 0) << "game time stands still";
  constexpr double kRounding = 1e-6;
  while (GameSince() + kRounding < seconds) e.frame(dt);
}

GameObject& StuntTest::Volume(const std::string& tag, const Vec3& at, float yaw) {
  GameObject& v = e.createObject(tag + "Volume");
  v.setTag(tag);
  v.setLocalPosition(at);
  v.setLocalEulerAngles(Vec3(0, yaw, 0));
  // The handler hides the first child of a checkpoint and faults when there is none.
  if (tag == "CheckPoint") e.createObject("Flag", &v);
  return v;
}

void StuntTest::Enter(GameObject& v) {
  // The guard catches a fault and counts it, so a test can go on and compare faultCount().
  e.guard(*s.cpm, [&] { s.cpm->OnTriggerEnter(v); });
}

}  // namespace bg::stunttest
