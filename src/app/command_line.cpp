/*
 * Turns the launch arguments into a CommandLine and supplies the help and version texts.
 * parseCommandLine works in two passes: a loop reads the options one by one, checking each value
 * by itself, and then a block of checks compares the options with one another, so the order in
 * which they were typed does not matter there. The first problem found ends the parse with an
 * empty result and a sentence in the caller's error string. Nothing is opened, started or printed
 * here; the caller acts on the returned values. The limits below serve both the checks and their
 * error messages, while the help text repeats them by hand.
 */
#include "app/command_line.h"

#include <charconv>

#include "player/ability_table.h"

namespace {

// A window smaller than this cannot show the game; larger than this no GPU can draw it.
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 16384;
// Both ends are inclusive and are also printed in the --chapter error. The help text spells out "1
// to 5" itself, so a new chapter needs a change in both places.
constexpr int kFirstChapter = 1;
constexpr int kLastChapter = 5;
// Applies to power and to health separately. The value fits a 32-bit int, and the help text
// repeats it as "1 to 1000000".
constexpr int kMaxLoadoutValue = 1000000;
// The longest chapter's length: --stage takes a room of any chapter.
constexpr int kMaxStartStage = 50;
// More runs than this in one launch would take days of play.
constexpr int kMaxRuns = 1000;

// Reads the whole of s as one decimal number. std::from_chars skips no spaces, takes no leading
// plus and ignores the locale, so " 5" and "+5" fail. It also reports a number too large for T as
// an error instead of wrapping it, which means the type of out sets the outer limit before a
// caller's own range check.
template <class T>
bool parseNumber(const std::string& s, T& out) {
  // from_chars stops at the first character that does not belong to the number, hence the
  // comparison with end: "12x" parses 12 but leaves p on the x and is refused. In that case out
  // already holds 12, so callers must not use it after a false result.
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && !s.empty();
}

}  // namespace

// The single source of the revive spellings: parseRevive compares against these names, so changing
// a string here changes what --revive accepts. The help text and the --revive error list the words
// separately.
const char* reviveName(CommandLine::Revive r) {
  switch (r) {
    case CommandLine::Revive::None: return "none";
    case CommandLine::Revive::Any: return "any";
    case CommandLine::Revive::Video: return "video";
    case CommandLine::Revive::Crystals: return "crystals";
    case CommandLine::Revive::Harvest: return "harvest";
  }
  // Reached only by a value outside the enumerators listed above. An enum can hold one after a
  // cast, and without this line the function would run off its end.
  return "none";
}

// Finds the setting by asking reviveName for each candidate's name, so the two functions cannot
// disagree on spelling. A new enumerator has to be added to this list as well as to the switch, or
// its name is refused. The comparison is exact, including case: "Video" gives no result.
std::optional<CommandLine::Revive> parseRevive(const std::string& name) {
  for (auto r : {CommandLine::Revive::None, CommandLine::Revive::Any, CommandLine::Revive::Video,
                 CommandLine::Revive::Crystals, CommandLine::Revive::Harvest})
    if (name == reviveName(r)) return r;
  return std::nullopt;
}

