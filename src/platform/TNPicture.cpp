// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TNPicture.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

// Compiled in here as private symbols: no other part of the program sees these.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// The portals' formats, and BMP to measure our own bitmaps; nothing else is compiled in.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_MAX_DIMENSIONS 2000
// Zeroed memory: a decoder that stops short (a progressive JPEG missing scans) leaves black,
// never what the memory held before.
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(p, size) std::realloc(p, size)
#define STBI_FREE(p) std::free(p)
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include "stb_image.h"
#include "stb_image_write.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace TNPicture {

namespace {

enum class Format { Unknown, Png, Jpeg, Gif };

Format FormatOf(std::string_view b) {
  if (b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return Format::Png;
  if (b.substr(0, 3) == "\xFF\xD8\xFF") return Format::Jpeg;
  if (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a") return Format::Gif;
  return Format::Unknown;
}

// The file goes on to its own end: a PNG has its closing IEND chunk, a JPEG its end-of-image
// marker after the first scan, a GIF its trailer byte. The decoder would fill what a cut file
// lacks with made-up pixels.
bool Whole(std::string_view b, Format f) {
  switch (f) {
    case Format::Png:
      return b.find(std::string_view("\0\0\0\0IEND\xAE\x42\x60\x82", 12), 8) !=
             std::string_view::npos;
    case Format::Jpeg: {
      const size_t scan = b.find("\xFF\xDA");
      const size_t end = b.rfind("\xFF\xD9");
      return scan != std::string_view::npos && end != std::string_view::npos && end > scan;
    }
    case Format::Gif:
      return b.back() == '\x3B';
    case Format::Unknown:
      break;
  }
  return false;
}

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

bool Size(const std::string& bytes, int& width, int& height) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return false;
  int comp = 0;
  return stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                               static_cast<int>(bytes.size()), &width, &height, &comp) == 1;
}

bool ToBmp24(const std::string& bytes, std::string& bmp, std::string* error) {
  auto fail = [error](const char* why) {
    if (error != nullptr) *error = why;
    return false;
  };
  if (bytes.size() > kMaxBytes) return fail("larger than 2 MiB");
  const Format format = FormatOf(bytes);
  if (format == Format::Unknown) return fail("not a PNG, JPEG or GIF picture");
  // The size its header claims, before any pixel memory is taken.
  int w = 0;
  int h = 0;
  if (!Size(bytes, w, h) || w <= 0 || h <= 0) return fail("not a picture");
  if (w > kMaxSide || h > kMaxSide) return fail("larger than 2000 x 2000 pixels");
  if (!Whole(bytes, format)) return fail("cut short");
  int comp = 0;
  stbi_uc* rgba = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                        static_cast<int>(bytes.size()), &w, &h, &comp, 4);
  if (rgba == nullptr) {
    if (error != nullptr)
      *error = stbi_failure_reason() != nullptr ? stbi_failure_reason() : "decode failed";
    return false;
  }
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  for (size_t i = 0, n = static_cast<size_t>(w) * static_cast<size_t>(h); i < n; ++i) {
    const unsigned a = rgba[i * 4 + 3];
    for (int c = 0; c < 3; ++c) {
      const unsigned v = rgba[i * 4 + c];
      rgb[i * 3 + c] = static_cast<unsigned char>((v * a + 255u * (255u - a) + 127u) / 255u);
    }
  }
  stbi_image_free(rgba);
  bmp.clear();
  if (stbi_write_bmp_to_func(AppendBytes, &bmp, w, h, 3, rgb.data()) == 0) {
    if (error != nullptr) *error = "cannot write the bitmap";
    return false;
  }
  return true;
}

}  // namespace TNPicture
