// furrow-ability-icons [FOLDER]: paints the in-run ability icons into FOLDER (by default the game's
// assets/Sprites/Abilities), one PNG per ability of the icon table.

#include <cstdio>
#include <string>
#include <string_view>

#include "tools/icons/ability_icons.h"

int main(int argc, char** argv) {
  if (argc > 2 ||
      (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h"))) {
    std::fprintf(stderr, "usage: furrow-ability-icons [FOLDER]   (default %s)\n", FURROW_ABILITY_ICONS_DEFAULT_DIR);
    return argc > 2 ? 2 : 0;
  }
  const std::string folder = argc == 2 ? argv[1] : FURROW_ABILITY_ICONS_DEFAULT_DIR;
  std::string error;
  if (!icons::writeAbilityIcons(folder, &error)) {
    std::fprintf(stderr, "furrow-ability-icons: %s\n", error.c_str());
    return 2;
  }
  std::printf("furrow-ability-icons: wrote the ability icons to %s\n", folder.c_str());
  return 0;
}
