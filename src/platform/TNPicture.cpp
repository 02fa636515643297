#include "platform/TNPicture.h"

#include <climits>
#include <cstdint>
#include <vector>

// Compiled in here as private symbols: no other part of the program sees these.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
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

// Code pictures are small; a huge claimed size is a broken or hostile file.
constexpr int kMaxSide = 16384;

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
  int w = 0;
  int h = 0;
  if (!Size(bytes, w, h) || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    if (error != nullptr) *error = "not a picture";
    return false;
  }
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
