// Kills a process that is saving progress at random moments and checks that the
// file on disk is always a whole save: never torn, never emptied, never older
// than one already seen.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/store/store.h"
#include "store_test_support.h"

using namespace bg;
using namespace bg::test;

namespace {

// "a", "b", "c" plus padding, so a save takes long enough to be hit mid-write.
std::vector<std::string> crashKeys() {
  std::vector<std::string> keys{"a", "b", "c"};
  for (int i = 0; i < 60; ++i) keys.push_back("LevelKey" + std::to_string(i));
  return keys;
}

// The child: carries on from what is on disk, writing every key with one value
// per round, and flushing each round the two ways the game does.
[[noreturn]] void saveForever(const std::filesystem::path& dir) {
  try {
    const auto keys = crashKeys();
    Store store(dir);
    int32_t n = store.GetInt("a");
    for (unsigned round = 0;; ++round) {
      ++n;
      for (const auto& k : keys) store.SetInt(k, n);
      if (round % 3 == 2) store.FlushIfDirty();
      else store.Save();
    }
  } catch (...) {
  }
  ::_exit(3);
}

TEST(StoreCrash, KilledWhileSavingLeavesAWholeSave) {
  ScratchDir dir;
  const auto file = dir.path() / "progress.json";
  const auto keys = crashKeys();
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayMicros(0, 15000);

  constexpr int kKills = 300;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  bool seenFile = false;
  int64_t lastValue = 0;
  int kills = 0;
  for (; kills < kKills && std::chrono::steady_clock::now() < deadline; ++kills) {
    SCOPED_TRACE("kill " + std::to_string(kills));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) saveForever(dir.path());
    ::usleep(static_cast<useconds_t>(delayMicros(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saving process ended by itself, status " << status;

    if (!std::filesystem::exists(file)) {
      ASSERT_FALSE(seenFile) << "the progress file vanished after a save";
      continue;
    }
    seenFile = true;
    const std::string text = readFile(file);
    nlohmann::json j;
    ASSERT_NO_THROW(j = nlohmann::json::parse(text)) << "torn file:\n" << text;
    ASSERT_TRUE(j.is_object()) << text;
    ASSERT_EQ(j.size(), keys.size()) << text;
    const int64_t value = j["a"].get<int64_t>();
    for (const auto& k : keys) ASSERT_EQ(j[k], value) << "key " << k << " from another save:\n" << text;
    ASSERT_GE(value, lastValue) << "an older save came back";
    lastValue = value;
  }
  EXPECT_GE(kills, 100) << "too few kills in the time allowed";
  EXPECT_TRUE(seenFile);
  EXPECT_GT(lastValue, 0);
  // A child never met a file it could not use, or it would have moved it aside.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
        << entry.path();
}

}  // namespace
