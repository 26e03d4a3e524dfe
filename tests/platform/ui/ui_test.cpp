/*
 * Checks UI and rendering components through the state they report, the trace events they write
 * and the faults they raise. The UiScene fixture builds a small canvas on a real engine with a
 * trace attached; a test changes components and then compares trace.take(), which returns the
 * events since the previous take without their time stamps. Setters are expected to write an event
 * only on a real change, while writes through registry fields stay silent. Button presses go
 * through a Call that names a registered command, with PressTarget recording what arrives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/content/registry.h"
#include "platform/content/types.h"
#include "platform/core/error.h"
#include "platform/core/log.h"
#include "platform/ui/render.h"
#include "platform/ui/ui.h"
#include "trace_capture.h"

using namespace bg;
using bg::testing::TraceCapture;
using Lines = std::vector<std::string>;

namespace {

// A button target that records the arguments it was called with.
struct PressTarget : Component {
  BG_COMPONENT(PressTarget)
 public:
  std::vector<std::string> got;
  void Hit(std::string word) { got.push_back(word); }
  // Registers Hit under its text name, which is how a button's Call finds it.
  static void Reflect(TypeBuilder<PressTarget>& t) { t.command("Hit", &PressTarget::Hit); }
};

// The library takes ownership of the new material, so callers get a plain pointer they must not
// delete. Tests ask for the same name twice and expect setters to treat the second result as no
// change.
const Material* material(const std::string& name) {
  auto m = std::make_unique<Material>();
  m->name = name;
  return static_cast<const Material*>(&AssetLibrary::instance().add(std::move(m)));
}
AssetRef<Material> mat(const std::string& name) { return AssetRef<Material>(material(name)); }

const Sprite* picture(const std::string& name) {
  auto s = std::make_unique<Sprite>();
  s->name = name;
  return static_cast<const Sprite*>(&AssetLibrary::instance().add(std::move(s)));
}
AssetRef<Sprite> sprite(const std::string& name) { return AssetRef<Sprite>(picture(name)); }

// A canvas with a title label and a button inside a panel.
struct UiScene : ::testing::Test {
  // Members are built from top to bottom and destroyed in reverse. The engine must come first: the
  // references below refer to objects it creates, and the trace detaches itself from it when
  // destroyed.
  Engine e;
  GameObject& canvas = e.createObject("Canvas");
  GameObject& panel = e.createObject("Panel", &canvas);
  GameObject& btnObj = e.createObject("Btn", &panel);
  Label& title = e.createObject("Title", &canvas).addComponent<Label>();
  Button& button = btnObj.addComponent<Button>();
  TraceCapture trace{e};
  LogSink savedSink = setLogSink([this](std::string_view line, LogKind) { log.emplace_back(line); });
  std::vector<std::string> log;

  // Runs before each test, so the same types are registered repeatedly in one process. Tests that
  // look up type names or press bound buttons depend on it.
  void SetUp() override {
    registerUiTypes();
    Registry::instance().add<PressTarget>();
    e.processNewObjects();
  }
  // The installed sink captures this fixture, so the old one has to be back in place before the
  // fixture is destroyed.
  void TearDown() override { setLogSink(savedSink); }
};

}  // namespace

TEST_F(UiScene, LabelAndButtonTraceOnlyRealChanges) {
  title.setText("Go");
  title.setText("Go");
  button.setInteractable(false);
  button.setInteractable(false);
  button.setInteractable(true);
  // Five calls give three lines: repeating "Go" and repeating false change nothing. The lines are
  // compared as exact text, so the order of the fields counts too.
  EXPECT_EQ(trace.take(), (Lines{
                              R"({"ev":"label","obj":"/Canvas/Title","text":"Go"})",
                              R"({"ev":"button","obj":"/Canvas/Panel/Btn","interactable":false})",
                              R"({"ev":"button","obj":"/Canvas/Panel/Btn","interactable":true})",
                          }));
}

TEST_F(UiScene, ImageTracesOnlyPictureChanges) {
  Image& image = e.createObject("Count", &canvas).addComponent<Image>();
  image.setSprite(sprite("Three"));
  image.setSprite(sprite("Three"));
  image.setSprite(sprite("Two"));
  // Clearing the picture is a change as well and is traced with an empty name.
  image.setSprite(AssetRef<Sprite>());
  EXPECT_FALSE(image.sprite().live());
  EXPECT_EQ(trace.take(), (Lines{
                              R"({"ev":"image","obj":"/Canvas/Count","picture":"Three"})",
                              R"({"ev":"image","obj":"/Canvas/Count","picture":"Two"})",
                              R"({"ev":"image","obj":"/Canvas/Count","picture":""})",
                          }));
}

TEST_F(UiScene, RendererMaterialListsAndSkybox) {
  Renderer& r = e.createObject("Bus").addComponent<Renderer>();
  Skybox& sky = e.createObject("Sky").addComponent<Skybox>();
  EXPECT_FALSE(r.material().live());
  r.setMaterial(mat("Red"));  // an empty list becomes a one-entry list
  r.setMaterials({mat("Red"), mat("Blue")});
  r.setMaterial(mat("Green"));  // only the first entry changes
  r.setMaterial(mat("Green"));
  // Sets the list the renderer already has, so it writes nothing. Of the five material calls, the
  // first three leave a line: [Red], [Red, Blue] and [Green, Blue].
  r.setMaterials({mat("Green"), mat("Blue")});
  EXPECT_EQ(r.material().name(), "Green");
  ASSERT_EQ(r.materials().size(), 2u);
  EXPECT_EQ(r.materials()[1].name(), "Blue");

  // The skybox is current as soon as the component is added, with no frame run in between.
  EXPECT_EQ(Skybox::current(), &sky);
  sky.setMaterial(mat("Night"));
  sky.setMaterial(mat("Night"));
  EXPECT_EQ(trace.take(), (Lines{
                              R"({"ev":"material","obj":"/Bus","list":["Red"]})",
                              R"({"ev":"material","obj":"/Bus","list":["Red","Blue"]})",
                              R"({"ev":"material","obj":"/Bus","list":["Green","Blue"]})",
                              R"({"ev":"skybox","material":"Night"})",
                          }));
}

// A renderer of parts: each part with its place, turn and material from the
// lists; lists that do not match, or a material the list lacks, are a fault.
TEST_F(UiScene, ARendererOfPartsGivesEachPartItsOwnPlaceTurnAndMaterial) {
  Renderer& r = e.createObject("Block").addComponent<Renderer>();
  r.setMaterials({mat("Road"), mat("Kerb")});
  // The part lists run in parallel: entry i of each describes part i. partMaterials holds indexes
  // into the renderer's materials, so 1 stands for Kerb.
  r.partCenters = {Vec3(1, 0, 2), Vec3(-3, 0.5f, 0)};
  r.partSizes = {Vec3(10, 0.02f, 40), Vec3(0.3f, 0.9f, 40)};
  r.partYaws = {0, 90};
  r.partMaterials = {0, 1};
  // Called directly because this is where the lists are checked; bad lists throw a ContentError.
  EXPECT_NO_THROW(r.OnEnable());
  ASSERT_EQ(r.partCount(), 2u);
  const RenderPart kerb = r.part(1);
  EXPECT_EQ(kerb.center, Vec3(-3, 0.5f, 0));
  EXPECT_EQ(kerb.size, Vec3(0.3f, 0.9f, 40));
  EXPECT_EQ(kerb.yaw, 90);
  EXPECT_EQ(kerb.material.name(), "Kerb");

  // Turns and materials may be left out: none, and the first.
  r.partYaws.clear();
  r.partMaterials.clear();
  EXPECT_NO_THROW(r.OnEnable());
  EXPECT_EQ(r.part(1).yaw, 0);
  EXPECT_EQ(r.part(1).material.name(), "Road");

  // Index 2 is one past the end, as the renderer has two materials.
  r.partMaterials = {0, 2};
  EXPECT_THROW(r.OnEnable(), ContentError);
  // A list that is not empty must cover every part: one entry for two parts is a fault, although
  // leaving the list empty is allowed.
  r.partMaterials = {0};
  EXPECT_THROW(r.OnEnable(), ContentError);
  // Emptied again so that the only fault left is the next one, one centre against two sizes.
  r.partMaterials.clear();
  r.partCenters.pop_back();
  EXPECT_THROW(r.OnEnable(), ContentError);
  // Even with mismatched lists the count stays within both of them, so a caller looping up to it
  // never reads past the shorter one.
  EXPECT_EQ(r.partCount(), 1u);  // what the window and the map draw of it
}

TEST_F(UiScene, NothingIsWrittenWhileTracingIsOff) {
  Renderer& r = e.createObject("Bus").addComponent<Renderer>();
  trace.off();
  title.setText("Stop");
  button.setInteractable(false);
  r.setMaterial(mat("Red"));
  // Turning the trace back on does not replay what changed meanwhile: the new state is visible
  // below, but no event was written for it.
  trace.on();
  EXPECT_EQ(title.text(), "Stop");
  EXPECT_FALSE(button.interactable());
  EXPECT_EQ(r.material().name(), "Red");
  EXPECT_EQ(trace.take(), Lines{});
}

// Content fills components through the registry: the names are the ones scene
// files use, and writing through them (as the loader does) writes no trace line.
TEST_F(UiScene, RegisteredFieldsAreTheStateAndLoadSilently) {
  struct Want {
    const char* type;
    const char* field;
    FieldKind kind;
    bool array;
  };
  // Renaming one of these fields or changing its kind breaks the content that sets it, which is
  // what this table guards against.
  for (const Want& w : {Want{"Label", "text", FieldKind::String, false},
                        Want{"Button", "interactable", FieldKind::Bool, false},
                        Want{"Button", "onClick", FieldKind::Call, false},
                        Want{"Image", "sprite", FieldKind::Asset, false},
                        Want{"Renderer", "shape", FieldKind::String, false},
                        Want{"Renderer", "materials", FieldKind::Asset, true},
                        Want{"Camera", "depth", FieldKind::Float, false},
                        Want{"Camera", "fieldOfView", FieldKind::Float, false},
                        Want{"Skybox", "material", FieldKind::Asset, false}}) {
    SCOPED_TRACE(std::string(w.type) + "." + w.field);
    const TypeInfo* type = Registry::instance().find(w.type);
    // A hard stop, because the next line uses the pointer.
    ASSERT_TRUE(type);
    const FieldInfo* f = type->field(w.field);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind, w.kind);
    EXPECT_EQ(f->isArray, w.array);
  }

  // address() yields the raw memory of a field within a component, so the cast must match the
  // field's kind: std::string for String, bool for Bool. The table above has already checked both
  // kinds.
  const Registry& reg = Registry::instance();
  *static_cast<std::string*>(reg.find("Label")->field("text")->address(&title)) = "Loaded";
  *static_cast<bool*>(reg.find("Button")->field("interactable")->address(&button)) = false;
  Renderer& r = e.createObject("Bus").addComponent<Renderer>();
  const FieldInfo* mats = reg.find("Renderer")->field("materials");
  void* list = mats->address(&r);
  // For an array field, address() gives the whole list, which has to be resized before element 0
  // exists and can be filled.
  mats->resize(list, 1);
  mats->setAsset(mats->element(list, 0), material("Yellow"));
  Skybox& sky = e.createObject("Sky").addComponent<Skybox>();
  const FieldInfo* skyMat = reg.find("Skybox")->field("material");
  skyMat->setAsset(skyMat->address(&sky), material("Dawn"));
  Image& image = e.createObject("Badge").addComponent<Image>();
  const FieldInfo* picked = reg.find("Image")->field("sprite");
  picked->setAsset(picked->address(&image), picture("Star"));

  EXPECT_EQ(title.text(), "Loaded");
  EXPECT_FALSE(button.interactable());
  EXPECT_EQ(r.material().name(), "Yellow");
  EXPECT_EQ(sky.material().name(), "Dawn");
  EXPECT_EQ(image.sprite().name(), "Star");
  // No setter was involved, so the trace must be empty even though five components changed.
  EXPECT_EQ(trace.take(), Lines{});
}

TEST_F(UiScene, PressRunsTheBindingOnlyWhenAPersonCouldClick) {
  struct Case {
    const char* name;
    bool parentActive, enabled, interactable, runs;
  };
  // The first case meets all three conditions, and the others break one each, so a failure points
  // at the condition that was ignored.
  for (const Case& c : {Case{"clickable", true, true, true, true}, Case{"inactive parent", false, true, true, false},
                        Case{"disabled", true, false, true, false}, Case{"not interactable", true, true, false, false}}) {
    SCOPED_TRACE(c.name);
    // A new target per case, so its record starts empty and a press from an earlier case cannot be
    // mistaken for this one.
    PressTarget& target = e.createObject("Target").addComponent<PressTarget>();
    e.processNewObjects();
    button.onClick = Call{refOf(target), "Hit", "7"};
    // Switches off the button's parent, not the button itself: being inactive through an ancestor
    // must be enough to block a press.
    panel.SetActive(c.parentActive);
    button.setEnabled(c.enabled);
    button.setInteractable(c.interactable);

    EXPECT_EQ(button.press(), c.runs);
    EXPECT_EQ(target.got, c.runs ? std::vector<std::string>{"7"} : std::vector<std::string>{});

    // The cases share one panel and button, so what this case switched off is put back for the
    // next.
    panel.SetActive(true);
    button.setEnabled(true);
    button.setInteractable(true);
  }
  // A refused press is an ordinary outcome and must not count as a fault.
  EXPECT_EQ(e.faultCount(), 0);
}

TEST_F(UiScene, PressOnADeadTargetIsAFaultOfTheButton) {
  GameObject& targetObj = e.createObject("Target");
  button.onClick = Call{refOf(targetObj.addComponent<PressTarget>()), "Hit", ""};
  e.processNewObjects();
  e.Destroy(targetObj);
  // Runs a frame after Destroy so that the target is gone by the time the button is pressed.
  e.frame(1.0 / 60);
  // Discards the events so far, so the later take sees only what the press wrote.
  trace.take();

  // True although the call fails: the result tells whether the button could be clicked, and the
  // dead target shows up as an engine fault instead of an exception.
  EXPECT_TRUE(button.press());
  EXPECT_EQ(e.faultCount(), 1);
  Lines faults = trace.take("fault");
  ASSERT_EQ(faults.size(), 1u);
  auto fault = nlohmann::json::parse(faults[0]);
  // The fault names the button that holds the broken binding, not the destroyed target, so the
  // place to correct can be found.
  EXPECT_EQ(fault["component"], "Button");
  EXPECT_EQ(fault["obj"], "/Canvas/Panel/Btn");

  // A button content never bound is clickable and does nothing.
  button.onClick = Call{};
  // The count is still the 1 from before, so an empty Call is accepted without adding a fault.
  EXPECT_TRUE(button.press());
  EXPECT_EQ(e.faultCount(), 1);
}
