// furrow-icons [FOLDER]: paints the item icons and rarity frames into FOLDER (by default the game's
// assets/Sprites/Items), one PNG per item name and frame.

#include <cstdio>
#include <string>
#include <string_view>

#include "tools/icons/item_pictures.h"

int main(int argc, char** argv) {
  if (argc > 2 ||
      (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h"))) {
    std::fprintf(stderr, "usage: furrow-icons [FOLDER]   (default %s)\n", FURROW_ICONS_DEFAULT_DIR);
    return argc > 2 ? 2 : 0;
  }
  const std::string folder = argc == 2 ? argv[1] : FURROW_ICONS_DEFAULT_DIR;
  std::string error;
  if (!icons::writeAllPictures(folder, &error)) {
    std::fprintf(stderr, "furrow-icons: %s\n", error.c_str());
    return 2;
  }
  std::printf("furrow-icons: wrote the item pictures to %s\n", folder.c_str());
  return 0;
}
