/*
 * Exercises an integer key-value store that keeps its data in progress.json inside a given
 * directory, along with the function that picks the default directory. The Store tests work in a
 * ScratchDir: they put files in place, open a store, change it, then check the bytes on disk, a
 * reopened store or the captured warnings. Loading and its warnings happen in the constructor, so
 * files, permissions and any LogCapture have to be set up before the store they concern. Later
 * steps rely on the dirty flag, since a failed write leaves values in memory for another flush.
 */
#include "platform/store/store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "store_test_support.h"

using namespace bg;
using namespace bg::test;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// The two ends of the range must survive a round trip. The corrupt-file table holds the values one
// step beyond them, 2147483648 and -2147483649, which must be refused.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

std::filesystem::path progressFile(const ScratchDir& d) { return d.path() / "progress.json"; }

// Path of the nth copy of an unusable file, counted from 1: aside(dir, 2) is
// progress.json.corrupt-2 next to the original.
std::filesystem::path aside(const ScratchDir& d, int n) {
  return d.path() / ("progress.json.corrupt-" + std::to_string(n));
}

TEST(Store, ValuesSurviveReopenAndFileIsPlainSortedJson) {
  ScratchDir dir;
  // Keys chosen to be awkward: three that differ only in case, one with a quote and a backslash
  // that JSON must escape, one with a non-ASCII letter, and the empty key.
  const std::map<std::string, int32_t> want{
      {"Cash", 5000}, {"cash", -7},   {"CASH", 0},          {"LevelsUnlocked", 3},
      {"min", kMin},  {"max", kMax},  {"Bus \"1\"\\IsUnLock", 1}, {"Büs IsUnLock", 1},
      {"", 42}};
  // Declared outside the block because the onWrite callback holds a reference to it for as long as
  // the store lives.
  std::vector<std::pair<std::string, int32_t>> observed;
  {
    Store s(dir.path());
    s.onWrite = [&](const std::string& k, int32_t v) { observed.emplace_back(k, v); };
    for (const auto& [k, v] : want) s.SetInt(k, v);
    EXPECT_EQ(s.File(), progressFile(dir));
  }  // the destructor flushes: a normal quit keeps every write
  // The loop writes in map order, so equality here means the callback ran once per SetInt, in call
  // order and with the value just set.
  EXPECT_EQ(observed, (std::vector<std::pair<std::string, int32_t>>(want.begin(), want.end())));

  Store again(dir.path());
  EXPECT_EQ(again.Entries(), want);
  EXPECT_EQ(again.GetInt("min"), kMin);
  EXPECT_EQ(again.GetInt("max"), kMax);

  // Another tool can read the file, and its keys appear in sorted order.
  const std::string text = readFile(progressFile(dir));
  const auto parsed = nlohmann::json::parse(text);
  ASSERT_TRUE(parsed.is_object());
  using Entries = std::map<std::string, int32_t>;
  EXPECT_EQ(parsed.get<Entries>(), want);
  // Sorting is by byte, so capitals come first: 'A' (0x41) is below 'a' (0x61), which gives CASH,
  // Cash, cash. The quotes in the search text make it match a whole key.
  EXPECT_LT(text.find("\"CASH\""), text.find("\"Cash\""));
  EXPECT_LT(text.find("\"Cash\""), text.find("\"cash\""));
}

TEST(Store, MissingKeysReadZeroAndKeysAreCaseSensitive) {
  ScratchDir dir;
  Store s(dir.path());
  EXPECT_FALSE(s.HasKey("Cash"));
  EXPECT_EQ(s.GetInt("Cash"), 0);
  s.SetInt("Cash", 0);
  EXPECT_TRUE(s.HasKey("Cash"));  // written as 0 is not the same as missing
  s.SetInt("isNext", 1);
  EXPECT_FALSE(s.HasKey("isnext"));
  EXPECT_FALSE(s.HasKey("ISNEXT"));
  EXPECT_EQ(s.GetInt("isnext"), 0);
  EXPECT_EQ(s.GetInt("isNext"), 1);
}

