// furrow-inventory: reads and writes the game's inventory files.
//
//   furrow-inventory dump FILE    print the item list as JSON (exit 0; [] for a missing or empty file;
//                                 exit 2 with the reason for a damaged or foreign file)
//   furrow-inventory write FILE   read a JSON array of items from standard input and save it as the
//                                 game does (exit 2 for invalid JSON, 1 when the file cannot be saved)

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "equipment/item_json.h"
#include "equipment/serializer.h"
#include "platform/core/log.h"

namespace {

constexpr const char* kUsage =
    "usage: furrow-inventory dump FILE\n"
    "       furrow-inventory write FILE < items.json\n"
    "\n"
    "dump prints the items of an inventory file as a JSON array of objects with the keys name, rarity,\n"
    "level, power, health, petPower, firerate, description, equipmentType and count; write saves such an\n"
    "array from standard input into FILE the way the game saves it.\n";

int dump(const std::string& file) {
  ItemList items;
  std::string error;
  if (!Serializer::TryLoad(file, items, error)) {
    std::fprintf(stderr, "furrow-inventory: %s\n", error.c_str());
    return 2;
  }
  std::fputs(ItemsToJsonText(items).c_str(), stdout);
  return 0;
}

int write(const std::string& file) {
  const std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  ItemList items;
  std::string error;
  if (!ItemsFromJsonText(text, items, error)) {
    std::fprintf(stderr, "furrow-inventory: %s\n", error.c_str());
    return 2;
  }
  furrow::Log log;
  return Serializer::Save(file, items, log) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = argv[1], file = argv[2];
  if (command == "dump") return dump(file);
  if (command == "write") return write(file);
  std::fprintf(stderr, "furrow-inventory: unknown command '%s'\n%s", command.c_str(), kUsage);
  return 2;
}
