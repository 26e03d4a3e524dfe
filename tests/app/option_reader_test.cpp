// The one option reader of run, map and play: both spellings of a value, the
// empty-value rule, flags, repeats and stray words, and run's options read
// through it.
#include "run/option_reader.h"

#include <gtest/gtest.h>

#include "run/run_options.h"

namespace bg {
namespace {

// Reads every option of `args` as run does; "" when they read cleanly, else the error.
std::string errorOf(const std::vector<std::string>& args) {
  try {
    (void)parseRunOptions(args);
    return "";
  } catch (const UsageError& e) {
    return e.what();
  }
}

TEST(OptionReader, BothSpellingsOfAValueReadTheSame) {
  for (const auto& args : {std::vector<std::string>{"--seed", "12", "--mode", "stunt", "--level", "3"},
                           std::vector<std::string>{"--seed=12", "--mode=stunt", "--level=3"}}) {
    const RunOptions o = parseRunOptions(args);
    EXPECT_EQ(o.seed, 12u);
    EXPECT_EQ(o.mode, GameMode::Stunt);
    EXPECT_EQ(o.level, 3);
  }
  // A value is the next word whatever it looks like; after '=' it may hold another '='.
  EXPECT_EQ(parseRunOptions({"--script", "--odd-name"}).script, std::filesystem::path("--odd-name"));
  EXPECT_EQ(parseRunOptions({"--data-dir=a=b"}).dataDir, std::filesystem::path("a=b"));
}

TEST(OptionReader, RefusesWithTheOptionNamed) {
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      // One rule for empty values, whatever the option and however written.
      {{"--scene="}, "--scene needs a value"},
      {{"--level", ""}, "--level needs a value"},
      {{"--mode="}, "--mode needs a value"},
      {{"--trace"}, "--trace needs a value"},
      {{"--bot=1"}, "--bot takes no value"},
      {{"--seed", "1", "--seed=2"}, "--seed is given twice"},
      {{"stray"}, "unexpected argument \"stray\""},
      {{"--fly"}, "unknown option --fly"},
      {{"--seed", "-1"}, "--seed must be a non-negative integer, not \"-1\""},
      {{"--fps", "inf"}, "--fps must be a positive number, not \"inf\""},
      {{"--mode", "fly"}, "--mode must be route, challenge or stunt, not \"fly\""},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.args), c.says);
}

TEST(OptionReader, ReadsOptionsOfItsOwnBesideAnotherSubcommands) {
  const std::vector<std::string> args{"--size", "800x600", "--mode", "route", "--level", "1", "-o", "x.svg"};
  OptionReader r(args);
  RunOptions o;
  std::vector<std::string> own;
  while (r.next()) {
    if (r.is("--size") || r.is("-o"))
      own.push_back(r.name() + "=" + r.value());
    else if (!readRunOption(r, o))
      r.unknown();
  }
  finishRunOptions(r, o);
  EXPECT_EQ(own, (std::vector<std::string>{"--size=800x600", "-o=x.svg"}));
  EXPECT_EQ(o.level, 1);
  EXPECT_TRUE(r.seen("--mode"));
  EXPECT_FALSE(r.seen("--bus"));
}

}  // namespace
}  // namespace bg