TEST(Store, WritesStayInMemoryUntilFlushed) {
  ScratchDir dir;
  Store s(dir.path());
  s.FlushIfDirty();
  EXPECT_FALSE(std::filesystem::exists(progressFile(dir)));  // nothing written, nothing flushed
  s.SetInt("a", 1);
  EXPECT_TRUE(s.Dirty());
  EXPECT_FALSE(std::filesystem::exists(progressFile(dir)));
  s.FlushIfDirty();
  EXPECT_FALSE(s.Dirty());
  EXPECT_EQ(nlohmann::json::parse(readFile(progressFile(dir))), nlohmann::json({{"a", 1}}));
  s.SetInt("a", 2);
  // Save writes at once, so the file holds 2 without a FlushIfDirty call.
  s.Save();
  EXPECT_EQ(nlohmann::json::parse(readFile(progressFile(dir))), nlohmann::json({{"a", 2}}));
}

TEST(Store, StaleTemporaryFileIsIgnoredAndReplaced) {
  ScratchDir dir;
  writeFile(progressFile(dir), "{\"a\": 1}");
  // Cut off in mid-object and with another value for "a": if the store read this file, either 99
  // or a warning would show up below.
  writeFile(dir.path() / "progress.json.tmp", "{\"a\": 99, \"b\"");  // left by a killed run
  LogCapture log;
  Store s(dir.path());
  EXPECT_EQ(s.GetInt("a"), 1);
  s.SetInt("b", 2);
  s.Save();
  EXPECT_THAT(log.warnings(), IsEmpty());
  EXPECT_EQ(nlohmann::json::parse(readFile(progressFile(dir))), nlohmann::json({{"a", 1}, {"b", 2}}));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "progress.json.tmp"));
  EXPECT_FALSE(std::filesystem::exists(aside(dir, 1)));
}

// One kind of unusable file. PrintTo makes gtest show the case name in messages instead of dumping
// the struct.
struct CorruptCase {
  const char* name;
  std::string bytes;
  const char* reason;  // part of the warning that says what is wrong
  friend void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }
};

class StoreCorruptFile : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(StoreCorruptFile, IsMovedAsideUnderANewNameAndStoreStartsEmpty) {
  const CorruptCase& c = GetParam();
  ScratchDir dir;
  // Twice: the second unusable file must not overwrite the first copy.
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE("open " + std::to_string(n));
    writeFile(progressFile(dir), c.bytes);
    // Created anew in each round and ahead of the store, so it catches the constructor's warning
    // and the count is 1 both times.
    LogCapture log;
    Store s(dir.path());
    EXPECT_THAT(s.Entries(), IsEmpty());
    ASSERT_EQ(log.warnings().size(), 1u);
    const std::string line = log.warnings()[0];
    EXPECT_THAT(line, HasSubstr(progressFile(dir).string() + " is unusable"));
    EXPECT_THAT(line, HasSubstr(c.reason));
    EXPECT_THAT(line, HasSubstr("moved it to " + aside(dir, n).string()));
    // The warning must stay on one line even where the file's own bytes contain a line break, as
    // in NotJson, Blank and Truncated.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // Opening moves the file away but does not write an empty replacement; a new file appears only
    // once something is saved.
    EXPECT_FALSE(std::filesystem::exists(progressFile(dir)));
    for (int k = 1; k <= n; ++k) EXPECT_EQ(readFile(aside(dir, k)), c.bytes) << "copy " << k;
  }
  // The store goes on normally after that.
  {
    Store s(dir.path());
    s.SetInt("Cash", 10);
  }
  LogCapture log;
  Store s(dir.path());
  EXPECT_EQ(s.GetInt("Cash"), 10);
  EXPECT_THAT(log.warnings(), IsEmpty());
}

