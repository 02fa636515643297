#pragma once
// The picture loader and bitmap of the portals' code pictures: decodes PNG, JPEG, GIF (first
// frame), BMP and the other formats stb_image knows, by their content, and writes a 24-bit BMP.
// Safe on any thread: no shared state.
#include <string>

namespace TNPicture {

// Decodes the picture in `bytes` and gives it as a 24-bit BMP file image. Transparent parts
// are drawn over white. False (with a reason) when the bytes are no picture it knows.
bool ToBmp24(const std::string& bytes, std::string& bmp, std::string* error = nullptr);

// Size of a decodable picture without decoding it whole; false when unknown.
bool Size(const std::string& bytes, int& width, int& height);

}  // namespace TNPicture
