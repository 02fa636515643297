// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Picture codes of the stand-in portals: a few letters and digits drawn with a small raster
// font over noise, written as PNG or JPEG.
#include <string>

namespace kurk3standin {

// A new code of `length` characters from the letters the font draws.
std::string NewPictureCode(int length = 5);
// The code drawn; false when the encoder failed.
bool DrawPictureCode(const std::string& code, bool jpeg, std::string& out);

}  // namespace kurk3standin
