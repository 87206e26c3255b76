// furrow: the game.

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/crash_report.h"
#include "app/game_app.h"
#include "app/sound_tools.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = parseCommandLine(args, error);
  if (!options) {
    std::fprintf(stderr, "furrow: %s\n%s", error.c_str(), "Try 'furrow --help' for the options.\n");
    return 2;
  }
  if (options->help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::fputs(versionText().c_str(), stdout);
    return 0;
  }
  if (options->listSounds) return listSounds(GameApp::assetFolder(*options));
  if (options->renderSound)
    return renderSound(GameApp::assetFolder(*options), *options->renderSound, *options->out);
  // From here on a crash leaves a report (in the data folder, once the game knows it).
  CrashReporter::instance().install(std::vector<std::string>(argv, argv + argc));
  GameApp app(*options);
  return app.run();
}
