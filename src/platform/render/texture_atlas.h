#pragma once
/// Texture atlases: many named pictures packed into a few pages, so the sprite pass draws a whole screen
/// of images from one or two textures. Atlases live in memory (no GL); the renderer uploads their pages
/// when it first draws from them.
///
/// On disk an atlas is a folder of PNG files under assets/, e.g. assets/Sprites/Items/Sword.png; its
/// sprites are named by resource path without the extension ("Sprites/Items/Sword"). An optional
/// "sprites.json" in the folder gives 9-slice borders in pixels (left, bottom, right, top):
///   {"Panel": {"border": [24, 24, 24, 24]}}

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/image.h"

namespace furrow {

class TextureAtlas;

/// One named picture in an atlas. Owned by its atlas; stays valid as long as the atlas does.
struct Sprite {
  /// Resource path, e.g. "Sprites/Items/Sword" or "Builtin/Panel".
  std::string name;
  const TextureAtlas* atlas = nullptr;
  /// Page of the atlas and the pixel rectangle on it (x, y of its top-left corner, y from the top row).
  int page = 0;
  int x = 0, y = 0, width = 0, height = 0;
  /// 9-slice borders in pixels: left, bottom, right, top (0 when the sprite is not sliced).
  Vec4 border{0.f};
  /// The 9-slice cells (left to right, then bottom to top: cell i + 3 j) that are one colour, as a
  /// bit each, and that colour (premultiplied RGBA). A cell counts when its pixels, and the ring of
  /// pixels around it that filtering blends in, are all alike: the sprite pass draws such a cell
  /// without sampling the atlas, which a software rasteriser pays for at every pixel.
  std::uint16_t flatCells = 0;
  std::array<std::array<std::uint8_t, 4>, 9> cellColors{};
  /// The same for a coarse grid over pictures of at least kGridMinSide pixels a side (kGrid x kGrid
  /// parts, left to right, then bottom to top; empty for smaller ones): which parts are see-through
  /// (skipped when the picture is drawn whole) or one colour (drawn as plain colour).
  enum class Part : std::uint8_t { Picture, Clear, Plain };
  static constexpr int kGrid = 8;
  static constexpr int kGridMinSide = 64;
  std::vector<Part> gridParts;
  std::vector<std::array<std::uint8_t, 4>> gridColors;
  /// The edge between grid parts `k` and `k + 1` along a side of `pixels` (0 <= k < kGrid), in pixels.
  static int gridEdge(int k, int pixels) { return k * pixels / kGrid; }

  /// Width and height in pixels.
  Vec2 size() const { return Vec2(float(width), float(height)); }
  bool hasBorder() const { return border != Vec4(0.f); }
  /// Texture coordinate on the page of the point `f` of the sprite, f = (0, 0) its bottom-left corner and
  /// (1, 1) its top-right corner.
  Vec2 uvAt(const Vec2& f) const;
};

class TextureAtlas {
 public:
  /// A picture to pack, its sprite name and its 9-slice border.
  struct Entry {
    /// Sprite name, picture, 9-slice border (left, bottom, right, top, pixels).
    std::string name;
    Image image;
    Vec4 border{0.f};
  };

  /// Packs `entries` into pages of at most `maxPageSize` x `maxPageSize` pixels (each page as small a
  /// power of two as holds what it gets), with a 2-pixel gutter repeating each picture's edge so that
  /// filtering never bleeds a neighbour in. nullptr with `error` set for a picture larger than a page,
  /// an empty picture or a repeated name.
  static std::unique_ptr<TextureAtlas> pack(std::vector<Entry> entries, std::string* error,
                                            int maxPageSize = 2048);
  /// Loads every PNG of `folder` (not its subfolders) as sprites named `prefix` + "/" + file stem, with
  /// borders from the folder's sprites.json. nullptr with `error` set when a file cannot be read or the
  /// folder holds no PNG.
  static std::unique_ptr<TextureAtlas> loadFolder(const std::filesystem::path& folder,
                                                  std::string_view prefix, std::string* error);

  /// The sprite named `name`, or nullptr.
  const Sprite* find(std::string_view name) const;
  /// Every sprite, sorted by name.
  const std::vector<Sprite>& sprites() const { return sprites_; }
  /// Page pictures (RGBA with the colour premultiplied by opacity, top row first).
  const std::vector<Image>& pages() const { return pages_; }
  /// A number no other atlas of this run has: renderers key their textures by it.
  std::uint64_t id() const { return id_; }

 private:
  TextureAtlas();
  std::vector<Sprite> sprites_;
  std::vector<Image> pages_;
  std::uint64_t id_;
};

}  // namespace furrow
