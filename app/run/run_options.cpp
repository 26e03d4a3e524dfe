/*
 * Turns the words after `run` into a RunOptions in two passes. readRunOption() stores one option
 * at a time, and finishRunOptions() then checks the combinations, so `--level 3 --mode route` and
 * the reverse order are treated alike. parseRunOptions() joins the two for `run`, while another
 * subcommand can call the halves around options of its own. Bad combinations and out-of-range
 * values leave as UsageError.
 */
#include "run_options.h"

namespace bg {

// The defaults in this text are typed by hand. A change to the initialisers in RunOptions, to
// kCampaignMaxTime (6 * 3600 = 21600) or to PoseTrace::kInterval (0.25) has to be repeated here.
const char* usageText() {
  return "usage:\n"
         "  busgame play [options]       play in a window (busgame play --help)\n"
         "  busgame run [options]        play headless at a fixed frame rate, as fast as possible\n"
         "  busgame map --mode M --level L [--trace FILE] -o FILE.svg [--content DIR]\n"
         "                               draw a level from above (with the driven path of a\n"
         "                               trace written with --trace-poses)\n"
         "  busgame schema               print every component type the content may use, with\n"
         "                               its fields, their types and limits, as JSON\n"
         "  busgame --help               this text\n"
         "\n"
         "options of run:\n"
         "  --scene NAME                 start in the build-list scene NAME\n"
         "  --mode route|challenge|stunt --level L [--bus B]\n"
         "                               select level L (and bus B, default 0) as the menu\n"
         "                               would, then load that mode's scene\n"
         "                               (default: start at build index 0)\n"
         "  --script FILE                run the scenario script FILE\n"
         "  --bot                        let the bot driver play; without --mode or --script\n"
         "                               it plays the whole game through the menu (the campaign)\n"
         "  --trace FILE|-               write the trace (JSON Lines) to FILE or standard output\n"
         "  --trace-poses                add the bus's pose to the trace every 0.25 s of game time\n"
         "  --record FILE                write what the player did as a script that --script replays\n"
         "  --data-dir DIR               keep the progress store in DIR\n"
         "  --seed N                     seed of the random generator (default 0)\n"
         "  --fps F                      fixed real frame rate (default 60)\n"
         "  --max-time S                 run length in seconds of real time (default 900;\n"
         "                               a campaign: 21600)\n"
         "  --quiet                      print only errors and the summary\n"
         "  --content DIR                the content directory (default: the game's content)\n"
         "\n"
         "exit status: 0; 1 when an expectation failed; 2 for a bad argument, a script\n"
         "that does not parse, or content that does not load.\n";
}

// The name is looked up with modeNamed(), and a name it does not know is reported together with
// the accepted ones from kModeNames.
GameMode readMode(OptionReader& r) {
  const std::string m = r.value();
  const ModeInfo* info = modeNamed(m);
  if (!info) throw UsageError(r.name() + " must be " + kModeNames + ", not \"" + m + "\"");
  return info->mode;
}

// An option that is not one of run's gives false, not an error, and leaves `o` untouched, so the
// caller can try its own options before rejecting the word.
bool readRunOption(OptionReader& r, RunOptions& o) {
  if (r.is("--scene")) {
    o.scene = r.value();
  } else if (r.is("--mode")) {
    o.mode = readMode(r);
  } else if (r.is("--level")) {
    o.level = r.number<int>("an integer");
  } else if (r.is("--bus")) {
    o.bus = r.number<int>("an integer");
  } else if (r.is("--script")) {
    o.script = r.value();
  } else if (r.is("--bot")) {
    r.flag();
    o.bot = true;
  } else if (r.is("--trace")) {
    o.trace = r.value();
  } else if (r.is("--record")) {
    o.record = r.value();
  } else if (r.is("--trace-poses")) {
    r.flag();
    o.tracePoses = true;
  } else if (r.is("--data-dir")) {
    o.dataDir = r.value();
  } else if (r.is("--seed")) {
    o.seed = r.number<uint64_t>("a non-negative integer");
  } else if (r.is("--fps")) {
    // Below one frame a second a frame is longer than anything the game
    // times; above 10000 the frame step is smaller than the physics step's use.
    o.fps = r.positive();
    // Both ends are accepted, which keeps the frame step between 1 s and 0.0001 s.
    if (o.fps < 1 || o.fps > 10000) throw UsageError("--fps must be between 1 and 10000");
  } else if (r.is("--max-time")) {
    o.maxTime = r.positive();
    // At the highest rate, 10000 frames a second, the limit of 1e6 s makes 1e10 frames, which a
    // double still counts exactly. The cast to long makes the message print 1000000 without
    // decimals.
    if (o.maxTime > kMaxRunSeconds)
      throw UsageError("--max-time must be at most " + std::to_string(static_cast<long>(kMaxRunSeconds)) +
                       " seconds");
  } else if (r.is("--quiet")) {
    r.flag();
    o.quiet = true;
  } else if (r.is("--content")) {
    o.contentDir = r.value();
  } else {
    return false;
  }
  return true;
}

void finishRunOptions(const OptionReader& r, RunOptions& o) {
  // Asks the reader, not `o.level`, because a typed -1 would look the same as the default. `--bus`
  // is checked the same way below, since 0 is both its default and a valid choice.
  const bool levelGiven = r.seen("--level");
  if (o.scene && o.mode) throw UsageError("--scene and --mode exclude each other");
  if (o.mode && !levelGiven) throw UsageError("--mode needs --level L");
  if (!o.mode && levelGiven) throw UsageError("--level needs --mode");
  if (!o.mode && r.seen("--bus")) throw UsageError("--bus needs --mode");
  if (o.tracePoses && !o.trace) throw UsageError("--trace-poses needs --trace");
  // This can only be settled after the last option, as campaign() depends on `--bot`, `--mode` and
  // `--script` together. `--bot` alone gets 21600 s, `--bot --max-time 900` keeps 900, and `--bot
  // --script FILE` is no campaign and stays at the default 900.
  if (o.campaign() && !r.seen("--max-time")) o.maxTime = kCampaignMaxTime;
}

RunOptions parseRunOptions(const std::vector<std::string>& args) {
  OptionReader r(args);
  RunOptions o;
  // The same reader goes on to finishRunOptions(), which asks it which options were seen.
  while (r.next())
    if (!readRunOption(r, o)) r.unknown();
  finishRunOptions(r, o);
  return o;
}

}  // namespace bg
