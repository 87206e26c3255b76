/*
 * Holds RGBA pictures and moves them to and from PNG files through stb. Four bytes per pixel is
 * assumed throughout, by the fill, at(), loading and writing alike.
 */
#include "platform/render/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/core/engine.h"

namespace furrow {

Image::Image(int w, int h, std::uint32_t rgba) : width(w), height(h), pixels(std::size_t(w) * h * 4) {
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    // The top byte is red: 0xFF800040 gives 255, 128, 0, 64.
    pixels[i] = std::uint8_t(rgba >> 24);
    pixels[i + 1] = std::uint8_t(rgba >> 16);
    pixels[i + 2] = std::uint8_t(rgba >> 8);
    pixels[i + 3] = std::uint8_t(rgba);
  }
}

std::uint8_t* Image::at(int x, int y) {
  FURROW_ASSERT(x >= 0 && y >= 0 && x < width && y < height, "pixel outside the image");
  return pixels.data() + (std::size_t(y) * width + x) * 4;
}

const std::uint8_t* Image::at(int x, int y) const {
  // The shared version only computes an address, so the cast writes nothing.
  return const_cast<Image*>(this)->at(x, y);
}

bool loadPng(const std::filesystem::path& path, Image& out, std::string* error) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb return RGBA whatever the file holds; `channels` receives the file's own
  // count.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    if (error) *error = "cannot read the picture " + path.string() + ": " + stbi_failure_reason();
    return false;
  }
  out.width = w;
  out.height = h;
  out.pixels.assign(data, data + std::size_t(w) * h * 4);
  stbi_image_free(data);
  return true;
}

bool writePng(const std::filesystem::path& path, const Image& image, std::string* error) {
  // Another caller may have turned on stb's vertical flip; our images are top row first already.
  stbi_flip_vertically_on_write(0);
  // Checked first, so stb is not called for a picture without pixels.
  if (image.empty() ||
      !stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    if (error) *error = "cannot write the picture " + path.string();
    return false;
  }
  return true;
}

}  // namespace furrow
