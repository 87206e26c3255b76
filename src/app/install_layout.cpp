#include "app/install_layout.h"

#include <system_error>

std::optional<std::filesystem::path> contentBeside(const std::filesystem::path& executable) {
  std::error_code ec;
  const std::filesystem::path content = executable.parent_path() / ".." / "share" / "furrow";
  if (!std::filesystem::is_regular_file(content / "Scenes" / "build.json", ec)) return std::nullopt;
  const std::filesystem::path clean = std::filesystem::weakly_canonical(content, ec);
  return ec ? content.lexically_normal() : clean;
}

std::optional<std::filesystem::path> contentBesideExecutable() {
  std::error_code ec;
  // Linux names the running executable here; elsewhere there is no installed layout to find yet.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return contentBeside(self);
}
