// Content files are parsed once per process: a second load of an unchanged
// file reuses the document, an edited one is parsed again, and a broken edit
// is an error rather than the old document.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/content/loader.h"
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
