// Content files are parsed once per process: a second load of an unchanged
// file reuses the document, an edited one is parsed again, and a broken edit
// is an error rather than the old document.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/content/loader.h"
#include "content_test_support.h"
#include "platform/content/parsed_files.h"

using namespace bg;
using namespace bg::content;

namespace {

struct ParsedFiles : ::testing::Test {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("busgame_parsed_" + std::to_string(::getpid()));
  std::filesystem::path file = dir / "scene.json";
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void write(const std::string& text) { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; }
};

TEST_F(ParsedFiles, UnchangedFilesAreParsedOnceAndEditedOnesAgain) {
  write(R"({"objects": [{"name": "A"}]})");
  const auto first = parsedFile(file, "scenes/scene.json");
  EXPECT_EQ(parsedFile(file, "scenes/scene.json"), first) << "same text: the same document";
  EXPECT_EQ(first->name, "scenes/scene.json");

  // The same length, so only the text tells the edit apart.
  write(R"({"objects": [{"name": "B"}]})");
  const auto edited = parsedFile(file, "scenes/scene.json");
  EXPECT_NE(edited, first);
  EXPECT_EQ(edited->doc["objects"][0]["name"], "B");
  EXPECT_EQ(first->doc["objects"][0]["name"], "A") << "a document in use stays as it was";

  write(R"({"objects": [{"name": )");
  try {
    parsedFile(file, "scenes/scene.json");
    ADD_FAILURE() << "a broken file must not load";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("scenes/scene.json: line 1"), std::string::npos) << e.what();
  }
  write(R"({"objects": [{"name": "B"}]})");
  EXPECT_EQ(parsedFile(file, "scenes/scene.json")->doc["objects"][0]["name"], "B");

  std::filesystem::remove(file);
  EXPECT_THROW(parsedFile(file, "scenes/scene.json"), LoadError) << "a file that is gone is not served from memory";
}

}  // namespace

// A scene loaded again is built from the blueprint kept from its first load,
// with its references pointing at the new objects; an edited prefab, or one
// that is gone, is read anew.
TEST(KeptBlueprints, ASceneLoadedAgainIsBuiltAfreshAndFollowsItsPrefabs) {
  bg::contenttest::registerTestTypes();
  bg::contenttest::TempContent content;
  content.write("prefabs/p.json", R"({"name": "P", "children": [{"name": "Sub"}]})");
  const auto scene = content.write("scene.json", R"({"objects": [{"name": "Root", "children": [
      {"prefab": "prefabs/p.json", "name": "Inst"},
      {"name": "K", "components": [{"type": "CtKinds", "obj": "/Root/Inst/Sub"}]}]}]})");
  for (int load = 0; load < 2; ++load) {
    Engine e;
    loadSceneFile(e, scene, content.dir());
    auto& kinds = bg::contenttest::componentAt<bg::contenttest::CtKinds>(e, "/Root/K");
    EXPECT_EQ(kinds.obj.get(), e.findByPath("/Root/Inst/Sub").get()) << "load " << load;
    EXPECT_EQ(e.roots().size(), 1u) << "load " << load;
  }

  content.write("prefabs/p.json", R"({"name": "P", "children": [{"name": "Other"}]})");
  {
    Engine e;
    try {
      loadSceneFile(e, scene, content.dir());
      ADD_FAILURE() << "the edited prefab has no Sub";
    } catch (const LoadError& err) {
      EXPECT_EQ(err.where(), "/objects/0/children/1/components/0/obj") << err.what();
    }
  }

  std::filesystem::remove(content.dir() / "prefabs/p.json");
  Engine e;
  try {
    loadSceneFile(e, scene, content.dir());
    ADD_FAILURE() << "the prefab is gone";
  } catch (const LoadError& err) {
    EXPECT_EQ(err.where(), "/objects/0/children/0/prefab") << err.what();
    EXPECT_NE(err.reason().find("no prefab file"), std::string::npos) << err.what();
  }
}
