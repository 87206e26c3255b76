/*
 * Picks the folder for persistent data, creates it, and proves by a real write that it takes new
 * files.
 */
#include "platform/storage/data_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace furrow {

std::filesystem::path defaultDataFolder(const std::optional<std::filesystem::path>& override) {
  if (override) return *override;
  // A variable set to an empty string counts as unset: with XDG_DATA_HOME="" and HOME=/home/a the
  // result is /home/a/.local/share/furrow.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "furrow";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "furrow";
  return "furrow-data";
}

bool ensureFolder(const std::filesystem::path& folder, std::string* error) {
  std::error_code ec;
  // The return value is false for a folder that already exists, so ec and is_directory decide
  // instead.
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) {
    if (error) *error = "cannot create the folder " + folder.string() + (ec ? ": " + ec.message() : "");
    return false;
  }
  return true;
}

bool folderAcceptsFiles(const std::filesystem::path& folder, std::string* error) {
  std::string probe = (folder / ("." + std::string(kProbeFileName) + ".XXXXXX")).string();
  // mkstemp fills in the X's in place, so probe then holds the name that unlink needs.
  const int fd = ::mkstemp(probe.data());
  // A byte written and synced, so that a full disk shows here too and not halfway through a save.
  const bool ok = fd >= 0 && ::write(fd, "", 1) == 1 && ::fsync(fd) == 0;
  // Saved first, since close and unlink can overwrite errno.
  const int e = errno;
  if (fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
  }
  if (!ok && error) *error = "cannot create files in the folder " + folder.string() + ": " + std::strerror(e);
  return ok;
}

}  // namespace furrow
