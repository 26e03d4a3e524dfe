// The application settings file: the menu's two web pages, defaults where the
// file or a key is missing, and a located error for anything else.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/app/services.h"
#include "platform/content/loader.h"
#include "platform/core/engine.h"

namespace bg {
namespace {

// Installs a small content directory into an engine and checks what ends up in the process-wide
// AppServices settings. The fixture makes a scratch directory with a build list and its scene;
// each test then writes settings.json and installs again on the same engine. Since the settings
// outlive a test, the destructor puts the defaults back.
class SettingsFile : public ::testing::Test {
 protected:
  SettingsFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "busgame-settings-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs the string's own writable buffer,
    // and the path is taken from it afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch directory");
    dir_ = pattern;
    write("build.json", R"({"scenes": [{"name": "Loader", "file": "loader.json"}]})");
    write("loader.json", R"({"objects": []})");  // the build list names only files that are there
  }
  ~SettingsFile() override {
    AppServices::instance().settings = AppSettings{};
    // With an error code remove_all reports a failed removal instead of throwing, which in a
    // destructor would end the process.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  void install() { installContent(e, dir_); }
  const AppSettings& settings() const { return AppServices::instance().settings; }

  Engine e;
  std::filesystem::path dir_;
};

TEST_F(SettingsFile, GivesThePagesOverTheDefaults) {
  const AppSettings defaults;
  // rfind with position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(defaults.storePage.rfind("https://", 0), 0u);
  EXPECT_EQ(defaults.makerPage.rfind("https://", 0), 0u);
  // Values unlike the defaults, so that an install which left them alone would be noticed.
  AppServices::instance().settings = {"https://left.over/", "https://left.over/too"};
  install();  // no file: the defaults, not what an earlier content left
  EXPECT_EQ(settings(), defaults);
  write("settings.json", R"({"makerPage": "https://maker.test/games?from=menu"})");
  install();
  EXPECT_EQ(settings().storePage, defaults.storePage);
  EXPECT_EQ(settings().makerPage, "https://maker.test/games?from=menu");
  write("settings.json", R"({"storePage": "https://store.test/app", "makerPage": "https://maker.test/"})");
  install();
  EXPECT_EQ(settings(), (AppSettings{"https://store.test/app", "https://maker.test/"}));
}

TEST_F(SettingsFile, ABadFileIsRefusedWithThePlaceAndKeepsTheLastSettings) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {R"({"storePage": 3})", "settings.json: /storePage: a web address must be a string, not an integer"},
      {R"({"rate": "https://x.test/"})", "settings.json: /rate: unknown setting \"rate\""},
      {R"(["https://x.test/"])", "settings.json: /: the settings must be an object"},
      {R"({"storePage": )", "settings.json: line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Good settings first in every round, so the last check shows that the failed install did not
    // touch the store page.
    write("settings.json", R"({"storePage": "https://good.test/"})");
    install();
    write("settings.json", c.text);
    try {
      install();
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& error) {
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
    EXPECT_EQ(settings().storePage, "https://good.test/");
  }
}

}  // namespace
}  // namespace bg
