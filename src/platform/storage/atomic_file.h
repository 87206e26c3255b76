#pragma once
/// Replacing a file so that a crash, a kill or a full disk in the middle leaves either the old file or
/// the new one, never a mix: write a temporary file beside it, flush it to disk, rename it over the old
/// one, and flush the folder.

#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace furrow {

/// Writes `bytes` to `path` atomically. On failure returns false with `error` set; the previous file
/// (if any) is untouched and no temporary file is left behind.
bool replaceFileAtomically(const std::filesystem::path& path, std::span<const unsigned char> bytes,
                           std::string* error = nullptr);

/// Removes the temporary copies that replaceFileAtomically leaves when the process dies between
/// creating and renaming one: files in `folder` named "." + one of `fileNames` + "." + six letters or
/// digits. Nothing else is touched. Returns the paths removed.
std::vector<std::filesystem::path> removeStaleTemporaries(const std::filesystem::path& folder,
                                                          std::initializer_list<std::string_view> fileNames);

/// The name to keep a damaged `file` under: the first of `file` + ".damaged", ".damaged.1", ".damaged.2",
/// ... that is free, also for every one of `sideSuffixes` appended (a database's "-wal" and "-shm").
std::filesystem::path damagedFileName(const std::filesystem::path& file,
                                      std::initializer_list<std::string_view> sideSuffixes = {});

/// Reads a whole file; false with `error` set when it cannot be read.
bool readWholeFile(const std::filesystem::path& path, std::string& out, std::string* error = nullptr);

}  // namespace furrow
