/*
 * Caches fonts by path: the first request loads the file, and later ones return the stored result.
 */
#include "platform/render/font_library.h"

#include "platform/core/log.h"

namespace furrow {

FontLibrary::FontLibrary(std::filesystem::path assetDir, Log& log)
    : assetDir_(std::move(assetDir)), log_(log) {}

FontLibrary::~FontLibrary() = default;

const Font* FontLibrary::get(std::string_view path) {
  if (auto it = fonts_.find(path); it != fonts_.end()) return it->second.get();
  std::string error;
  auto font = Font::loadFile(assetDir_ / (std::string(path) + ".ttf"), &error);
  if (!font) log_.error("cannot load the font " + std::string(path) + ": " + error);
  // A failed load is stored as null, so it is neither retried nor logged again.
  return fonts_.emplace(std::string(path), std::move(font)).first->second.get();
}

}  // namespace furrow
