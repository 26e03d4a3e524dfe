// What keeps the player's progress safe beyond a clean read and write: a read
// error is never taken for bad contents, one process at a time owns a data
// directory, files that are no progress file are not read, and a progress file
// that is a link stays a link.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
using ::testing::IsEmpty;

namespace {

std::filesystem::path progressFile(const ScratchDir& d) { return d.path() / "progress.json"; }

const std::string kGood = "{\n  \"Cash\": 5000,\n  \"LevelsUnlocked\": 3\n}\n";

// Every name in the directory but the lock, so a test sees what was left behind.
std::vector<std::string> namesIn(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename() != "progress.lock") out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

StoreOptions failingReads(int failures, int err, int* calls) {
  StoreOptions o;
  o.retryDelay = std::chrono::milliseconds(1);
  o.read = [failures, err, calls](const std::filesystem::path& file, std::string& text, std::string& error) {
    if ((*calls)++ < failures) {
      error = "cannot read " + file.string() + ": " + std::strerror(err);
      return ReadResult::Failed;
    }
    return readWholeFile(file, text, error, kMaxProgressFileBytes);
  };
  return o;
}

struct ReadErrorCase {
  const char* name;
  int err;
  friend void PrintTo(const ReadErrorCase& c, std::ostream* os) { *os << c.name; }
};

class StoreReadError : public ::testing::TestWithParam<ReadErrorCase> {};

// A good file that cannot be read stays where it is, byte for byte, and the
// store refuses to open rather than start from nothing and save over it.
TEST_P(StoreReadError, ThatLastsLeavesTheFileUntouchedAndRefusesToOpen) {
  ScratchDir dir;
  writeFile(progressFile(dir), kGood);
  int calls = 0;
  LogCapture log;
  try {
    Store s(dir.path(), failingReads(1000, GetParam().err, &calls));
    FAIL() << "the store opened over an unreadable file";
  } catch (const StoreError& e) {
    EXPECT_THAT(e.what(), HasSubstr(progressFile(dir).string()));
    EXPECT_THAT(e.what(), HasSubstr(std::strerror(GetParam().err)));
    EXPECT_THAT(e.what(), HasSubstr("left as it is"));
  }
  EXPECT_EQ(calls, StoreOptions{}.readAttempts);
  EXPECT_EQ(readFile(progressFile(dir)), kGood);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"progress.json"});
  // Nothing stays locked: the next start reads the file.
  Store s(dir.path());
  EXPECT_EQ(s.GetInt("Cash"), 5000);
}

TEST_P(StoreReadError, ThatPassesIsRetriedAndTheFileIsRead) {
  ScratchDir dir;
  writeFile(progressFile(dir), kGood);
  int calls = 0;
  LogCapture log;
  Store s(dir.path(), failingReads(1, GetParam().err, &calls));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(s.GetInt("LevelsUnlocked"), 3);
  EXPECT_THAT(log.warnings(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, StoreReadError,
                         ::testing::Values(ReadErrorCase{"PermissionDenied", EACCES}, ReadErrorCase{"IoError", EIO},
                                           ReadErrorCase{"TooManyOpenFiles", EMFILE},
                                           ReadErrorCase{"OutOfMemory", ENOMEM}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreLock, ASecondStoreOnTheDirectoryIsRefusedUntilTheFirstCloses) {
  ScratchDir dir;
  {
    Store first(dir.path());
    first.SetInt("a", 1);
    EXPECT_THROW(
        {
          try {
            Store second(dir.path());
          } catch (const StoreError& e) {
            EXPECT_THAT(e.what(), HasSubstr("in use by another busgame process"));
            throw;
          }
        },
        StoreError);
  }
  Store again(dir.path());
  EXPECT_EQ(again.GetInt("a"), 1);
}

TEST(StoreLock, AnotherProcessHoldingTheDirectoryKeepsThisOneOut) {
  ScratchDir dir;
  writeFile(progressFile(dir), kGood);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    try {
      Store held(dir.path());
      held.SetInt("Cash", 7);
      held.Save();
      (void)!::write(ready[1], "x", 1);
      ::pause();
    } catch (...) {
    }
    ::_exit(3);
  }
  ::close(ready[1]);
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  EXPECT_THROW(Store(dir.path()), StoreError);
  const std::string whileHeld = readFile(progressFile(dir));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // The refused process changed nothing, and a killed holder frees the directory.
  EXPECT_EQ(nlohmann::json::parse(whileHeld)["Cash"], 7);
  Store s(dir.path());
  EXPECT_EQ(s.GetInt("Cash"), 7);
}

TEST(StoreFiles, TemporaryFilesLeftByKilledRunsAreRemovedAtOpen) {
  ScratchDir dir;
  writeFile(progressFile(dir), kGood);
  writeFile(dir.path() / "progress.json.tmp", "{");
  writeFile(dir.path() / "progress.json.tmp-4242-1", "");
  {
    Store s(dir.path());
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"progress.json"});
    s.SetInt("b", 1);
  }
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"progress.json"});
}

