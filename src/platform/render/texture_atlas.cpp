#include "platform/render/texture_atlas.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

namespace furrow {

namespace {

constexpr int kGutter = 2;

std::uint64_t nextAtlasId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

/// Copies `src` to (x, y) of `page`, premultiplying its colour by its opacity, and repeats its outermost
/// pixels into the gutter around it.
void blitWithGutter(Image& page, const Image& src, int x, int y) {
  for (int row = -kGutter; row < src.height + kGutter; ++row) {
    const int sy = std::clamp(row, 0, src.height - 1);
    for (int col = -kGutter; col < src.width + kGutter; ++col) {
      const int sx = std::clamp(col, 0, src.width - 1);
      const int px = x + col, py = y + row;
      if (px < 0 || py < 0 || px >= page.width || py >= page.height) continue;
      const std::uint8_t* s = src.at(sx, sy);
      std::uint8_t* d = page.at(px, py);
      for (int c = 0; c < 3; ++c)
        d[c] = std::uint8_t((s[c] * s[3] + 127) / 255);
      d[3] = s[3];
    }
  }
}

/// Packs as many of `rects` as fit into a `size` square; true when all of them did.
bool packInto(std::vector<stbrp_rect>& rects, int size) {
  for (stbrp_rect& r : rects)
    r.was_packed = 0;
  stbrp_context ctx;
  std::vector<stbrp_node> nodes(static_cast<std::size_t>(size));
  stbrp_init_target(&ctx, size, size, nodes.data(), int(nodes.size()));
  return stbrp_pack_rects(&ctx, rects.data(), int(rects.size())) == 1;
}

/// Whether the pixels of `page` from (x0, y0) to (x1, y1) (exclusive) are all the colour of the first.
bool oneColour(const Image& page, int x0, int y0, int x1, int y1) {
  const std::uint8_t* first = page.at(x0, y0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (!std::equal(first, first + 4, page.at(x, y))) return false;
  return true;
}

/// Sorts the grid parts of `s` (already on `page`): one colour, with the ring of pixels around each
/// that filtering blends in (the gutter repeats the outermost ones), or see-through.
void findPlainParts(Sprite& s, const Image& page) {
  if (s.width < Sprite::kGridMinSide || s.height < Sprite::kGridMinSide) return;
  const int n = Sprite::kGrid;
  s.gridParts.assign(std::size_t(n * n), Sprite::Part::Picture);
  s.gridColors.assign(std::size_t(n * n), {});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int x0 = s.x + Sprite::gridEdge(i, s.width) - 1, x1 = s.x + Sprite::gridEdge(i + 1, s.width) + 1;
      // Part rows count from the bottom; page rows from the top.
      const int y0 = s.y + s.height - Sprite::gridEdge(j + 1, s.height) - 1;
      const int y1 = s.y + s.height - Sprite::gridEdge(j, s.height) + 1;
      if (!oneColour(page, x0, y0, x1, y1)) continue;
      const std::size_t k = std::size_t(i + n * j);
      const std::uint8_t* c = page.at(x0, y0);
      s.gridParts[k] = c[3] == 0 ? Sprite::Part::Clear : Sprite::Part::Plain;
      std::copy(c, c + 4, s.gridColors[k].begin());
    }
}

/// Marks the 9-slice cells of `s` (already on `page`) whose pixels and their neighbours are one colour.
void findFlatCells(Sprite& s, const Image& page) {
  if (!s.hasBorder()) return;
  // Cell edges in sprite pixels: x from the left, y from the top row (the page's order).
  const float xs[4] = {0.f, s.border.x, float(s.width) - s.border.z, float(s.width)};
  const float ys[4] = {float(s.height), float(s.height) - s.border.y, s.border.w, 0.f};  // bottom up
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // The gutter repeats the outermost pixels, so one pixel beyond the sprite is still on the page.
      const int x0 = int(std::floor(xs[i])) - 1, x1 = int(std::ceil(xs[i + 1])) + 1;
      const int y0 = int(std::floor(ys[j + 1])) - 1, y1 = int(std::ceil(ys[j])) + 1;
      if (x1 - x0 <= 2 || y1 - y0 <= 2) continue;
      const std::uint8_t* first = page.at(s.x + x0, s.y + y0);
      bool flat = true;
      for (int y = y0; y < y1 && flat; ++y)
        for (int x = x0; x < x1 && flat; ++x)
          flat = std::equal(first, first + 4, page.at(s.x + x, s.y + y));
      if (!flat) continue;
      const int cell = i + 3 * j;
      s.flatCells |= std::uint16_t(1u << cell);
      std::copy(first, first + 4, s.cellColors[std::size_t(cell)].begin());
    }
}

}  // namespace

