#pragma once

/// The game's scenes by build index (assets/Scenes/build.json lists them in this order).
namespace scenes {
inline constexpr int kBootstrap = 0;
inline constexpr int kMenu = 1;
inline constexpr int kBattle = 2;
}  // namespace scenes