// The reasons pin down which check rejects the file. In TrailingText the object {"Cash": 5} fills
// columns 1 to 11 and a space column 12, so the stray x is reported at column 13. 3e9 is a whole
// number in exponent form and must fail on range, not as a fraction, while 1e400 is too large even
// for a double and fails in parsing. The lambda turns the case name into the test name, which
// gtest requires to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreCorruptFile,
    ::testing::Values(
        CorruptCase{"NotJson", "Cash=5000\n", "line 1, column 1"},
        CorruptCase{"Empty", "", "the file is empty"},
        CorruptCase{"Blank", " \n", "the file is empty"},
        CorruptCase{"Truncated", "{\n  \"Cash\": 50", "line 2"},
        CorruptCase{"TrailingText", "{\"Cash\": 5} x", "line 1, column 13"},
        CorruptCase{"Float", "{\"Cash\": 1.5}", "key \"Cash\" is the number 1.5"},
        CorruptCase{"String", "{\"Cash\": \"5000\"}", "key \"Cash\" is a string"},
        CorruptCase{"Boolean", "{\"Cash\": true}", "a boolean"},
        CorruptCase{"Null", "{\"Cash\": null}", "null"},
        CorruptCase{"TwoToThe31", "{\"Cash\": 2147483648}", "2147483648, outside the 32-bit"},
        CorruptCase{"BelowMin", "{\"Cash\": -2147483649}", "-2147483649, outside the 32-bit"},
        CorruptCase{"Huge", "{\"Cash\": 99999999999999999999999}", "outside the 32-bit"},
        CorruptCase{"HugeWhole", "{\"Cash\": 3e9}", "3e9, outside the 32-bit"},
        CorruptCase{"Overflow", "{\"Cash\": 1e400}", "number overflow"},
        CorruptCase{"Nested", "{\"Cash\": {\"a\": 1}}", "a nested object"},
        CorruptCase{"NestedArray", "{\"Cash\": [1]}", "key \"Cash\" is an array"},
        CorruptCase{"ArrayTopLevel", "[1, 2]", "the file holds an array"},
        CorruptCase{"NumberTopLevel", "5", "the file holds a number"},
        CorruptCase{"RepeatedKey", "{\"Cash\": 1, \"Cash\": 2}", "\"Cash\" appears more than once"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Store, DirectoryInPlaceOfTheFileIsMovedAside) {
  ScratchDir dir;
  std::filesystem::create_directory(progressFile(dir));  // a directory cannot be read as a file
  {
    LogCapture log;
    Store s(dir.path());
    EXPECT_THAT(s.Entries(), IsEmpty());
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_THAT(log.warnings()[0], HasSubstr("is a directory, not a regular file"));
    EXPECT_TRUE(std::filesystem::is_directory(aside(dir, 1)));
    s.SetInt("a", 1);
    // Works only because the directory was moved away at opening, which frees the name for a
    // regular file.
    s.Save();
  }
  EXPECT_EQ(Store(dir.path()).GetInt("a"), 1);
}

TEST(Store, WriteFailureIsReportedAndValuesAreKeptForTheNextFlush) {
  ScratchDir dir;
  const auto blocker = dir.path() / "blocker";
  writeFile(blocker, "a file where the data directory's parent should be");
  LogCapture log;
  {
    // The parent of this path is a regular file, so the directory cannot be created. The
    // constructor warns and still yields a usable store.
    Store s(blocker / "busgame");
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_THAT(log.warnings()[0], HasSubstr("cannot create the data directory"));
    s.SetInt("Cash", 700);
    s.Save();
    EXPECT_TRUE(s.Dirty());
    EXPECT_THAT(s.LastFailure(), HasSubstr("cannot create the data directory"));
    EXPECT_EQ(s.GetInt("Cash"), 700);

    // The same failure every frame is reported once, not once a frame.
    s.SetInt("Cash", 800);
    s.FlushIfDirty();
    s.FlushIfDirty();
    // One warning in total so far, covering the constructor, the Save and both flushes, because
    // the cause stayed the same.
    EXPECT_EQ(log.warnings().size(), 1u);

    // Once the disk lets it, the next flush writes what was kept.
    std::filesystem::remove(blocker);
    // With the blocker gone, this flush creates the missing directories as well as the file.
    // Recovery is logged as a second warning, and the reopened store reads 800, the latest value,
    // not 700.
    s.FlushIfDirty();
    EXPECT_FALSE(s.Dirty());
    ASSERT_EQ(log.warnings().size(), 2u);
    EXPECT_THAT(log.warnings()[1], HasSubstr("saved"));
  }
  EXPECT_EQ(Store(blocker / "busgame").GetInt("Cash"), 800);
}

// An exception leaving a destructor would normally end the whole test program, so reaching the
// checks after the block is part of the test.
TEST(Store, DestructorReportsButDoesNotThrowWhenItCannotSave) {
  ScratchDir dir;
  writeFile(dir.path() / "blocker", "");
  LogCapture log;
  {
    Store s(dir.path() / "blocker" / "busgame");
    s.SetInt("a", 1);
  }
  // Said once, at the start; the quit's flush meets the same cause.
  ASSERT_EQ(log.warnings().size(), 1u);
  EXPECT_THAT(log.warnings()[0], HasSubstr("cannot create the data directory"));
}

TEST(Store, ReadOnlyDirectoryKeepsOldFileAndRetries) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
  ScratchDir dir;
  writeFile(progressFile(dir), "{\"Cash\": 1}");
  Store s(dir.path());
  // Declared after the store and the scratch directory, so it is destroyed before them: the mode
  // is back to writable by the time the store flushes and the directory is removed.
  ReadOnlyDir readOnly(dir.path());
  LogCapture log;
  s.SetInt("Cash", 2);
  s.Save();
  ASSERT_EQ(log.warnings().size(), 1u);
  EXPECT_THAT(log.warnings()[0], HasSubstr("cannot save progress"));
  // Compared as raw text, so a failed save may not even reformat the old file.
  EXPECT_EQ(readFile(progressFile(dir)), "{\"Cash\": 1}");
  EXPECT_EQ(s.GetInt("Cash"), 2);
  readOnly.restore();
  s.FlushIfDirty();
  EXPECT_EQ(Store(dir.path()).GetInt("Cash"), 2);
}

