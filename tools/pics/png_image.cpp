/*
 * Loads a PNG through libpng's simplified API into packed 0xRRGGBB integers and tests rectangles
 * of them against the mask colour. A reader fills an Image once, then asks it about as many
 * rectangles as it likes.
 */
#include "tools/pics/png_image.h"

#include <png.h>

#include <cstring>

namespace pics {

bool Image::all_mask(int x, int y, int rw, int rh) const {
  if (x < 0 || y < 0 || rw < 1 || rh < 1 || x + rw > w || y + rh > h) return true;
  for (int yy = y; yy < y + rh; ++yy)
    for (int xx = x; xx < x + rw; ++xx)
      if (at(xx, yy) != kMaskPixel) return false;
  return true;
}

bool read_png(const std::string& path, Image& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format must be set before PNG_IMAGE_SIZE, which works out the buffer from it: three bytes
  // a pixel here.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out.w = static_cast<int>(image.width);
  out.h = static_cast<int>(image.height);
  out.pixels.resize(static_cast<size_t>(out.w) * static_cast<size_t>(out.h));
  // Pixel i starts at byte 3 * i; the bytes 255, 0, 255 become 0xFF00FF, which is kMaskPixel.
  for (size_t i = 0; i < out.pixels.size(); ++i)
    out.pixels[i] = static_cast<uint32_t>(bytes[3 * i] << 16 | bytes[3 * i + 1] << 8 | bytes[3 * i + 2]);
  return true;
}

}  // namespace pics
