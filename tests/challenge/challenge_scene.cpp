/*
 * Builds a small challenge scene in code and gives the tests the means to run it frame by frame.
 * BuildChallengeScene creates the controller first, then fills its references as levels, bus,
 * screen and sound are made, and returns handles to the parts that tests inspect. StartLevel
 * writes the static menu selection before loading that scene, because the controller picks its
 * level and bus from it, then runs one frame. From there, times are counted from the last Mark()
 * on the unscaled clock, and trigger and collision events are handed straight to the bus's
 * handler.
 */
#include "challenge_scene.h"

#include <memory>

#include "actors/pessenger_ai.h"
#include "game_types.h"
#include "platform/anim/animator.h"
#include "platform/core/asset.h"
#include "platform/ui/render.h"
#include "platform/ui/ui.h"
#include "frontend/menu_manager.h"

namespace bg::challengetest {

namespace {

using testing_support::asset;
using testing_support::child;

// Ownership of the new clip moves into the library, so the ref is made from the object that add()
// returns; `a` is empty by then.
AssetRef<AudioClip> clip(const std::string& name, float duration) {
  auto a = std::make_unique<AudioClip>();
  a->name = name;
  a->duration = duration;
  return AssetRef<AudioClip>(static_cast<const AudioClip*>(&AssetLibrary::instance().add(std::move(a))));
}

// Two entries, so a test can tell a renderer whose whole list was replaced from one where just the
// first material changed.
List<AssetRef<Material>> materials(const std::string& a, const std::string& b) {
  return {asset<Material>(a), asset<Material>(b)};
}

// A "P1" passenger whose first child is its waiting sign; its walk heads for
// a point it never reaches (speed 0), so a started walk stays visible.
GameObject& passenger(Engine& e, GameObject& group, const std::string& name, GameObject& far) {
  GameObject& p = child(e, group, name);
  p.setTag("P1");
  child(e, p, name + "Sign");
  p.addComponent<Animator>();
  auto& walk = p.addComponent<PessengerAi>();
  walk.MovToW = TransformRef(far.ref());
  walk.Distence = 0.3f;
  walk.Speed = 0;
  return p;
}

}  // namespace

// Looks at direct children only and gives an empty ref when no tag matches, so callers may
// dereference the result just for the three marker tags. `level` is not range-checked.
Ref<GameObject> ChallengeScene::levelMarker(int level, const std::string& tag) const {
  for (GameObject* c : gm->Levels[level]->children())
    if (c->tag() == tag) return c->ref();
  return {};
}

// `entry` counts race levels, not levels: 1, 4, 7 and 9 fill entries 0 to 3, so level 4's opponent
// is entry 1.
PathMover& ChallengeScene::opponentMover(int entry) const { return *gm->Oponent[entry]->GetComponent<PathMover>(); }

ChallengeScene BuildChallengeScene(Engine& e, const ChallengeSceneOptions& o) {
  ChallengeScene s;
  GameObject& far = e.createObject("FarAway");
  far.setPosition(Vec3(1000, 0, 1000));

  GameObject& manager = e.createObject("GameManager1");
  GameManager1& gm = manager.addComponent<GameManager1>();
  s.gm = refOf(gm);
  // Starts inactive, so finding it active after the first frame shows that the level start
  // switched it on.
  gm.Env = e.createObject("Env", nullptr, false).ref();
  // A material outside the SkyBoxes list, so a sky left unchanged by the start is noticed.
  e.createObject("Sky").addComponent<Skybox>().setMaterial(asset<Material>("SceneSky"));
  for (const char* sky : {"Sky0", "Sky1", "Sky2", "Sky3"}) gm.SkyBoxes.push_back(asset<Material>(sky));

  // Levels, each with its markers at poses of its own; race opponents on
  // three-point paths in levels 1, 4, 7, 9; waiting passengers in 2, 5, 8.
  GameObject& levels = e.createObject("Levels");
  for (int l = 0; l < kLevelCount; ++l) {
    GameObject& lv = child(e, levels, "Level" + std::to_string(l), false);
    const float f = static_cast<float>(l);
    const std::pair<const char*, Vec3> markers[] = {
        {"StartingPoint", Vec3(f, 0, 10)}, {"Go", Vec3(f, 0, 20)}, {"Stop", Vec3(f, 0, 40)}};
    int k = 0;
    for (const auto& [tag, pos] : markers) {
      GameObject& m = child(e, lv, tag);
      m.setTag(tag);
      m.setLocalPosition(pos);
      // Yaw is 10 degrees per level plus 5 per marker: level 4 gets 40, 45 and 50 for start, "Go"
      // and "Stop".
      m.setLocalEulerAngles(Vec3(0, 10.0f * f + 5.0f * static_cast<float>(k++), 0));
    }
    gm.Levels.push_back(lv.ref());
    // Texts are added from level 0 upward, so an index still equals its level; a count of 3 leaves
    // levels 3 to 9 without one.
    if (l < o.instructionCount) gm.Instruction.push_back("Level " + std::to_string(l) + " text");
    gm.EndingCam.push_back(child(e, lv, "EndingCam", false).ref());
    gm.FireWork.push_back(child(e, lv, "FireWork", false).ref());
    // Appending in ascending level order must agree with OpponentIndexOf, since tests use its
    // result as the index into Oponent.
    if (OpponentIndexOf(l) >= 0) {
      GameObject& opponent = child(e, lv, "Opponent");
      GameObject& path = child(e, lv, "OpponentPath");
      auto& mover = opponent.addComponent<PathMover>();
      for (int p = 0; p < 3; ++p) {
        GameObject& w = child(e, path, "P" + std::to_string(p));
        w.setPosition(Vec3(20, 0, 50.0f * static_cast<float>(p)));
        mover.waypoints.push_back(TransformRef(w.ref()));
      }
      mover.speed = 5;
      mover.loop = false;
      // The mover begins disabled, so an opponent that is enabled later was released by the
      // countdown.
      mover.setInitialEnabled(false);
      gm.Oponent.push_back(opponent.ref());
    }
  }
  GameObject& waiting = e.createObject("Waiting");
  // Levels are counted from 0 here but from 1 in the field names: level 2 fills Level3Pessenger, 5
  // fills Level6Pessenger and 8 fills Level9Pessenger.
  for (int l : {2, 5, 8}) {
    GameObject& group = child(e, waiting, "Waiting" + std::to_string(l), false);
    for (int k = 0; k < o.waitingPerLevel; ++k) passenger(e, group, "W" + std::to_string(l) + "_" + std::to_string(k), far);
    (l == 2 ? gm.Level3Pessenger : l == 5 ? gm.Level6Pessenger : gm.Level9Pessenger) = group.ref();
  }

  // The bus: body, engine, six skinned meshes, the seated groups.
  GameObject& bus = e.createObject("Bus", nullptr, false);
  bus.setTag("Player");
  Rigidbody& body = bus.addComponent<Rigidbody>();
  // The scene has no ground; with gravity on, the bus could drop away from its start marker during
  // the first frame.
  body.useGravity = false;
  s.body = refOf(body);
  s.vehicle = refOf(bus.addComponent<BusVehicle>());
  s.bus = bus.ref();
  gm.Bus = bus.ref();
  // Holds addresses of the controller's fields, paired by position with meshNames; both arrays
  // must keep the same order.
  Ref<GameObject>* meshes[] = {&gm.BusBody, &gm.BusD, &gm.BusUPTires, &gm.D02, &gm.D022, &gm.pintudepan};
  const char* meshNames[] = {"BusBody", "BusD", "BusUPTires", "D02", "D022", "pintudepan"};
  for (int m = 0; m < 6; ++m) {
    GameObject& mesh = child(e, bus, meshNames[m]);
    // The "Scene" prefix marks the unpainted state: BusBody carries "SceneBusBody" until a skin
    // replaces it.
    mesh.addComponent<Renderer>().setMaterials(materials("Scene" + std::string(meshNames[m]), "SceneSecond"));
    *meshes[m] = mesh.ref();
  }
  // Paired by position with listNames, and the loop below counts to 15, so a new list needs an
  // entry in both arrays and a higher bound.
  List<AssetRef<Material>>* lists[] = {&gm.BusBody1, &gm.BusBody2, &gm.BusBody3, &gm.BusD1,  &gm.BusD2,
                                       &gm.BusD3,    &gm.BusUPTires1, &gm.BusUPTires2, &gm.BusUPTires3,
                                       &gm.D021,     &gm.D0221,   &gm.D023,   &gm.pintudepan1, &gm.pintudepan2,
                                       &gm.pintudepan3};
  const char* listNames[] = {"BusBody1", "BusBody2", "BusBody3", "BusD1", "BusD2", "BusD3", "BusUPTires1",
                             "BusUPTires2", "BusUPTires3", "D021", "D0221", "D023", "pintudepan1", "pintudepan2",
                             "pintudepan3"};
  for (int k = 0; k < 15; ++k) *lists[k] = materials(listNames[k], listNames[k] + std::string("b"));

  CheckPointManager1& cpm = bus.addComponent<CheckPointManager1>();
  s.cpm = refOf(cpm);
  GameObject& seats = child(e, bus, "Seats");
  for (int l : {2, 5, 8}) {
    GameObject& group = child(e, seats, "Seated" + std::to_string(l), false);
    for (int k = 0; k < o.seatedPerLevel; ++k) passenger(e, group, "S" + std::to_string(l) + "_" + std::to_string(k), far);
    (l == 2 ? cpm.L3PessOnBus : l == 5 ? cpm.L6PessOnBus : cpm.L9PessOnBus) = group.ref();
  }

  // Screen: panels, labels, the countdown image and the engine button.
  GameObject& canvas = e.createObject("Canvas");
  auto panel = [&](const char* name, bool active) { return child(e, canvas, name, active).ref(); };
  gm.LevelCompeletePanal = panel("LevelCompeletePanal", false);
  gm.LevelFailedPanal = panel("LevelFailedPanal", false);
  gm.LevelPausedPanal = panel("LevelPausedPanal", false);
  gm.InstructionPanal = panel("InstructionPanal", true);
  gm.Flicker = panel("Flicker", false);
  // The timer and coin panels begin visible, so on race and passenger levels the start has to hide
  // them.
  gm.TimerPanal = panel("TimerPanal", true);
  gm.CoinPanal = panel("CoinPanal", true);
  gm.inst = refOf(child(e, *gm.InstructionPanal, "Text").addComponent<Label>());
  Label& timer = child(e, *gm.TimerPanal, "Timer").addComponent<Label>();
  // A text that no countdown produces; while it is still there, the timer has not written its
  // label.
  timer.setText("scene text");
  gm.m_timerLabel = refOf(timer);
  gm.m_Coin_Lable = refOf(child(e, *gm.CoinPanal, "Coins").addComponent<Label>());
  GameObject& countdown = child(e, canvas, "CountDown", false);
  gm.CountDown = refOf(countdown.addComponent<Image>());
  gm.Three = asset<Sprite>("Three");
  gm.Two = asset<Sprite>("Two");
  gm.One = asset<Sprite>("One");
  gm.Go = asset<Sprite>("Go");
  GameObject& engineButton = child(e, canvas, "StartEngine");
  // The button refers to the vehicle, so the bus must be built before this point.
  engineButton.addComponent<Button>().onClick = Call{Ref<Component>(s.vehicle->handle()), "ToggleEngine", ""};
  gm.StartEng = engineButton.ref();

  gm.BusController = e.createObject("BusController").ref();
  gm.MainDRVcam = e.createObject("MainDRVcam").ref();
  gm.BusPickCam = e.createObject("BusPickCam", nullptr, false).ref();

  GameObject& music = e.createObject("Music");
  s.music = refOf(music.addComponent<AudioSource>());
  auto& bg = music.addComponent<AudioManagerBG>();
  bg.GamStart = clip("GamStart", 150);
  bg.GamStart1 = clip("GamStart1", 150);
  bg.GamStart2 = clip("GamStart2", 150);
  bg.GamStart3 = clip("GamStart3", 150);
  bg.CutSceneMusic = clip("CutSceneMusic", 12);
  // Longer than four seconds, so the clip is still playing at the "Go" check even if it began at
  // second 0.
  bg.CountDownSou = clip("CountDownSou", 4.5f);
  GameObject& sound = e.createObject("MainSound");
  s.mainSound = refOf(sound.addComponent<AudioSource>());
  s.mainSound->setClip(clip("Theme", 200));
  // Looping keeps it from ending by itself in the long timer tests, so a stop there comes from the
  // controller.
  s.mainSound->loop = true;
  gm.MainSound = s.mainSound;
  gm.Horn = refOf(e.createObject("Horn").addComponent<AudioSource>());
  return s;
}

// --- the test base

ChallengeTest::ChallengeTest() : LevelTest("busgame-challenge") {
  registerGameTypes();
  installGameHooks();
  // These are statics and outlive a test, so each test must begin by resetting them.
  MenuManager::Level_num1 = 0;
  MenuManager::Carnum = 0;
  GameManager1::m_startTimer = false;
  CheckPointManager1::coins = 0;
}

void ChallengeTest::StartLevel(int level, int bus, ChallengeSceneOptions o) {
  options = o;
  MenuManager::Level_num1 = level;
  MenuManager::Carnum = bus;
  // Reads the options from the member, not the parameter, because a restart runs this again after
  // StartLevel has returned. Each run replaces `s`, so references taken from the earlier scene
  // must not be used afterwards.
  auto build = [this](Engine& eng) { s = BuildChallengeScene(eng, options); };
  auto none = [](Engine&) {};
  // The position in this list is the build index: the three empty scenes put "SampleScene1" at 3,
  // and index 0 is where "Menu" and "Next" lead.
  e.setBuildList({{"Loader", "", none}, {"Menu", "", none}, {"SampleScene", "", none}, {"SampleScene1", "", build}});
  e.loadSceneNow(3);
  Step();
  Mark();
}

void ChallengeTest::RunTo(double seconds) {
  // Adding up 1/60 s steps can end a hair below a whole second; without this margin 60 frames
  // might count as less than 1 s and a 61st would run.
  constexpr double kRounding = 1e-6;
  while (Since() + kRounding < seconds) Step();
}

void ChallengeTest::Skip() {
  // The word is sent inside the frame and Mark() follows it, so second 0 is the time of the frame
  // that handled "Skip".
  Step([this] { s.gm->GameMangerUIFunc("Skip"); });
  Mark();
}

GameObject& ChallengeTest::Volume(const std::string& tag) {
  GameObject& v = e.createObject(tag + "Volume");
  v.setTag(tag);
  return v;
}

// No collider or physics step is involved: the handler is called at once, so its effects can be
// checked on the next line.
void ChallengeTest::Enter(GameObject& v) {
  e.guard(*s.cpm, [&] { s.cpm->OnTriggerEnter(v); });
}

void ChallengeTest::Touch(GameObject& v) {
  e.guard(*s.cpm, [&] { s.cpm->OnCollisionEnter(v); });
}

// Gives the sprite's name even while the image is hidden, so visibility has to be checked
// separately.
std::string ChallengeTest::Picture() const { return s.gm->CountDown->sprite().name(); }

std::string ChallengeTest::MusicClip() const { return s.music->isPlaying() ? s.music->clip().name() : ""; }

}  // namespace bg::challengetest
