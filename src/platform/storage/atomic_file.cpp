/*
 * Replaces, reads and tidies up files through POSIX calls and std::filesystem. A replacement goes
 * through a hidden temporary file whose name pattern the clean-up function matches again later, so
 * the two must change together. Failing system calls are reported through one helper that reads
 * errno, which is why the code saves errno across any clean-up call made before reporting.
 */
#include "platform/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace furrow {

namespace {

// Reads errno, so nothing that may change it can run between the failed call and this one. Returns
// false so that callers can return its result directly.
bool fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

// A write may take fewer bytes than asked: if 4 of 10 are taken, the loop goes on with the
// remaining 6. An interrupted call is simply repeated.
bool writeAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

}  // namespace

bool replaceFileAtomically(const std::filesystem::path& path, std::span<const unsigned char> bytes,
                           std::string* error) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // The temporary file shares the target's folder because rename cannot move a file across file
  // systems.
  std::string tmp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return fail(error, "cannot create a temporary file beside " + path.string());
  bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  // Saved before close and unlink can overwrite it; a close error replaces it only if writing and
  // flushing succeeded.
  int savedErrno = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    errno = savedErrno;
    return fail(error, "cannot write " + path.string());
  }
  // mkstemp makes the file private; inventory files are ordinary user files.
  ::chmod(tmp.c_str(), 0644);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int e = errno;
    ::unlink(tmp.c_str());
    errno = e;
    return fail(error, "cannot replace " + path.string());
  }
  // Make the rename itself durable.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::vector<std::filesystem::path> removeStaleTemporaries(const std::filesystem::path& folder,
                                                          std::initializer_list<std::string_view> fileNames) {
  // mkstemp's six replaced characters come from letters and digits.
  constexpr std::size_t kRandomChars = 6;
  std::vector<std::filesystem::path> removed;
  // With an error code, a folder that cannot be opened yields an empty iteration instead of an
  // exception.
  std::error_code ec;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    const bool ours = std::any_of(fileNames.begin(), fileNames.end(), [&](std::string_view file) {
      // For "save.db" the prefix is ".save.db.", 9 characters, so ".save.db.a1B2c3" matches with
      // its length of 15.
      const std::string prefix = "." + std::string(file) + ".";
      return name.size() == prefix.size() + kRandomChars && name.compare(0, prefix.size(), prefix) == 0 &&
             std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(),
                         [](unsigned char c) { return std::isalnum(c) != 0; });
    });
    std::error_code typeEc;
    if (!ours || !entry.is_regular_file(typeEc)) continue;
    std::error_code removeEc;
    if (std::filesystem::remove(entry.path(), removeEc)) removed.push_back(entry.path());
  }
  return removed;
}

std::filesystem::path damagedFileName(const std::filesystem::path& file,
                                      std::initializer_list<std::string_view> sideSuffixes) {
  const auto taken = [](const std::string& name) {
    std::error_code ec;
    // Looks at the link itself, so a dangling symbolic link still counts as a taken name.
    return std::filesystem::symlink_status(name, ec).type() != std::filesystem::file_type::not_found;
  };
  for (int n = 0;; ++n) {
    std::string name = file.string() + ".damaged";
    if (n > 0) name += "." + std::to_string(n);
    bool free = !taken(name);
    for (std::string_view suffix : sideSuffixes)
      free = free && !taken(name + std::string(suffix));
    if (free) return name;
  }
}

bool readWholeFile(const std::filesystem::path& path, std::string& out, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(error, "cannot open " + path.string());
  std::string data;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      errno = e;
      return fail(error, "cannot read " + path.string());
    }
    data.append(buffer, std::size_t(n));
  }
  ::close(fd);
  // Assigned only after the end of the file is reached, so a failed read leaves the caller's
  // string as it was.
  out = std::move(data);
  return true;
}

}  // namespace furrow