TEST(Store, UnusableFileThatCannotBeMovedIsNeverOverwritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
  ScratchDir dir;
  writeFile(progressFile(dir), "{\"Cash\": 1.5}");
  // Read-only before the store opens, unlike the test above: the file can still be read and found
  // bad, but renaming it needs write access to the directory.
  ReadOnlyDir readOnly(dir.path());
  LogCapture log;
  Store s(dir.path());
  ASSERT_EQ(log.warnings().size(), 1u);
  EXPECT_THAT(log.warnings()[0], HasSubstr("could not be moved aside"));
  s.SetInt("Cash", 3);
  // Saving now would destroy the only copy of the bad file, so it is refused with a second warning
  // and the value 3 stays in memory.
  s.Save();
  EXPECT_EQ(readFile(progressFile(dir)), "{\"Cash\": 1.5}");
  EXPECT_EQ(log.warnings().size(), 2u);
  readOnly.restore();
  // Now the pending move succeeds first, and then the new file is written: the old bytes end up in
  // copy 1 and the value 3 in progress.json.
  s.Save();
  EXPECT_EQ(readFile(aside(dir, 1)), "{\"Cash\": 1.5}");
  EXPECT_EQ(Store(dir.path()).GetInt("Cash"), 3);
}

TEST(Store, UnusableFileRemovedMeanwhileNoLongerBlocksSaving) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
  ScratchDir dir;
  writeFile(progressFile(dir), "[]");
  ReadOnlyDir readOnly(dir.path());
  Store s(dir.path());
  // Needed before the next line, since deleting a file takes write access to its directory.
  readOnly.restore();
  std::filesystem::remove(progressFile(dir));
  s.SetInt("Cash", 4);
  // The store must look again for the bad file instead of relying on what it found at opening;
  // otherwise the save would stay blocked for good.
  s.Save();
  EXPECT_FALSE(s.Dirty());
  EXPECT_EQ(Store(dir.path()).GetInt("Cash"), 4);
}

TEST(Store, InvalidUtf8KeyIsReportedAndTheRestIsSaved) {
  ScratchDir dir;
  LogCapture log;
  {
    Store s(dir.path());
    // The byte 0xFF cannot occur in UTF-8, and JSON text must be UTF-8, so this entry is left out
    // of the file while Cash is still written.
    s.SetInt("Bus\xff", 1);
    s.SetInt("Cash", 5);
  }
  ASSERT_EQ(log.warnings().size(), 1u);
  EXPECT_THAT(log.warnings()[0], HasSubstr("not valid UTF-8"));
  EXPECT_EQ(Store(dir.path()).Entries(), (std::map<std::string, int32_t>{{"Cash", 5}}));
}

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
 public:
  // A null value unsets the variable. The old value is copied into a string because the pointer
  // from getenv may stop being valid once the environment changes.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Kept as a pointer, not a copy, so the name must outlive the object; the tests pass string
  // literals.
  const char* name_;
  // Empty when the variable was not set before, which the destructor must tell apart from a
  // variable set to "".
  std::optional<std::string> old_;
};

TEST(DefaultDataDir, FollowsXdgDataHomeThenHome) {
  EnvVar home("HOME", "/home/player");
  {
    EnvVar xdg("XDG_DATA_HOME", "/data/xdg");
    EXPECT_EQ(DefaultDataDir(), std::filesystem::path("/data/xdg/busgame"));
  }
  // Unset, empty and relative values all fall back to HOME. The cast gives the list a single
  // element type; a bare nullptr next to string literals would not compile here.
  for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    EnvVar xdg("XDG_DATA_HOME", ignored);
    EXPECT_EQ(DefaultDataDir(), std::filesystem::path("/home/player/.local/share/busgame"));
  }
}

}  // namespace
