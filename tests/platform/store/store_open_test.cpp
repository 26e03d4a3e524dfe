// Opening a data directory is where a passing fault could cost a player
// everything: a directory that cannot be looked at, or a lock that cannot be
// taken, must stop the store with the file untouched, never start afresh and
// later save over it. And the lock, once taken, must hold to the end.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/store/store.h"
#include "store_test_support.h"

using namespace bg;
using namespace bg::test;
using ::testing::HasSubstr;
using Step = StoreOptions::Step;

namespace {

const std::string kPlayer = "{\n  \"Bus3IsUnLock\": 1,\n  \"Cash\": 100,\n  \"LevelsUnlocked\": 5\n}\n";

std::filesystem::path progressFile(const std::filesystem::path& dir) { return dir / "progress.json"; }

// Makes `step` fail with `err` for its first `times` calls (-1: always).
StoreOptions failing(Step step, int err, int times, int* calls) {
  StoreOptions o;
  o.retryDelay = std::chrono::milliseconds(1);
  o.fault = [=](Step s) {
    if (s != step) return 0;
    return times < 0 || (*calls)++ < times ? err : 0;
  };
  return o;
}

struct FaultCase {
  const char* name;
  Step step;
  int err;
  const char* says;
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class StoreOpenFault : public ::testing::TestWithParam<FaultCase> {};

// A fault that lasts: the store refuses to open, says where and why, and
// the player's file is byte for byte as it was. The next start reads it.
TEST_P(StoreOpenFault, ThatLastsRefusesToOpenAndKeepsTheFile) {
  ScratchDir dir;
  writeFile(progressFile(dir.path()), kPlayer);
  int calls = 0;
  LogCapture log;
  try {
    Store s(dir.path(), failing(GetParam().step, GetParam().err, -1, &calls));
    s.SetInt("Cash", 5000);
    FAIL() << "the store opened";
  } catch (const StoreError& e) {
    EXPECT_THAT(e.what(), HasSubstr(dir.path().string()));
    EXPECT_THAT(e.what(), HasSubstr(GetParam().says));
    EXPECT_THAT(e.what(), HasSubstr(std::strerror(GetParam().err)));
  }
  EXPECT_EQ(readFile(progressFile(dir.path())), kPlayer);
  Store again(dir.path());
  EXPECT_EQ(again.GetInt("Cash"), 100);
}

// A fault that passes is retried and the file is read as usual.
TEST_P(StoreOpenFault, ThatPassesIsRetried) {
  ScratchDir dir;
  writeFile(progressFile(dir.path()), kPlayer);
  int calls = 0;
  Store s(dir.path(), failing(GetParam().step, GetParam().err, 1, &calls));
  EXPECT_EQ(s.GetInt("LevelsUnlocked"), 5);
  s.SetInt("Cash", 200);
  s.Save();
  EXPECT_EQ(nlohmann::json::parse(readFile(progressFile(dir.path())))["Bus3IsUnLock"], 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoreOpenFault,
    ::testing::Values(FaultCase{"StatIoError", Step::CheckDirectory, EIO, "cannot check the data directory"},
                      FaultCase{"StatOutOfMemory", Step::CheckDirectory, ENOMEM, "cannot check the data directory"},
                      FaultCase{"StatPermission", Step::CheckDirectory, EACCES, "cannot check the data directory"},
                      FaultCase{"LockOpenNoDescriptors", Step::OpenLock, EMFILE, "cannot lock the data directory"},
                      FaultCase{"LockOpenIoError", Step::OpenLock, EIO, "cannot lock the data directory"},
                      FaultCase{"FlockNoLocks", Step::TakeLock, ENOLCK, "cannot lock the data directory"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreOpen, ADirectoryThatCannotBeMadeKeepsProgressInMemoryAndSaysSo) {
  ScratchDir dir;
  int calls = 0;
  LogCapture log;
  Store s(dir.path() / "new", failing(Step::MakeDirectory, EROFS, -1, &calls));
  s.SetInt("Cash", 1);
  s.FlushIfDirty();
  EXPECT_TRUE(s.Dirty());
  EXPECT_THAT(s.LastFailure(), HasSubstr("cannot create the data directory"));
}

// What stands where the lock file should be, and what the store says.
TEST(StoreOpen, ALockFileThatCannotBeOpenedStopsTheStore) {
  const struct {
    const char* name;
    void (*make)(const std::filesystem::path& lock);
    const char* says;
  } cases[] = {
      {"directory", [](const std::filesystem::path& l) { std::filesystem::create_directory(l); }, "is a directory"},
      {"dangling link", [](const std::filesystem::path& l) { std::filesystem::create_symlink("nowhere", l); },
       "is a symbolic link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    writeFile(progressFile(dir.path()), kPlayer);
    c.make(dir.path() / "progress.lock");
    try {
      Store s(dir.path());
      FAIL() << "opened without a lock";
    } catch (const StoreError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.says));
      EXPECT_THAT(e.what(), HasSubstr("progress.lock"));
    }
    EXPECT_EQ(readFile(progressFile(dir.path())), kPlayer);
  }
}

// A lock file removed under a running store is taken again before the next
// save, as long as no one else has the directory or changed the file.
TEST(StoreOpen, ALockFileRemovedMeanwhileIsTakenAgain) {
  ScratchDir dir;
  LogCapture log;
  Store s(dir.path());
  s.SetInt("Cash", 1);
  s.Save();
  std::filesystem::remove(dir.path() / "progress.lock");
  s.SetInt("Cash", 2);
  s.Save();
  EXPECT_FALSE(s.Dirty());
  EXPECT_TRUE(s.Lost().empty());
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "progress.lock"));
  // And it holds: a second store is kept out.
  EXPECT_THROW(Store(dir.path()), StoreError);
}

TEST(StoreOpen, ALockFileRemovedWhileAnotherStoreTookTheDirectoryStopsSaving) {
  ScratchDir dir;
  LogCapture log;
  auto first = std::make_unique<Store>(dir.path());
  first->SetInt("Cash", 1);
  first->Save();
  std::filesystem::remove(dir.path() / "progress.lock");
  {
    Store second(dir.path());  // takes a fresh lock file
    second.SetInt("Cash", 500);
    second.Save();
    first->SetInt("Cash", 2);
    first->Save();
    EXPECT_THAT(first->Lost(), HasSubstr("in use by another busgame process"));
  }
  // The first has let go of the lock, but it must not write over what the second saved.
  first->SetInt("Cash", 3);
  first->Save();
  EXPECT_THAT(first->Lost(), HasSubstr("no longer saved"));
  first.reset();
  EXPECT_EQ(nlohmann::json::parse(readFile(progressFile(dir.path())))["Cash"], 500);
}

TEST(StoreOpen, AFileChangedBehindARemovedLockIsNotOverwritten) {
  ScratchDir dir;
  LogCapture log;
  Store s(dir.path());
  s.SetInt("Cash", 1);
  s.Save();
  std::filesystem::remove(dir.path() / "progress.lock");
  writeFile(progressFile(dir.path()), kPlayer);
  s.SetInt("Cash", 2);
  s.Save();
  EXPECT_THAT(s.Lost(), HasSubstr("was changed by another process"));
  EXPECT_EQ(readFile(progressFile(dir.path())), kPlayer);
}

// A store the next start would refuse as too large is never written.
TEST(StoreOpen, AWriteOverTheReadLimitIsRefused) {
  ScratchDir dir;
  writeFile(progressFile(dir.path()), kPlayer);
  LogCapture log;
  Store s(dir.path());
  for (int i = 0; i < 60000; ++i) s.SetInt("key-" + std::to_string(i), i);
  s.Save();
  EXPECT_TRUE(s.Dirty());
  EXPECT_THAT(s.LastFailure(), HasSubstr("more than the"));
  EXPECT_EQ(readFile(progressFile(dir.path())), kPlayer);
}

// A failure that lasts is reported once, however many flushes meet it.
TEST(StoreOpen, AFailureThatLastsIsReportedOnce) {
  ScratchDir dir;
  LogCapture log;
  Store s(dir.path());
  // The temporary file's place is taken by a directory the store cannot remove.
  std::filesystem::create_directories(dir.path() / ("progress.json.tmp-" + std::to_string(::getpid())) / "x");
  for (int i = 0; i < 5; ++i) {
    s.SetInt("Cash", i);
    s.FlushIfDirty();
  }
  EXPECT_TRUE(s.Dirty());
  EXPECT_EQ(log.warnings().size(), 1u);
}

// Temporary files are made beside the file a link points to; a killed run's
// leftovers there are cleaned at the next start.
TEST(StoreOpen, TemporariesBesideALinkedFileAreCleaned) {
  ScratchDir dir;
  const auto real = dir.path() / "saves" / "mine.json";
  std::filesystem::create_directories(real.parent_path());
  writeFile(real, kPlayer);
  writeFile(real.parent_path() / "mine.json.tmp-4242", "{");
  writeFile(real.parent_path() / "other.txt", "keep");
  std::filesystem::create_symlink(real, progressFile(dir.path()));
  Store s(dir.path());
  EXPECT_FALSE(std::filesystem::exists(real.parent_path() / "mine.json.tmp-4242"));
  EXPECT_TRUE(std::filesystem::exists(real.parent_path() / "other.txt"));
  EXPECT_EQ(s.GetInt("Cash"), 100);
}

}  // namespace