// The text is a raw string literal, so quotes, backslashes and line breaks appear as typed. It
// ends at the first closing parenthesis directly followed by a double quote, so that pair must not
// occur inside the text. Numbers such as the chapter, room and run limits are plain text here and
// do not follow the constants above.
std::string usageText() {
  return R"(usage: furrow [options]

Furrow: run through walled rooms, stand still to throw.

Opens a portrait window; without a display (no DISPLAY) it runs headless instead and says so.
F11 toggles fullscreen.

  --headless         run without a window, sound device or GPU; every frame lasts 1/45 s
  --frames N         stop after N frames (headless default: 45; a window runs until it is closed)
  --seed S           seed of the random generator (default: from the clock)
  --data-dir DIR     persistent data folder: key-value store and inventory files
                     (default: $XDG_DATA_HOME/furrow, else ~/.local/share/furrow)
  --scene NAME       start in the named scene instead of the bootstrap scene (the menu and the
                     battle scene start with the shell: profile, sound, items, fader);
                     "prototypes" shows the early enemy behaviours, one room each: N or Tab (or
                     the ">" button) goes to the next room, B (or "<") to the one before
  --chapter N        with --scene battle: play chapter N (1 to 5); sets the selected chapter of the
                     profile in memory only (default: the profile's own)
  --pets KIND[,KIND] with --scene battle: the farmhand brings these pets, the first in pet slot 1
                     and the second in slot 2 (dog, cat or crow); each has pet power 20, as a
                     common pet, so with the default pet talent (PetPowerUp 1) its shots deal 40;
                     set in the profile in memory only for the first run of the launch, in
                     place of the equipped pets (a run entered from the menu brings those)
  --abilities NAME[,NAME...]
                     with --scene battle: the farmhand of the launch's first run starts with these
                     abilities as if chosen (names as on the cards, such as Clone or "Three Way")
  --loadout P,H      with --scene battle: the farmhand enters with power P and health H (whole
                     numbers from 1 to 1000000) in place of the profile's loadout, in memory only
  --stage N          with --scene battle: the run begins in the starting room in front of room N of
                     the chapter (1 to 50; the chapter's length or more: its boss room, 30 in
                     chapter 1), skipping the rooms before it and the tutorial, in memory only
  --autoplay         the built-in player plays the battle with the joystick and the buttons, as a
                     person would; headless without --frames the game then runs until the run is
                     over (death or chapter cleared; at most an hour of play); its decisions go to
                     the --log-file. Without --scene it plays from the launch: the tutorial run
                     on an empty data folder, else from the menu's play button
  --runs N           with --autoplay: play N runs in a row (1 to 1000, default 1); after each run's
                     end screen (tally and loot) the built-in player taps "Back to the farm", then
                     play in the menu; headless, the game stops a few seconds after the last run's
                     end screen is done
  --revive WHICH     with --autoplay: what to do when the end screen offers a revive: none (tap
                     "No thanks"; the default), video (the video revive when it is offered), crystals
                     or harvest (pay with that currency), any (the video, else crystals, else harvest
                     points); a revive that cannot be paid for is declined
  --meta WHICH       with --autoplay: what the built-in player does in the menu between runs: none (only
                     tap play, waiting for energy when short; the default) or all (also open the chests
                     its crystals pay for, equip the strongest items and pets, upgrade equipped items
                     while harvest points last above the next talent's price, buy the talents it can
                     afford along the tree, claim the battle pass's rewards and the achievements that
                     are ready, and take the video refill when energy is short); with all, the report
                     also gives each run's energyBefore and menuActions
  --store-sandbox HOW
                     how the sandbox store ends a purchase where no card asks the player (headless):
                     complete (the default), cancel or fail; no money is ever charged
  --report FILE      at exit, write a JSON summary of each run to FILE: chapter, seed, stage reached,
                     kills (and killsBy: the farmhand's, each pet slot's and the clones'), coins,
                     level, abilities, whether a revive was taken, the harvest points banked, the
                     account level after the tally, the items looted, frames and game time, the
                     loadout it began with (power, health, pet powers), damageTaken (health taken by
                     what dealt it: "Chaser", "ThornPatch", ...), killed (a run that died: the room
                     and what dealt the last blow), rooms (each room entered: stage, room as
                     "Chapter1/Level3", game seconds in it), and for a run that reached its
                     chapter's boss room boss (the boss met there: "InvadingFarmer", "Pear",
                     "BigChaser") and bossDied (whether it died)
  --input-script FILE
                     play the JSON array of steps in FILE through the same input path as a
                     person's pointer and keys, in order:
                       {"tap": "Canvas/Path/To/Button"}  the centre of a UI element, or of a
                                         world entity as the main camera shows it
                       {"drag": {"from": [x, y], "to": [x, y], "seconds": s}}
                                         press, move and release, in reference-canvas units
                                         (x 0 to 1440 left to right, y 0 to 2960 bottom to top,
                                         scaled to the screen laid out for)
                       {"swipe": "left"}  left, right, up or down: a quick drag across the
                                         middle of the screen
                       {"key": "Escape"}  a key down for one frame (names as A, Digit1, Space,
                                         Enter, Escape, Left, F1...)
                       {"wait": s}       s seconds of real time (headless: 45 frames a second)
                       {"screenshot": "FILE.png"}  the frame as drawn (in a window; headless
                                         the step is skipped with a line in the log)
                       {"dump": "FILE.json"}  the state dump at that moment, as --dump-state
                     A tap takes two frames (press, release), a key two (down, up). A malformed
                     file is refused at start (exit 2); a tap on an element that is missing or
                     inactive stops the game (exit 1); messages name the step by its number
                     and its index in the array. Headless without --frames (and without
                     --autoplay) the game stops when the script is done; --frames still caps it
  --record FILE      write every pointer and key event the game took, with its frame, and the
                     length of every frame, to FILE at exit (the built-in player's and a
                     script's input too), with the version, seed, scene, chapter and screen size
                     (a window resized while recording is not resized in the replay)
  --replay FILE      play the input recorded in FILE back, frame by frame with the recorded frame
                     lengths (so headless and in a window alike), instead of the window's input:
                     with the same starting data folder it is the same run. The recorded seed,
                     scene, chapter and size are used unless given (a difference is warned about);
                     the run stops after the recorded frames unless --frames says otherwise.
                     A recording of another version, or not a recording, is refused (exit 2).
                     Does not go with --autoplay or --input-script
  --dump-state FILE  at exit, write every live entity and its component fields to FILE as JSON
  --log-file FILE    also write the development log to FILE
  --assets DIR       content folder (default: ../share/furrow beside an installed game, else
                     the one the game was built with)
  --width N          width of the window in pixels (default 720)
  --height N         height of the window in pixels (default 1280)
  --screenshot FILE  write a PNG of the last frame drawn to FILE (needs a window; with --frames N
                     that is frame N, and every frame lasts 1/45 s as headless, so frame N shows
                     what a headless run with the same options reaches at frame N)
  --msaa N           multisampling samples per pixel for smooth edges: 0 (none), 2 or 4 (default:
                     none on a software renderer, such as under a virtual display, else 4)
  --frame-stats FILE write every windowed frame's work (the game's frame and its drawing, until the
                     frame is shown) and wait for the next frame (the pacing) in milliseconds to FILE
                     at exit, one line a frame, then their medians and 95th percentiles
  --list-sounds      list every sound of the game (name, kind, length) and exit
  --render-sound NAME --out FILE.wav
                     synthesise the sound NAME into a WAV file and exit
  --version          print the name and version and exit
  --help             show this text

Exit codes: 0 success, 1 the game could not run (a scene or the data folder failed, or an input
script's step could not be done), 2 bad arguments (also a malformed input script or a recording
that cannot be played).
)";
}

