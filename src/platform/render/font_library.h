#pragma once
/// The game's fonts by resource path, as an engine service (`engine.service<FontLibrary>()`), available
/// headless. "Fonts/DejaVuSans" is assets/Fonts/DejaVuSans.ttf, the font shipped with the game (its
/// licence is beside it).

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/font.h"

namespace furrow {

class Log;

class FontLibrary {
 public:
  /// The font every text uses unless it names another.
  static constexpr std::string_view kDefaultFont = "Fonts/DejaVuSans";

  /// Fonts are loaded from `assetDir`; problems go to `log`, once per font.
  FontLibrary(std::filesystem::path assetDir, Log& log);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  /// The font at `path` (without ".ttf"), loaded on first use; nullptr when it cannot be loaded (logged
  /// once).
  const Font* get(std::string_view path);
  /// The default font; nullptr only when the game's assets lack it.
  const Font* defaultFont() { return get(kDefaultFont); }

 private:
  std::filesystem::path assetDir_;
  Log& log_;
  std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts_;  // nullptr: failed
};

}  // namespace furrow
