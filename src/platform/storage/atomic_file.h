#pragma once
/// Replacing a file so that a crash, a kill or a full disk in the middle leaves either the old file or
/// the new one, never a mix: write a temporary file beside it, flush it to disk, rename it over the old
/// one, and flush the folder.

#include <filesystem>
#include <span>
#include <string>

namespace furrow {

/// Writes `bytes` to `path` atomically. On failure returns false with `error` set; the previous file
/// (if any) is untouched and no temporary file is left behind.
bool replaceFileAtomically(const std::filesystem::path& path, std::span<const unsigned char> bytes,
                           std::string* error = nullptr);

/// Reads a whole file; false with `error` set when it cannot be read.
bool readWholeFile(const std::filesystem::path& path, std::string& out, std::string* error = nullptr);

}  // namespace furrow
