/*
 * Serves sprites by path from atlases that are loaded one folder at a time and kept for the
 * library's lifetime. A lookup splits the path at its last slash, gets that folder's atlas from
 * the cache or from disk, then searches it. The built-in atlas is drawn from coverage functions
 * and packed in the constructor, so it needs no asset files.
 */
#include "platform/render/sprite_library.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace furrow {

namespace {

/// A white picture whose opacity at each pixel centre is `coverage(x, y)` in [0, 1].
template <class Fn>
Image whiteShape(int w, int h, Fn coverage) {
  Image img(w, h, 0xFFFFFF00u);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.at(x, y)[3] = std::uint8_t(std::lround(255.f * std::clamp(coverage(x + 0.5f, y + 0.5f), 0.f, 1.f)));
  return img;
}

/// Signed distance from (x, y) to the edge of a rounded rectangle filling w x h (negative inside).
float roundedRectDistance(float x, float y, float w, float h, float r) {
  // Measured from the centre of the nearest corner's arc. With w = 64 and r = 18, the point (64,
  // 32) gives qx = 18 and qy = -14, so the distance is 18 + 0 - 18 = 0, on the edge.
  const float qx = std::abs(x - w / 2) - (w / 2 - r);
  const float qy = std::abs(y - h / 2) - (h / 2 - r);
  return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}

}  // namespace

std::vector<TextureAtlas::Entry> builtinSpriteImages() {
  std::vector<TextureAtlas::Entry> out;
  out.push_back({"Builtin/White", Image(4, 4, 0xFFFFFFFFu), {}});
  out.push_back(
      {"Builtin/Circle",
       whiteShape(128, 128, [](float x, float y) { return 64.f - std::hypot(x - 64.f, y - 64.f) + 0.5f; }),
       {}});
  out.push_back({"Builtin/Ring",
                 whiteShape(128, 128,
                            [](float x, float y) {
                              const float d = std::hypot(x - 64.f, y - 64.f);
                              // The nearer of the two edges decides: d = 58 gives 6.5, clamped to
                              // opaque, while d = 52 or 64 gives half coverage.
                              return std::min(64.f - d, d - 52.f) + 0.5f;
                            }),
                 {}});
  out.push_back(
      {"Builtin/Panel",
       whiteShape(64, 64,
                  [](float x, float y) { return 0.5f - roundedRectDistance(x, y, 64.f, 64.f, 18.f); }),
       Vec4(24.f)});
  return out;
}

SpriteLibrary::SpriteLibrary(std::filesystem::path assetDir, Log& log)
    : assetDir_(std::move(assetDir)), log_(log) {
  std::string error;
  builtin_ = TextureAtlas::pack(builtinSpriteImages(), &error);
  FURROW_ASSERT(builtin_, "the built-in sprites must pack");
  white_ = builtin_->find("Builtin/White");
}

SpriteLibrary::~SpriteLibrary() = default;

const TextureAtlas* SpriteLibrary::atlas(std::string_view folder) {
  if (folder == "Builtin") return builtin_.get();
  if (auto it = folders_.find(folder); it != folders_.end()) return it->second.get();
  std::string error;
  auto loaded = TextureAtlas::loadFolder(assetDir_ / folder, folder, &error);
  if (!loaded) log_.error("cannot load the sprites of " + std::string(folder) + ": " + error);
  // A failed load is stored as nullptr, so later calls find the entry above and neither retry the
  // disk nor log again.
  return folders_.emplace(std::string(folder), std::move(loaded)).first->second.get();
}

const Sprite* SpriteLibrary::find(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // A path without a slash has no folder and ends in the warning below.
  const TextureAtlas* a = slash == std::string_view::npos ? nullptr : atlas(path.substr(0, slash));
  const Sprite* s = a ? a->find(path) : nullptr;
  if (!s && reported_.insert(std::string(path)).second) log_.warning("no sprite " + std::string(path));
  return s;
}

}  // namespace furrow