TEST(StoreFiles, WholeNumbersWrittenWithAFractionAreIntegers) {
  ScratchDir dir;
  writeFile(progressFile(dir), "{\"Cash\": 5000.0, \"LevelsUnlocked\": 3e0, \"Low\": -2147483648.0}");
  LogCapture log;
  Store s(dir.path());
  EXPECT_EQ(s.GetInt("Cash"), 5000);
  EXPECT_EQ(s.GetInt("LevelsUnlocked"), 3);
  EXPECT_EQ(s.GetInt("Low"), -2147483647 - 1);
  EXPECT_THAT(log.warnings(), IsEmpty());
}

struct NotAFileCase {
  const char* name;
  void (*make)(const std::filesystem::path& file);
  const char* reason;
  friend void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.name; }
};

class StoreNotAFile : public ::testing::TestWithParam<NotAFileCase> {};

// Read at all, these would hang the start (a FIFO) or fill the memory (a
// device, a huge file). They are moved aside unread, which keeps them whole.
TEST_P(StoreNotAFile, IsMovedAsideUnread) {
  ScratchDir dir;
  GetParam().make(progressFile(dir));
  LogCapture log;
  {
    Store s(dir.path());
    EXPECT_THAT(s.Entries(), IsEmpty());
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_THAT(log.warnings()[0], HasSubstr(GetParam().reason));
    s.SetInt("Cash", 1);
  }
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir.path() / "progress.json.corrupt-1")));
  EXPECT_EQ(Store(dir.path()).GetInt("Cash"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoreNotAFile,
    ::testing::Values(
        NotAFileCase{"Fifo", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
                     "is a FIFO, not a regular file"},
        NotAFileCase{"LinkToDevZero", [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); },
                     "is a device, not a regular file"},
        NotAFileCase{"TooLarge",
                     [](const std::filesystem::path& f) {
                       writeFile(f, "{\"a\": 1" + std::string(kMaxProgressFileBytes, ' ') + "}");
                     },
                     "is larger than"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreFiles, AProgressFileThatIsALinkStaysALink) {
  ScratchDir dir;
  const auto real = dir.path() / "saves" / "mine.json";
  std::filesystem::create_directories(real.parent_path());
  writeFile(real, kGood);
  std::filesystem::create_symlink(real, progressFile(dir));
  {
    Store s(dir.path());
    EXPECT_EQ(s.GetInt("Cash"), 5000);
    s.SetInt("Cash", 6000);
    s.Save();
  }
  EXPECT_TRUE(std::filesystem::is_symlink(progressFile(dir)));
  EXPECT_EQ(nlohmann::json::parse(readFile(real))["Cash"], 6000);
  EXPECT_EQ(namesIn(real.parent_path()), std::vector<std::string>{"mine.json"});
}

}  // namespace