#ifndef FURROW_VERSION
// Fallback for a build that does not define the version. A build that does must define it as a
// quoted string, because it is joined to a std::string and returned as one below.
#define FURROW_VERSION "unknown"
#endif

// Ends with a line break so it can be printed as it is, unlike gameVersion, which gives the bare
// version for use inside other data.
std::string versionText() { return std::string("furrow ") + FURROW_VERSION + "\n"; }

std::string gameVersion() { return FURROW_VERSION; }

// Expects the arguments without the program name, since args[0] is already read as an option. On
// failure it returns nothing and sets error; on success error is left as the caller passed it.
// Parsing does not stop at --help or --version, so a bad argument after them still fails the whole
// line. When an option is repeated, the later value replaces the earlier one.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the current option and moves i onto it, so the loop's own increment
    // then skips past it. A missing or empty value sets the error here, which is why callers
    // return at once without a message of their own. The value is not checked for leading dashes:
    // "--scene --headless" names a scene "--headless" and does not turn headless on.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = a + " needs a value";
        return false;
      }
      // Moving i leaves the reference a on the option's own element, so error messages built after
      // this still name the option and not its value.
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--version") {
      cl.version = true;
    } else if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--frames") {
      // Parsed as long long, so frame counts beyond the range of an int are accepted. Zero and
      // negative numbers parse well and are turned away by the n < 1 test.
      long long n = 0;
      if (!value(v)) return std::nullopt;
      if (!parseNumber(v, n) || n < 1) {
        error = "--frames needs a whole number of at least 1, not '" + v + "'";
        return std::nullopt;
      }
      cl.frames = n;
    } else if (a == "--seed") {
      // The unsigned 64-bit type does the range check by itself: from_chars takes no minus sign
      // for it and reports anything above the maximum as out of range. Zero is a valid seed.
      std::uint64_t s = 0;
      if (!value(v)) return std::nullopt;
      if (!parseNumber(v, s)) {
        error = "--seed needs a whole number from 0 to 18446744073709551615, not '" + v + "'";
        return std::nullopt;
      }
      cl.seed = s;
    } else if (a == "--chapter") {
      int n = 0;
      if (!value(v)) return std::nullopt;
      // The parse comes first in the condition, so the range tests only look at n once it holds a
      // complete number.
      if (!parseNumber(v, n) || n < kFirstChapter || n > kLastChapter) {
        error = "--chapter needs a chapter number from " + std::to_string(kFirstChapter) + " to " +
                std::to_string(kLastChapter) + ", not '" + v + "'";
        return std::nullopt;
      }
      cl.chapter = n;
    } else if (a == "--pets") {
      if (!value(v)) return std::nullopt;
      // Clearing first makes a second --pets replace the earlier list instead of adding to it.
      cl.pets.clear();
      // Cuts the value at its commas. For "dog,cat" the first pass finds the comma at 3 and takes
      // "dog", then from becomes 4; the second pass finds no comma, takes the rest, "cat", and
      // leaves the loop. A trailing comma as in "dog," gives an empty last piece, which is no
      // known kind and is refused.
      for (std::size_t from = 0;;) {
        const std::size_t comma = v.find(',', from);
        const std::string kind = v.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (kind != "dog" && kind != "cat" && kind != "crow") {
          error = "--pets needs one or two of dog, cat, crow separated by a comma, not '" + v + "'";
          return std::nullopt;
        }
        cl.pets.push_back(kind);
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
      // Counted after the loop, so an unknown kind is reported before a list that is too long. The
      // same kind twice, "dog,dog", is allowed, and the order is kept because it decides the pet
      // slots.
      if (cl.pets.size() > 2) {
        error = "--pets takes at most two pets (two pet slots), not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--abilities") {
      if (!value(v)) return std::nullopt;
      cl.abilities.clear();
      // The same comma splitting as for --pets, but without a limit on the number of names;
      // repeated names stay in the list in the order given. A name with a space, such as Three
      // Way, has to arrive as part of one argument, so the shell needs quotes around it.
      for (std::size_t from = 0;;) {
        const std::size_t comma = v.find(',', from);
        const std::string name = v.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        const AbilityEntry* ability = FindAbility(name);
        // kHealChoice is refused by name even when the table has an entry for it, so the farmhand
        // cannot be started with it. The error quotes only the piece that failed, not the whole
        // list.
        if (!ability || name == kHealChoice) {
          error = "--abilities needs names of abilities separated by commas (such as Clone,Piercing), not '" +
                  name + "'";
          return std::nullopt;
        }
        cl.abilities.push_back(name);
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
    } else if (a == "--loadout") {
      if (!value(v)) return std::nullopt;
      const auto comma = v.find(',');
      CommandLine::Loadout l;
      // The missing comma must be tested first, because the substr calls below rely on a real
      // position. The split is at the first comma only: "400,2000,5" leaves "2000,5" as the
      // health, which parseNumber refuses at the second comma. The result is collected in a local
      // and stored only once both numbers are within range.
      if (comma == std::string::npos || !parseNumber(v.substr(0, comma), l.power) ||
          !parseNumber(v.substr(comma + 1), l.health) || l.power < 1 || l.power > kMaxLoadoutValue ||
          l.health < 1 || l.health > kMaxLoadoutValue) {
        error = "--loadout needs power and health as two whole numbers from 1 to " +
                std::to_string(kMaxLoadoutValue) + " joined by a comma (400,2000), not '" + v + "'";
        return std::nullopt;
      }
      cl.loadout = l;
    } else if (a == "--stage") {
      int n = 0;
      if (!value(v)) return std::nullopt;
      // Checked against the longest chapter only, not against the chapter being played. A number
      // at or beyond that chapter's length therefore passes here, and the help text describes it
      // as meaning the boss room.
      if (!parseNumber(v, n) || n < 1 || n > kMaxStartStage) {
        error = "--stage needs a room number from 1 to " + std::to_string(kMaxStartStage) + ", not '" + v + "'";
        return std::nullopt;
      }
      cl.stage = n;
    } else if (a == "--autoplay") {
      cl.autoplay = true;
    } else if (a == "--runs") {
      int n = 0;
      if (!value(v)) return std::nullopt;
      if (!parseNumber(v, n) || n < 1 || n > kMaxRuns) {
        error = "--runs needs a number of runs from 1 to " + std::to_string(kMaxRuns) + ", not '" + v + "'";
        return std::nullopt;
      }
      cl.runs = n;
      // Records that the option was typed, which the value alone cannot tell: "--runs 1" asks for
      // the default number but still requires --autoplay below. reviveGiven and metaGiven serve
      // the same purpose.
      cl.runsGiven = true;
    } else if (a == "--revive") {
      if (!value(v)) return std::nullopt;
      const auto r = parseRevive(v);
      if (!r) {
        error = "--revive needs one of none, any, video, crystals, harvest, not '" + v + "'";
        return std::nullopt;
      }
      cl.revive = *r;
      cl.reviveGiven = true;
    } else if (a == "--meta") {
      if (!value(v)) return std::nullopt;
      if (v != "none" && v != "all") {
        error = "--meta needs one of none, all, not '" + v + "'";
        return std::nullopt;
      }
      // The word was checked just above, so anything but "all" can only be "none" here. A third
      // setting would need more than this bool.
      cl.meta = v == "all";
      cl.metaGiven = true;
    } else if (a == "--store-sandbox") {
      if (!value(v)) return std::nullopt;
      if (v != "complete" && v != "cancel" && v != "fail") {
        error = "--store-sandbox needs one of complete, cancel, fail, not '" + v + "'";
        return std::nullopt;
      }
      cl.storeSandbox = v;
    } else if (a == "--width" || a == "--height") {
      int n = 0;
      if (!value(v)) return std::nullopt;
      // One range serves both sides, and a in the message tells which of the two was wrong. The
      // limits are applied to each side separately; the proportions of the window are not checked.
      if (!parseNumber(v, n) || n < kMinWindowSide || n > kMaxWindowSide) {
        error = a + " needs a whole number of pixels from " + std::to_string(kMinWindowSide) + " to " +
                std::to_string(kMaxWindowSide) + ", not '" + v + "'";
        return std::nullopt;
      }
      (a == "--width" ? cl.width : cl.height) = n;
    } else if (a == "--msaa") {
      int n = 0;
      if (!value(v)) return std::nullopt;
      // Zero is an accepted answer and means no multisampling, so it has to be let through
      // explicitly, while 1, 3 and larger counts are refused.
      if (!parseNumber(v, n) || (n != 0 && n != 2 && n != 4)) {
        error = "--msaa needs 0, 2 or 4 samples per pixel, not '" + v + "'";
        return std::nullopt;
      }
      cl.msaa = n;
    } else if (a == "--data-dir" || a == "--scene" || a == "--dump-state" || a == "--log-file" ||
               a == "--assets" || a == "--screenshot" || a == "--render-sound" || a == "--out" || a == "--report" ||
               a == "--input-script" || a == "--record" || a == "--replay" || a == "--frame-stats") {
      // These options share one branch because their values are plain text that is stored
      // unchecked: whether a file, folder, scene or sound exists does not come up during parsing.
      // A new option of this sort needs its name in the condition above and its own assignment
      // below; with only the first it would be accepted and then have no effect.
      if (!value(v)) return std::nullopt;
      if (a == "--data-dir") cl.dataDir = v;
      if (a == "--scene") {
        cl.scene = v;
        // Keeps a scene that was asked for apart from the one CommandLine starts with, even when
        // both have the same name.
        cl.sceneGiven = true;
      }
      if (a == "--dump-state") cl.dumpState = v;
      if (a == "--log-file") cl.logFile = v;
      if (a == "--assets") cl.assets = v;
      if (a == "--screenshot") cl.screenshot = v;
      if (a == "--render-sound") cl.renderSound = v;
      if (a == "--out") cl.out = v;
      if (a == "--report") cl.report = v;
      if (a == "--input-script") cl.inputScript = v;
      if (a == "--record") cl.record = v;
      if (a == "--replay") cl.replay = v;
      if (a == "--frame-stats") cl.frameStats = v;
    } else if (a == "--debug-crash-at-frame") {
      long long n = 0;
      if (!value(v)) return std::nullopt;
      // Frames are counted from 1 here, as for --frames. This option may stand alone;
      // --debug-crash-kind may not, as checked after the loop.
      if (!parseNumber(v, n) || n < 1) {
        error = "--debug-crash-at-frame needs a frame number of at least 1, not '" + v + "'";
        return std::nullopt;
      }
      cl.debugCrashAtFrame = n;
    } else if (a == "--debug-crash-kind") {
      if (!value(v)) return std::nullopt;
      const auto k = parseDebugCrash(v);
      if (!k) {
        error = "--debug-crash-kind needs one of segv, abort, exception, not '" + v + "'";
        return std::nullopt;
      }
      cl.debugCrashKind = *k;
      cl.debugCrashKindGiven = true;
    } else if (a == "--list-sounds") {
      cl.listSounds = true;
    } else {
      // Options are matched as whole words, so the "--frames=10" form and abbreviations end here,
      // as does a stray value that no option took.
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  // From here on the options are checked against one another. This has to wait until the loop is
  // done: "--out a.wav --render-sound NAME" is valid although --out comes first. The two options
  // are required together, so each is tested for the other. Where several rules are broken, the
  // earliest check decides the message.
  if (cl.renderSound && !cl.out) {
    error = "--render-sound needs --out FILE.wav";
    return std::nullopt;
  }
  if (cl.out && !cl.renderSound) {
    error = "--out goes with --render-sound NAME";
    return std::nullopt;
  }
  if ((cl.runsGiven || cl.reviveGiven || cl.metaGiven) && !cl.autoplay) {
    // Names one option even if several were given, in the order --runs, --revive, --meta. The
    // std::string around the choice is needed because two C strings cannot be joined with a plus.
    error = std::string(cl.runsGiven ? "--runs" : cl.reviveGiven ? "--revive" : "--meta") + " goes with --autoplay";
    return std::nullopt;
  }
  // A replay supplies the input of the run itself, so a second source of input is refused. If both
  // others were given, the message names --autoplay.
  if (cl.replay && (cl.autoplay || cl.inputScript)) {
    error = std::string("--replay plays the recorded input alone; it does not go with ") +
            (cl.autoplay ? "--autoplay" : "--input-script");
    return std::nullopt;
  }
  // A kind has no effect without a frame to happen at, so it is refused instead of being silently
  // ignored.
  if (cl.debugCrashKindGiven && !cl.debugCrashAtFrame) {
    error = "--debug-crash-kind goes with --debug-crash-at-frame N";
    return std::nullopt;
  }
  // Tests the final scene name, so "--loadout 400,2000 --scene battle" passes in either order. The
  // checks on the stage, the chapter, the pets and the abilities follow the same rule. They stop a
  // setting that only the battle scene takes from being dropped without a word.
  if (cl.loadout && cl.scene != "battle") {
    error = "--loadout goes with --scene battle";
    return std::nullopt;
  }
  if (cl.stage && cl.scene != "battle") {
    error = "--stage goes with --scene battle";
    return std::nullopt;
  }
  if (cl.chapter && cl.scene != "battle") {
    error = "--chapter goes with --scene battle";
    return std::nullopt;
  }
  // The lists themselves show whether the options were used: the loops above add at least one
  // entry or fail, so a list is empty only when its option was not given. With both given, the
  // message names --pets.
  if ((!cl.pets.empty() || !cl.abilities.empty()) && cl.scene != "battle") {
    error = std::string(cl.pets.empty() ? "--abilities" : "--pets") + " goes with --scene battle";
    return std::nullopt;
  }
  return cl;
}
