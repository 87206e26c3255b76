#pragma once
/// The persistent data folder: where the key-value store and the inventory files live.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace furrow {

/// `override` when given, else $XDG_DATA_HOME/furrow, else ~/.local/share/furrow, else ./furrow-data.
std::filesystem::path defaultDataFolder(const std::optional<std::filesystem::path>& override = std::nullopt);

/// Creates the folder and its parents; false with `error` set when that fails.
bool ensureFolder(const std::filesystem::path& folder, std::string* error = nullptr);

/// The scratch file of folderAcceptsFiles is "." + this + "." + six letters or digits, as the temporary
/// copies of replaceFileAtomically, so removeStaleTemporaries clears one left by a kill.
inline constexpr std::string_view kProbeFileName = "furrow-probe";

/// Creates and removes a scratch file in `folder`; false with `error` giving the cause ("Read-only file
/// system", "Permission denied", "No space left on device") when the folder cannot take new files.
bool folderAcceptsFiles(const std::filesystem::path& folder, std::string* error = nullptr);

}  // namespace furrow
