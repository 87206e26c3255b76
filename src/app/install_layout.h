#pragma once
// Where an installed game keeps its content: P/games/furrow reads P/share/furrow, so an install moved
// to another prefix (or unpacked from the package anywhere) still finds it.

#include <filesystem>
#include <optional>

/// The content folder of an installed game: `../share/furrow` from the folder of the running
/// executable, when it holds the game's scene list; nullopt otherwise (a build tree, an unknown system).
std::optional<std::filesystem::path> contentBesideExecutable();

/// The same rule for an executable at `executable`.
std::optional<std::filesystem::path> contentBeside(const std::filesystem::path& executable);
