/*
 * Checks the application services through what they leave behind: callbacks run, warnings logged
 * and trace lines written. The fixture collects opened addresses and log warnings in two lists,
 * which a test compares with its table after calling the service. The process launcher is tested
 * without the fixture, on a real child whose output file shows which argument it received.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../ui/trace_capture.h"
#include "platform/app/process_launch.h"
#include "platform/app/services.h"
#include "platform/core/log.h"

using namespace bg;
using bg::testing::TraceCapture;
using Lines = std::vector<std::string>;

namespace {

struct Services : ::testing::Test {
  Engine e;
  TraceCapture trace{e};
  AppServices app;
  Lines opened, warnings;
  LogSink savedSink;

  void SetUp() override {
    app.launchBrowser = false;  // headless: nothing may be launched
    app.onOpenURL = [this](const std::string& url) { opened.push_back(url); };
    savedSink = setLogSink([this](std::string_view line, LogKind kind) {
      if (kind == LogKind::Warning) warnings.emplace_back(line);
    });
  }
  // The installed sink writes to this fixture's warnings, so it must be taken out before the
  // fixture is destroyed.
  void TearDown() override { setLogSink(savedSink); }
};

}  // namespace

TEST_F(Services, OpenURLAcceptsOnlyWebAddresses) {
  struct Case {
    std::string url;
    bool accepted;
  };
  // The row with the line feed has to stay last, because the check after the loop looks for its
  // escaped form in the newest warning.
  const std::vector<Case> table = {
      {"https://play.example.com/store/apps/details?id=com.example.bus&hl=en", true},
      {"http://example.com", true},
      {"HTTPS://Example.COM/Path", true},
      {"https://example.com/a;b|c&$(x)`y`'", true},  // no shell: these are just characters
      {"", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"-https://example.com", false},
      {"--help", false},
      {" https://example.com", false},
      {"ftp://example.com", false},
      {"mailto:someone@example.com", false},
      {"http:/example.com", false},
      {"https://", false},
      {"https://exa mple.com", false},
      {"https://example.com\n--new-window", false},
  };
  Lines wantOpened, wantTrace;
  size_t refused = 0;
  for (const Case& c : table) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(app.OpenURL(c.url), c.accepted);
    if (c.accepted) {
      wantOpened.push_back(c.url);
      // ordered_json keeps ev before url, which matters because trace lines are compared as text.
      wantTrace.push_back(nlohmann::ordered_json{{"ev", "url"}, {"url", c.url}}.dump());
    } else {
      ++refused;
    }
    // Compared on each row, so a refusal without a warning and an accepted address with one both
    // fail at their own row.
    EXPECT_EQ(warnings.size(), refused);
  }
  EXPECT_EQ(opened, wantOpened);
  EXPECT_EQ(trace.take(), wantTrace);
  // A refused address is shown with its control characters escaped.
  EXPECT_NE(warnings.back().find("\\x0a"), std::string::npos);
}

TEST_F(Services, QuitIsRecordedTracedAndReported) {
  int quits = 0;
  app.onQuit = [&] { ++quits; };
  EXPECT_FALSE(app.quitRequested());
  app.Quit();
  EXPECT_TRUE(app.quitRequested());
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(trace.take(), Lines{R"({"ev":"quit"})"});
}

// The launcher hands each argument over unsplit and does not wait for the child.
TEST(SpawnDetached, PassesArgumentsWhole) {
  const auto out = std::filesystem::temp_directory_path() / ("spawn-test-" + std::to_string(::getpid()));
  // A file left by an earlier process with the same id could otherwise pass for this child's
  // output.
  std::filesystem::remove(out);
  std::string error;
  const std::string arg = "a b;c $(x) 'q'";
  // sh takes the word after the script as $0, so arg arrives as $1 and the file path as $2. The
  // spaces, semicolon, $(x) and quotes in arg would come out changed if the arguments were joined
  // into one shell line.
  const pid_t pid = spawnDetached("sh", {"-c", "printf '%s' \"$1\" > \"$2\"", "sh", arg, out.string()}, error);
  ASSERT_GT(pid, 0) << error;

  // Wait (bounded) for the child to finish and be reaped: no /proc entry, not even a zombie.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::filesystem::exists("/proc/" + std::to_string(pid)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid)));
  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), arg);
  std::filesystem::remove(out);

  EXPECT_EQ(spawnDetached("no-such-program-for-busgame", {}, error), -1);
  EXPECT_NE(error.find("no-such-program-for-busgame"), std::string::npos);
}
