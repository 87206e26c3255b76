// furrow-app-icon FOLDER: paints the game's icon into FOLDER/hicolor/NxN/apps/furrow.png for every
// size a desktop theme looks for.

#include <cstdio>
#include <string>
#include <string_view>

#include "tools/icons/app_icon.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h") {
    std::fprintf(stderr, "usage: furrow-app-icon FOLDER\n");
    return argc == 2 ? 0 : 2;
  }
  std::string error;
  if (!icons::writeAppIcons(argv[1], &error)) {
    std::fprintf(stderr, "furrow-app-icon: %s\n", error.c_str());
    return 2;
  }
  return 0;
}
