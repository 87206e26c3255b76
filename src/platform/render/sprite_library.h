#pragma once
/// The game's sprites by resource path, as an engine service (`engine.service<SpriteLibrary>()`),
/// available headless: UI layout reads sprite sizes and borders without a window.
///
/// `find("Sprites/Items/Sword")` loads the atlas of the folder assets/Sprites/Items on first use (every
/// PNG in it, see texture_atlas.h) and returns its sprite "Sprites/Items/Sword". Built-in sprites made
/// in code are always there:
///   "Builtin/White"   4 x 4 white, for plain coloured rectangles
///   "Builtin/Circle"  128 x 128 white disc with a smooth edge
///   "Builtin/Ring"    128 x 128 white ring, 12 pixels thick
///   "Builtin/Panel"   64 x 64 white rounded rectangle (corner radius 18), 9-sliced with 24-pixel borders
/// Sprites are white where they are not transparent, so a colour tints them.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/render/texture_atlas.h"

namespace furrow {

class Log;

class SpriteLibrary {
 public:
  /// Sprites are loaded from `assetDir`; load problems go to `log`, once per folder or sprite.
  SpriteLibrary(std::filesystem::path assetDir, Log& log);
  ~SpriteLibrary();
  SpriteLibrary(const SpriteLibrary&) = delete;
  SpriteLibrary& operator=(const SpriteLibrary&) = delete;

  /// The sprite at `path` (folder and name), or nullptr (logged once: "no sprite <path>").
  const Sprite* find(std::string_view path);
  /// The atlas of the folder `folder` ("Sprites/Items"), loading it on first use; nullptr when the
  /// folder cannot be loaded (logged once).
  const TextureAtlas* atlas(std::string_view folder);
  /// "Builtin/White".
  const Sprite& white() const { return *white_; }
  /// The atlas of the built-in sprites.
  const TextureAtlas& builtin() const { return *builtin_; }

 private:
  std::filesystem::path assetDir_;
  Log& log_;
  std::unique_ptr<TextureAtlas> builtin_;
  const Sprite* white_ = nullptr;
  std::map<std::string, std::unique_ptr<TextureAtlas>, std::less<>> folders_;  // nullptr: failed
  std::set<std::string, std::less<>> reported_;
};

/// The pictures of the built-in sprites (exposed for tests and tools).
std::vector<TextureAtlas::Entry> builtinSpriteImages();

}  // namespace furrow
