#include "app/command_line.h"

#include <charconv>

namespace {

template <class T>
bool parseNumber(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && !s.empty();
}

}  // namespace

std::string usageText() {
  return R"(usage: furrow [options]

Furrow: run through walled rooms, stand still to throw.

  --headless         run without a window, sound device or GPU; every frame lasts 1/45 s
  --frames N         stop after N frames (headless default: 45)
  --seed S           seed of the random generator (default: from the clock)
  --data-dir DIR     persistent data folder: key-value store and inventory files
                     (default: $XDG_DATA_HOME/furrow, else ~/.local/share/furrow)
  --scene NAME       start in the named scene instead of the bootstrap scene
  --dump-state FILE  at exit, write every live entity and its component fields to FILE as JSON
  --log-file FILE    also write the development log to FILE
  --assets DIR       content folder (default: the one the game was built with)
  --help             show this text

Exit codes: 0 success, 1 the game could not run (a scene or the data folder failed), 2 bad arguments.
)";
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--frames") {
      long long n = 0;
      if (!value(v)) return std::nullopt;
      if (!parseNumber(v, n) || n < 1) {
        error = "--frames needs a whole number of at least 1, not '" + v + "'";
        return std::nullopt;
      }
      cl.frames = n;
    } else if (a == "--seed") {
      std::uint64_t s = 0;
      if (!value(v)) return std::nullopt;
      if (!parseNumber(v, s)) {
        error = "--seed needs a whole number from 0 to 18446744073709551615, not '" + v + "'";
        return std::nullopt;
      }
      cl.seed = s;
    } else if (a == "--data-dir" || a == "--scene" || a == "--dump-state" || a == "--log-file" ||
               a == "--assets") {
      if (!value(v)) return std::nullopt;
      if (a == "--data-dir") cl.dataDir = v;
      if (a == "--scene") {
        cl.scene = v;
        cl.sceneGiven = true;
      }
      if (a == "--dump-state") cl.dumpState = v;
      if (a == "--log-file") cl.logFile = v;
      if (a == "--assets") cl.assets = v;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return cl;
}
