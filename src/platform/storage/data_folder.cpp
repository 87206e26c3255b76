#include "platform/storage/data_folder.h"

#include <cstdlib>
#include <system_error>

namespace furrow {

std::filesystem::path defaultDataFolder(const std::optional<std::filesystem::path>& override) {
  if (override) return *override;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "furrow";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "furrow";
  return "furrow-data";
}

bool ensureFolder(const std::filesystem::path& folder, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) {
    if (error) *error = "cannot create the folder " + folder.string() + (ec ? ": " + ec.message() : "");
    return false;
  }
  return true;
}

}  // namespace furrow
