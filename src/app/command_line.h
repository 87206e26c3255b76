#pragma once
// The furrow command line. Tools and tests rely on these option names: extend, never rename.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/debug_crash.h"

struct CommandLine {
  bool headless = false;
  std::optional<long long> frames;
  std::optional<std::uint64_t> seed;
  std::optional<std::string> dataDir;
  std::string scene = "bootstrap";
  bool sceneGiven = false;
  std::optional<std::string> dumpState;
  std::optional<std::string> logFile;
  std::optional<std::string> assets;
  /// Size of the window's drawing area (and of the screen headless runs lay out for), in pixels.
  std::optional<int> width;
  std::optional<int> height;
  /// Writes a PNG of the last frame drawn (needs a window).
  std::optional<std::string> screenshot;
  /// Multisampling samples per pixel of the window (0, 2 or 4); unset: none on a software renderer,
  /// four elsewhere.
  std::optional<int> msaa;
  /// At exit, write the work and wait time of every windowed frame, with medians and 95th percentiles.
  std::optional<std::string> frameStats;
  /// Sound tools: list the sound table, or write one sound to a WAV file, then exit.
  bool listSounds = false;
  std::optional<std::string> renderSound;
  std::optional<std::string> out;
  /// The battle's chapter (1 to 5) for this launch: the profile's selected chapter, in memory only.
  std::optional<int> chapter;
  /// With --scene battle: the pets of the two slots ("dog", "cat" or "crow"), each of pet power
  /// kBattlePetPower, in the profile in memory only.
  std::vector<std::string> pets;
  static constexpr int kBattlePetPower = 20;
  /// With --scene battle: abilities the farmhand starts with, as if chosen (names of the ability table).
  std::vector<std::string> abilities;
  /// The farmhand's power and health for the battle of this launch (a strong or weak loadout to try a
  /// room with), in memory only: the first run of the launch takes them in place of the profile's.
  struct Loadout {
    int power = 0;
    int health = 0;
  };
  std::optional<Loadout> loadout;
  /// The room of the chapter the battle of this launch begins in front of (1 to 50; the chapter's
  /// length or more: its boss room), the rooms before it and the tutorial skipped, in memory only.
  std::optional<int> stage;
  /// The built-in player plays the battle through the same pointer input a person uses.
  bool autoplay = false;
  /// With --autoplay: the number of runs played in a row (each back to the menu and on to play again).
  int runs = 1;
  bool runsGiven = false;
  /// With --autoplay: which revive the built-in player takes when the end screen offers one.
  enum class Revive { None, Any, Video, Crystals, Harvest };
  Revive revive = Revive::None;
  bool reviveGiven = false;
  /// With --autoplay: the built-in player also works the farm in the menu between runs ("all").
  bool meta = false;
  bool metaGiven = false;
  /// How the sandbox store ends a purchase when no card asks: "complete", "cancel" or "fail".
  std::string storeSandbox = "complete";
  /// At exit, write a JSON summary of every run played to this file.
  std::optional<std::string> report;
  /// Steps of scripted input (taps, drags, swipes, keys, waits, screenshots, dumps) played in order.
  std::optional<std::string> inputScript;
  /// Write every input event, with its frame, and the frame times to this file (at exit).
  std::optional<std::string> record;
  /// Play the input of a recording back instead of the window's and the built-in player's.
  std::optional<std::string> replay;
  /// Debugging the crash report: crash on purpose when frame N is over (not in --help).
  std::optional<long long> debugCrashAtFrame;
  DebugCrash debugCrashKind = DebugCrash::Segv;
  bool debugCrashKindGiven = false;
  bool help = false;
  bool version = false;
};

/// Parses `args` (without the program name). On a bad argument returns nullopt and sets `error`.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);

/// The name of a revive setting as --revive takes it, and back (nullopt for an unknown name).
const char* reviveName(CommandLine::Revive r);
std::optional<CommandLine::Revive> parseRevive(const std::string& name);

/// The --help text.
std::string usageText();

/// The --version text: the game's name and version, as the build states it.
std::string versionText();
/// The game's version alone ("0.1.0").
std::string gameVersion();
