// The screen tint: its registration, the image effect step with and without
// the shader, the switch-off where image effects are not supported, and the
// material's life across toggles.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effects/vintage.h"
#include "game_types.h"
#include "platform/core/engine.h"
#include "support/type_listing.h"

using namespace bg;
using namespace bg::testing_support;

namespace {

constexpr double kFrame = 1.0 / 60;

// Records what the effect asked the drawing layer to do.
struct RecordingBlitter : ImageBlitter {
  struct Call {
    bool throughShader = false;
    unsigned source = 0, destination = 0;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, Color, std::less<>> colors;
  };
  std::vector<Call> calls;
  void copy(const RenderImage& s, const RenderImage& d) override { calls.push_back({false, s.id, d.id, {}, {}}); }
  void draw(const RenderImage& s, const RenderImage& d, const ShaderMaterial& m) override {
    calls.push_back({true, s.id, d.id, m.floats(), m.colors()});
  }
};

const Shader& vintageShader() {
  auto s = std::make_unique<Shader>();
  s->name = std::string(Vintage::kShaderName);
  s->source = "void main() {}";
  return static_cast<const Shader&>(AssetLibrary::instance().add(std::move(s)));
}

class VintageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    before = Graphics::setBlitter(&blitter);
    supportedBefore = SystemInfo::supportsImageEffects();
    materialsBefore = ShaderMaterial::liveCount();
  }
  void TearDown() override {
    Graphics::setBlitter(before);
    SystemInfo::setSupportsImageEffects(supportedBefore);
  }
  // A camera object with the effect, run through its first frame (its start).
  Vintage& startOnCamera(bool supported) {
    SystemInfo::setSupportsImageEffects(supported);
    Vintage& v = e.createObject("Cam").addComponent<Vintage>();
    e.frame(kFrame);
    return v;
  }
  void render(Vintage& v) { v.OnRenderImage(RenderImage{1, 64, 32}, RenderImage{2, 64, 32}); }

  Engine e;
  RecordingBlitter blitter;
  ImageBlitter* before = nullptr;
  bool supportedBefore = false;
  int materialsBefore = 0;
};

TEST(VintageTypes, RegisteredWithItsFieldsAndDefaults) {
  registerEffectTypes();
  const TypeInfo* t = Registry::instance().find("Vintage");
  ASSERT_TRUE(t);
  EXPECT_EQ(fieldNames(*t), (Names{"curShader: Shader", "Yellow: Color", "Cyan: Color", "Magenta: Color",
                                   "YellowLevel: Float", "CyanLevel: Float", "MagentaLevel: Float"}));
  EXPECT_TRUE(t->commands.empty());
  const Vintage v;
  EXPECT_EQ(v.Yellow, (Color{1, 235.0f / 255, 4.0f / 255, 1}));
  EXPECT_EQ(v.Cyan, (Color{0, 1, 1, 1}));
  EXPECT_EQ(v.Magenta, (Color{1, 0, 1, 1}));
  EXPECT_FLOAT_EQ(v.YellowLevel, 0.01f);
  EXPECT_FLOAT_EQ(v.CyanLevel, 0.03f);
  EXPECT_FLOAT_EQ(v.MagentaLevel, 0.04f);
  EXPECT_FALSE(v.curShader.live());
}

TEST_F(VintageTest, WithoutImageEffectSupportItSwitchesItselfOffAtStart) {
  vintageShader();
  Vintage& v = startOnCamera(false);
  EXPECT_FALSE(v.enabled());
  EXPECT_FALSE(v.curShader.live());
  EXPECT_EQ(v.currentMaterial(), nullptr);
}

TEST_F(VintageTest, PassesTheFrameThroughUnchangedWithoutAShader) {
  // Never started, or started on a device that has no shader of that name.
  struct Case {
    const char* what;
    bool start;
  };
  for (const Case c : {Case{"never started", false}, Case{"no such shader", true}}) {
    SCOPED_TRACE(c.what);
    blitter.calls.clear();
    Vintage* v = nullptr;
    if (c.start) {
      v = &startOnCamera(true);
      EXPECT_TRUE(v->enabled());
      v->curShader = {};  // as if the lookup found nothing
    } else {
      v = &e.createObject("Unstarted").addComponent<Vintage>();
    }
    render(*v);
    ASSERT_EQ(blitter.calls.size(), 1u);
    EXPECT_FALSE(blitter.calls[0].throughShader);
    EXPECT_EQ(blitter.calls[0].source, 1u);
    EXPECT_EQ(blitter.calls[0].destination, 2u);
    EXPECT_EQ(v->currentMaterial(), nullptr);
  }
}

TEST_F(VintageTest, DrawsThroughTheShaderWithItsSixParametersEveryFrame) {
  const Shader& shader = vintageShader();
  Vintage& v = startOnCamera(true);
  EXPECT_EQ(v.curShader.tryGet(), &shader);
  render(v);
  ASSERT_EQ(blitter.calls.size(), 1u);
  const auto& first = blitter.calls[0];
  EXPECT_TRUE(first.throughShader);
  EXPECT_EQ(first.floats, (std::map<std::string, float, std::less<>>{
                              {"_YellowLevel", 0.01f}, {"_CyanLevel", 0.03f}, {"_MagentaLevel", 0.04f}}));
  EXPECT_EQ(first.colors, (std::map<std::string, Color, std::less<>>{
                              {"_Yellow", v.Yellow}, {"_Cyan", v.Cyan}, {"_Magenta", v.Magenta}}));
  ASSERT_NE(v.currentMaterial(), nullptr);
  EXPECT_EQ(v.currentMaterial()->hideFlags, ShaderMaterial::kHideAndDontSave);
  EXPECT_EQ(v.currentMaterial()->shader().tryGet(), &shader);

  // A change to a field shows on the next frame, through the same material.
  const ShaderMaterial* material = v.currentMaterial();
  v.MagentaLevel = 0.5f;
  v.Cyan = Color{0, 0.5f, 0.5f, 1};
  render(v);
  ASSERT_EQ(blitter.calls.size(), 2u);
  EXPECT_FLOAT_EQ(blitter.calls[1].floats.at("_MagentaLevel"), 0.5f);
  EXPECT_EQ(blitter.calls[1].colors.at("_Cyan"), (Color{0, 0.5f, 0.5f, 1}));
  EXPECT_EQ(v.currentMaterial(), material);
}

TEST_F(VintageTest, TogglingOffAndOnDestroysEachMaterialAndMakesAFreshOne) {
  vintageShader();
  Vintage& v = startOnCamera(true);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    render(v);
    EXPECT_NE(v.currentMaterial(), nullptr);
    EXPECT_EQ(ShaderMaterial::liveCount(), materialsBefore + 1);
    v.setEnabled(false);
    EXPECT_EQ(v.currentMaterial(), nullptr);
    EXPECT_EQ(ShaderMaterial::liveCount(), materialsBefore);
    v.setEnabled(true);
    e.frame(kFrame);
    EXPECT_EQ(v.currentMaterial(), nullptr);  // made again only when a frame is drawn
  }
  // The shader is looked up only at start: it stays through the toggles.
  EXPECT_TRUE(v.curShader.live());
}

}  // namespace
