#pragma once
/// Pictures in memory: 8-bit RGBA pixels, top row first, and PNG files.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace furrow {

struct Image {
  /// Size in pixels.
  int width = 0;
  int height = 0;
  /// RGBA bytes, `width * 4` per row, the top row first.
  std::vector<std::uint8_t> pixels;

  Image() = default;
  /// A picture of `width` x `height` filled with one RGBA value.
  Image(int width, int height, std::uint32_t rgba = 0);

  /// True for a picture without pixels.
  bool empty() const { return width <= 0 || height <= 0; }
  /// The four bytes of pixel (x, y), y counted from the top row. No bounds check beyond an assertion.
  std::uint8_t* at(int x, int y);
  /// As above, read only.
  const std::uint8_t* at(int x, int y) const;
};

/// Reads a PNG (any channel count, converted to RGBA). False with `error` set when it cannot be read.
bool loadPng(const std::filesystem::path& path, Image& out, std::string* error = nullptr);
/// Writes `image` as a PNG. False with `error` set when the file cannot be written.
bool writePng(const std::filesystem::path& path, const Image& image, std::string* error = nullptr);

}  // namespace furrow
