// The app icon is painted once on a 128-unit design at a fine supersampling and read out at each size,
// so every size is the same picture, smoothed for its resolution.

#include "tools/icons/app_icon.h"

#include <numbers>
#include <system_error>

#include "tools/icons/canvas.h"
#include "tools/icons/painters.h"

namespace icons {

namespace {

constexpr int kDesign = 128;
// 1536 samples an edge: divisible by every size, 3 x 3 samples for each pixel at 512
constexpr int kSupersample = 12;
constexpr float kPi = std::numbers::pi_v<float>;

/// The field: a rounded tile of grass under a pale sky, with three furrows running towards the horizon.
void paintField(Canvas& c) {
  const Poly tile = roundedRect({6, 6}, {122, 122}, 22);
  c.fill(tile, hex(0x2b2135));
  const Poly inner = roundedRect({9, 9}, {119, 119}, 19);
  c.fill(inner, hex(0x8fd46a));
  c.setClip({inner});
  c.fill(roundedRect({0, 0}, {128, 46}, 0), hex(0xcfeefa));
  c.disc({96, 28}, 11, hex(0xffd34d));
  c.fill({{0, 46}, {128, 46}, {128, 128}, {0, 128}}, hex(0x8fd46a));
  for (float x : {18.f, 64.f, 110.f}) {
    const float top = 64 + (x - 64) * 0.18f;
    c.fill({{top - 2, 46}, {top + 2, 46}, {x + 12 * (x - 64) / 46 + 9, 128}, {x + 12 * (x - 64) / 46 - 9, 128}},
           hex(0x6fae4c));
  }
  c.clearClip();
}

/// The pitchfork on the diagonal, with a dark edge drawn under each part.
void paintFork(Canvas& c) {
  c.setTransform({64, 70}, kPi / 5);
  const Rgba edge = hex(0x2b2135), wood = hex(0xc07f45), steel = hex(0xd0d9e3), shine = hex(0xffffff);
  c.line({64, 118}, {64, 56}, 13, edge);
  c.stroke({{44, 26}, {44, 42}, {52, 52}, {76, 52}, {84, 42}, {84, 26}}, 12, edge);
  c.line({64, 52}, {64, 22}, 12, edge);
  c.line({64, 118}, {64, 56}, 8, wood);
  c.stroke({{44, 26}, {44, 42}, {52, 52}, {76, 52}, {84, 42}, {84, 26}}, 7, steel);
  c.line({64, 52}, {64, 22}, 7, steel);
  for (float x : {44.f, 64.f, 84.f}) {
    c.fill({{x - 6, 27}, {x + 6, 27}, {x, 8}}, edge);
    c.fill({{x - 3.5f, 26}, {x + 3.5f, 26}, {x, 12}}, steel);
    c.fill({{x - 3.5f, 26}, {x, 26}, {x, 12}}, shine);
  }
  c.resetTransform();
}

}  // namespace

const std::vector<int>& appIconSizes() {
  static const std::vector<int> sizes = {16, 24, 32, 48, 64, 128, 256, 512};
  return sizes;
}

furrow::Image paintAppIcon(int pixels) {
  static const Canvas painted = [] {
    Canvas c(kDesign, kSupersample);
    paintField(c);
    paintFork(c);
    return c;
  }();
  return painted.image(pixels);
}

bool writeAppIcons(const std::filesystem::path& root, std::string* error) {
  for (int size : appIconSizes()) {
    const std::string n = std::to_string(size);
    const std::filesystem::path folder = root / "hicolor" / (n + "x" + n) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      if (error) *error = "cannot make " + folder.string() + ": " + ec.message();
      return false;
    }
    if (!furrow::writePng(folder / "furrow.png", paintAppIcon(size), error)) return false;
  }
  return true;
}

}  // namespace icons