Vec2 Sprite::uvAt(const Vec2& f) const {
  const Image& p = atlas->pages()[std::size_t(page)];
  return Vec2((float(x) + f.x * float(width)) / float(p.width),
              (float(y) + (1.f - f.y) * float(height)) / float(p.height));
}

TextureAtlas::TextureAtlas() : id_(nextAtlasId()) {}

std::unique_ptr<TextureAtlas> TextureAtlas::pack(std::vector<Entry> entries, std::string* error,
                                                 int maxPageSize) {
  auto fail = [&](std::string m) -> std::unique_ptr<TextureAtlas> {
    if (error) *error = std::move(m);
    return nullptr;
  };
  std::set<std::string, std::less<>> names;
  std::vector<stbrp_rect> pending;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.image.empty()) return fail("the picture " + e.name + " is empty");
    if (!names.insert(e.name).second) return fail("two pictures are named " + e.name);
    if (e.image.width + 2 * kGutter > maxPageSize || e.image.height + 2 * kGutter > maxPageSize)
      return fail("the picture " + e.name + " is larger than an atlas page of " +
                  std::to_string(maxPageSize) + " pixels");
    stbrp_rect r{};
    r.id = int(i);
    r.w = e.image.width + 2 * kGutter;
    r.h = e.image.height + 2 * kGutter;
    pending.push_back(r);
  }
  std::unique_ptr<TextureAtlas> atlas(new TextureAtlas());
  atlas->sprites_.reserve(entries.size());
  while (!pending.empty()) {
    // The smallest power-of-two page that takes everything left, else a full page and another after it.
    int size = 64;
    while (size < maxPageSize && !packInto(pending, size))
      size *= 2;
    if (size >= maxPageSize) {
      size = maxPageSize;
      packInto(pending, size);
    }
    Image page(size, size, 0);
    std::vector<stbrp_rect> left;
    for (const stbrp_rect& r : pending) {
      if (!r.was_packed) {
        left.push_back(r);
        continue;
      }
      Entry& e = entries[std::size_t(r.id)];
      blitWithGutter(page, e.image, r.x + kGutter, r.y + kGutter);
      Sprite s;
      s.name = e.name;
      s.atlas = atlas.get();
      s.page = int(atlas->pages_.size());
      s.x = r.x + kGutter;
      s.y = r.y + kGutter;
      s.width = e.image.width;
      s.height = e.image.height;
      s.border = e.border;
      findFlatCells(s, page);
      findPlainParts(s, page);
      atlas->sprites_.push_back(std::move(s));
    }
    atlas->pages_.push_back(std::move(page));
    pending = std::move(left);
  }
  std::sort(atlas->sprites_.begin(), atlas->sprites_.end(),
            [](const Sprite& a, const Sprite& b) { return a.name < b.name; });
  return atlas;
}

std::unique_ptr<TextureAtlas> TextureAtlas::loadFolder(const std::filesystem::path& folder,
                                                       std::string_view prefix, std::string* error) {
  namespace fs = std::filesystem;
  auto fail = [&](std::string m) -> std::unique_ptr<TextureAtlas> {
    if (error) *error = std::move(m);
    return nullptr;
  };
  nlohmann::json borders = nlohmann::json::object();
  if (std::ifstream in(folder / "sprites.json"); in) {
    borders = nlohmann::json::parse(in, nullptr, false);
    if (borders.is_discarded() || !borders.is_object())
      return fail((folder / "sprites.json").string() + ": not a JSON object of sprite settings");
  }
  std::vector<Entry> entries;
  std::error_code ec;
  for (const fs::directory_entry& f : fs::directory_iterator(folder, ec)) {
    if (!f.is_regular_file() || f.path().extension() != ".png") continue;
    Entry e;
    const std::string stem = f.path().stem().string();
    e.name = std::string(prefix) + "/" + stem;
    std::string why;
    if (!loadPng(f.path(), e.image, &why)) return fail(why);
    if (auto it = borders.find(stem); it != borders.end() && it->contains("border")) {
      const auto& b = (*it)["border"];
      if (!b.is_array() || b.size() != 4 ||
          !std::all_of(b.begin(), b.end(), [](auto& n) { return n.is_number(); }))
        return fail((folder / "sprites.json").string() + ": " + stem + ".border needs four numbers");
      e.border = Vec4(b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>());
    }
    entries.push_back(std::move(e));
  }
  if (ec) return fail("cannot read the sprite folder " + folder.string() + ": " + ec.message());
  if (entries.empty()) return fail("the sprite folder " + folder.string() + " holds no PNG picture");
  return pack(std::move(entries), error);
}

const Sprite* TextureAtlas::find(std::string_view name) const {
  auto it = std::lower_bound(sprites_.begin(), sprites_.end(), name,
                             [](const Sprite& s, std::string_view n) { return s.name < n; });
  return it != sprites_.end() && it->name == name ? &*it : nullptr;
}

}  // namespace furrow
