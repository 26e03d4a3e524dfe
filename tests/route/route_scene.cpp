/*
 * Builds a complete route level in code and gives the tests the means to drive it. StartLevel puts
 * the level and bus into the menu's statics, registers BuildRouteScene as the builder of scene 2,
 * loads that scene and runs one frame. The builder creates the objects, wires them into the
 * managers and returns references to them, which end up in s. A scene reload runs it again and
 * replaces s, so tests must fetch their references anew. From there RunTo advances game time,
 * while Enter, Stay, Exit and Touch hand objects directly to the bus's trigger handler.
 */
#include "route_scene.h"

#include "actors/way_point_script.h"
#include "game_types.h"
#include "platform/core/asset.h"
#include "platform/ui/render.h"
#include "platform/ui/ui.h"
#include "frontend/menu_manager.h"

namespace bg::routetest {

namespace {

using testing_support::asset;
using testing_support::child;

// A passenger figure: child 0 is the marker the pick-up hides, and its walk
// heads for a waypoint it never reaches (speed 0), so a started walk stays
// visible in MoveToward / MoveToward1.
GameObject& passenger(Engine& e, GameObject& group, const std::string& name, GameObject& far) {
  GameObject& p = child(e, group, name);
  // Must be the first child added, since the pick-up finds the marker by its position, not by its
  // name.
  child(e, p, name + "Mark");
  p.addComponent<Animator>();
  auto& walk = p.addComponent<WayPointScript>();
  walk.MovToW.push_back(TransformRef(far.ref()));
  walk.Distence = 0.5f;
  walk.Speed = 0;
  walk.LookAtPoint = far.ref();
  return p;
}

}  // namespace

// Returns the first direct child of the level with this tag, or an empty reference if there is
// none. The level number is used as an index without a check, so it must lie between 0 and
// kLevelCount - 1.
Ref<GameObject> RouteScene::levelMarker(int level, const std::string& tag) const {
  GameObject& lv = *gm->Levels[level];
  for (GameObject* c : lv.children())
    if (c->tag() == tag) return c->ref();
  return {};
}

RouteScene BuildRouteScene(Engine& e, const RouteSceneOptions& o) {
  RouteScene s;
  GameObject& far = e.createObject("FarAway");
  far.setPosition(Vec3(1000, 0, 1000));

  GameObject& manager = e.createObject("GameManager");
  GameManager& gm = manager.addComponent<GameManager>();
  s.gm = refOf(gm);

  // Built inactive, like the levels and the bus, so that a test can see the level start switch it
  // on.
  GameObject& env = e.createObject("Env", nullptr, false);
  gm.Env = env.ref();

  // Levels: each with its start marker and stop markers at poses of its own.
  GameObject& levels = e.createObject("Levels");
  for (int l = 0; l < kLevelCount; ++l) {
    GameObject& lv = child(e, levels, "Level" + std::to_string(l), false);
    const float f = static_cast<float>(l);
    const std::pair<const char*, Vec3> markers[] = {
        {"StartingPoint", Vec3(f, 0, 10)}, {"Go", Vec3(f, 0, 20)}, {"Go1", Vec3(f, 0, 30)}, {"Stop", Vec3(f, 0, 40)}};
    int k = 0;
    for (const auto& [tag, pos] : markers) {
      GameObject& m = child(e, lv, tag);
      m.setTag(tag);
      m.setLocalPosition(pos);
      // k counts the markers within a level, so on level 2 the yaws are 20, 25, 30 and 35 degrees.
      // With the x position equal to the level number, a bus placed on the wrong level's marker or
      // given the wrong yaw shows up.
      m.setLocalEulerAngles(Vec3(0, 10.0f * f + 5.0f * static_cast<float>(k++), 0));
    }
    gm.Levels.push_back(lv.ref());
  }
  // The number of texts is an option apart from kLevelCount, so a test can leave the higher levels
  // without one.
  for (int l = 0; l < o.instructionCount; ++l) gm.Instruction.push_back("Level " + std::to_string(l) + " text");

  // The bus: player controls elsewhere, body mesh and door as children.
  GameObject& bus = e.createObject("Bus", nullptr, false);
  bus.setTag("Player");
  Rigidbody& body = bus.addComponent<Rigidbody>();
  // There is no ground in this scene; without gravity the bus stays at the pose a test gives it.
  body.useGravity = false;
  s.body = refOf(body);
  GameObject& busBody = child(e, bus, "BusBody");
  // This name differs from Skin0 to Skin3 below, so a test can tell a body that kept its material
  // from one that was given a skin.
  busBody.addComponent<Renderer>().setMaterials({asset<Material>("SceneSkin")});
  GameObject& door = child(e, bus, "Door");
  s.door = refOf(door.addComponent<Animator>());
  gm.Bus = bus.ref();
  gm.BusBody = busBody.ref();
  s.bus = bus.ref();
  for (int i = 0; i < 4; ++i) gm.Mat.push_back(asset<Material>("Skin" + std::to_string(i)));

  GameObject& canvas = e.createObject("Canvas");
  // The active flag sets the state before the start: only the instruction panel is showing, as on
  // a level that waits for "Skip".
  auto panel = [&](const char* name, bool active) { return child(e, canvas, name, active).ref(); };
  gm.LevelCompeletePanal = panel("LevelCompeletePanal", false);
  gm.LevelFailedPanal = panel("LevelFailedPanal", false);
  gm.LevelPausedPanal = panel("LevelPausedPanal", false);
  gm.InstructionPanal = panel("InstructionPanal", true);
  gm.Flicker = panel("Flicker", false);
  gm.TurnOFEng = panel("TurnOFEng", false);
  gm.TurnONEng = panel("TurnONEng", false);
  gm.FuelPump = panel("FuelPump", false);
  gm.DoorOPCL = panel("DoorOPCL", false);
  GameObject& startButton = child(e, canvas, "StartButton");
  Animator& startAnim = startButton.addComponent<Animator>();
  // Starts disabled, because "Skip" is what enables it and the tests look for that change.
  startAnim.setEnabled(false);
  gm.StartButton = refOf(startAnim);
  GameObject& timer = child(e, canvas, "Timer");
  Label& timerLabel = timer.addComponent<Label>();
  // A text the countdown never produces, so finding it later proves that the label has not been
  // written yet.
  timerLabel.setText("scene text");
  gm.m_timerLabel = refOf(timerLabel);
  gm.inst = refOf(child(e, *gm.InstructionPanal, "Text").addComponent<Label>());

  gm.BusController = e.createObject("BusController").ref();
  gm.MainDRVcam = e.createObject("MainDRVcam").ref();
  gm.BusPickCam = e.createObject("BusPickCam", nullptr, false).ref();
  gm.BusDoorCam = e.createObject("BusDoorCam", nullptr, false).ref();

  GameObject& sound = e.createObject("Sound");
  // Each source sits on a child object of its own, so playing or pausing one leaves the others
  // alone.
  auto source = [&](const char* name) { return refOf(child(e, sound, name).addComponent<AudioSource>()); };
  gm.MainSound = source("MainSound");
  gm.MainSound->setClip(asset<AudioClip>("Theme"));
  gm.MainSound->loop = true;
  gm.Horn = source("Horn");
  gm.busHorn = source("BusHorn");
  gm.busHorn->setClip(asset<AudioClip>("Honk"));
  gm.aui = source("Radio");
  for (int i = 0; i < 3; ++i) gm.Mp3333.push_back(asset<AudioClip>("Radio" + std::to_string(i)));

  GameObject& reactions = e.createObject("Reactions");
  for (int i = 0; i < o.pesModeCount; ++i)
    gm.PesMode.push_back(child(e, reactions, "PesMode" + std::to_string(i), false).ref());

  // The trigger handler and its passengers.
  CheckPointManager& cpm = bus.addComponent<CheckPointManager>();
  // The handler sits on the bus itself, and its door is the same object whose Animator is kept in
  // s.door.
  s.cpm = refOf(cpm);
  cpm.BussDoor = door.ref();
  GameObject& gates = e.createObject("Gates");
  for (int i = 0; i < 5; ++i) {
    GameObject& g = child(e, gates, "Gate" + std::to_string(i));
    g.addComponent<Animator>();
    cpm.OpenGate.push_back(g.ref());
  }
  GameObject& fuel = e.createObject("FuelAnimation");
  Animator& fuelAnim = fuel.addComponent<Animator>();
  fuelAnim.setEnabled(false);
  cpm.ani = refOf(fuelAnim);

  GameObject& waiting = e.createObject("Waiting");
  // A child of the bus, so the seated passengers move with it, while those under Waiting stay
  // where they are.
  GameObject& seated = child(e, bus, "Seated");
  for (int l = 0; l < kLevelCount; ++l) {
    const std::string n = std::to_string(l);
    GameObject& group = child(e, waiting, "Stop" + n);
    for (int k = 0; k < o.passengersPerStop; ++k) passenger(e, group, "P" + n + "_" + std::to_string(k), far);
    cpm.Pessenger.push_back(group.ref());
    // Inactive from the start: each level's seated group exists but stays hidden until something
    // switches it on.
    GameObject& sat = child(e, seated, "Seated" + n, false);
    for (int k = 0; k < o.seatedPerLevel; ++k) passenger(e, sat, "S" + n + "_" + std::to_string(k), far);
    cpm.LevelPessenger.push_back(sat.ref());
  }
  for (int g = 0; g < 2; ++g) {
    // Two further groups of waiting passengers, kept in a list of their own. Their names begin
    // with Q, against P for the first groups and S for the seated ones, so a failed check shows
    // which group is meant.
    GameObject& group = child(e, waiting, "Second" + std::to_string(g));
    for (int k = 0; k < o.passengersPerStop; ++k)
      passenger(e, group, "Q" + std::to_string(g) + "_" + std::to_string(k), far);
    cpm.Pessenger1.push_back(group.ref());
  }
  // A scene value for Pess1 that only levels 0 and 6 keep.
  GameObject& sceneList = child(e, waiting, "ScenePess1");
  cpm.Pess1.push_back(passenger(e, sceneList, "ScenePassenger", far).ref());

  // The guidance: one marker group per level.
  GameObject& routes = e.createObject("Routes");
  s.routes = routes.ref();
  GameObject& guidance = e.createObject("Guidance");
  MyPathManager& path = guidance.addComponent<MyPathManager>();
  s.path = refOf(path);
  for (int l = 0; l < kLevelCount; ++l) {
    GameObject& group = child(e, routes, "Route" + std::to_string(l));
    for (int k = 0; k < o.markersPerLevel; ++k) child(e, group, "Marker" + std::to_string(k));
    // Groups are added in level order, so the index in this list is the level number.
    path.CheckPointManager.push_back(TransformRef(group.ref()));
  }

  // The clips below carry the words that VoicePlaying() returns, and their order in the list fixes
  // the index of each word.
  GameObject& voice = e.createObject("Voice");
  voice.addComponent<AudioSource>();
  CollVoices& voices = voice.addComponent<CollVoices>();
  for (const char* n : {"left", "right", "straight", "letsgo", "pick", "drop"})
    voices.cli.push_back(asset<AudioClip>(n));
  s.voices = refOf(voices);
  return s;
}

// --- the test base

RouteTest::RouteTest() : LevelTest("busgame-route") {
  // The hooks are installed before any scene is loaded. The statics are then reset, because they
  // outlive a test and a timer left running would start the next level's countdown without "Skip".
  installGameHooks();
  MenuManager::Level_num = 0;
  MenuManager::Carnum = 0;
  GameManager::m_startTimer = false;
}

void RouteTest::StartLevel(int level, int bus, RouteSceneOptions o) {
  // Kept in a member because the build function runs again on "Restart", long after the parameter
  // o is gone.
  options = o;
  MenuManager::Level_num = level;
  MenuManager::Carnum = bus;
  auto build = [this](Engine& eng) { s = BuildRouteScene(eng, options); };
  e.setBuildList({{"Loader", "", [](Engine&) {}}, {"Menu", "", [](Engine&) {}}, {"SampleScene", "", build}});
  e.loadSceneNow(2);
  // The step lets the components start before a test looks at them, and Mark() comes after it so
  // that this frame is not counted in Since().
  Step();
  Mark();
}

void RouteTest::RunTo(double seconds, const std::function<void()>& inputAtEnd) {
  // With a time scale of 0 the elapsed time would never grow and the loop below would not end, so
  // the call fails at once instead.
  ASSERT_GT(e.time().timeScale, 0) << "game time stands still";
  // Sums of frame times carry small rounding errors: sixty frames of 1/60 may come out just under
  // 1. Without this margin one frame too many could run.
  constexpr double kRounding = 1e-6;
  while (Since() + kRounding < seconds) {
    // True for the frame that reaches the target, so the input is given exactly once. If the time
    // has already passed, no frame runs and the input is not used.
    const bool last = Since() + kFrame + kRounding >= seconds;
    Step(last ? inputAtEnd : nullptr);
  }
}

// The object gets only a tag and a yaw and no collider, so nothing happens until a test passes it
// to one of the four calls below.
GameObject& RouteTest::Volume(const std::string& tag, float yaw) {
  GameObject& v = e.createObject(tag + "Volume");
  v.setTag(tag);
  v.setLocalEulerAngles(Vec3(0, yaw, 0));
  return v;
}

void RouteTest::HeadBus(float yaw) { s.bus->setLocalEulerAngles(Vec3(0, yaw, 0)); }

// Calls the handler directly, without a physics step or a real overlap, but inside the engine's
// guard for that component, as the engine's own callbacks would be run.
void RouteTest::Enter(GameObject& v) {
  e.guard(*s.cpm, [&] { s.cpm->OnTriggerEnter(v); });
}
void RouteTest::Stay(GameObject& v) {
  e.guard(*s.cpm, [&] { s.cpm->OnTriggerStay(v); });
}
void RouteTest::Exit(GameObject& v) {
  e.guard(*s.cpm, [&] { s.cpm->OnTriggerExit(v); });
}
void RouteTest::Touch(GameObject& v) {
  e.guard(*s.cpm, [&] { s.cpm->OnCollisionEnter(v); });
}

// The object must carry an Animator, as the gates and the bus door do; the reference is used
// without a check.
bool RouteTest::OpenFlag(const Ref<GameObject>& o) { return o->GetComponent<Animator>()->GetBool("Open"); }

// Silence reads as an empty string, so one comparison covers both whether a voice plays and which
// one. The voice object must still exist, so this cannot be called after a test has destroyed it.
std::string RouteTest::VoicePlaying() const {
  auto source = s.voices->gameObject().GetComponent<AudioSource>();
  return source->isPlaying() ? source->clip().name() : "";
}

}  // namespace bg::routetest
