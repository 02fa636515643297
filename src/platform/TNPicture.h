// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture loader and bitmap of the portals' code pictures: decodes PNG, JPEG and GIF (first
// frame), the formats the portals use, by their content, and writes a 24-bit BMP.
// Safe on any thread: no shared state.
#include <cstddef>
#include <string>

namespace TNPicture {

// Code pictures are small; anything larger is a broken or hostile file.
constexpr size_t kMaxBytes = 2u << 20;
constexpr int kMaxSide = 2000;

// Decodes the picture in `bytes` and gives it as a 24-bit BMP file image. Transparent parts
// are drawn over white. False (with a reason) for anything but a whole PNG, JPEG or GIF of at
// most kMaxBytes and kMaxSide x kMaxSide pixels; the size is read from the header first, so a
// refused picture takes no pixel memory.
bool ToBmp24(const std::string& bytes, std::string& bmp, std::string* error = nullptr);

// Size of a PNG, JPEG, GIF or BMP from its header, without decoding it; false when unknown.
bool Size(const std::string& bytes, int& width, int& height);

}  // namespace TNPicture
