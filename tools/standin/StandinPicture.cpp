// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandinPicture.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include "stb_image_write.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace kurk3standin {

namespace {

// 5x7 glyphs, one row a string; letters that do not look like one another.
struct Glyph {
  // Each row is five characters, where '#' is a lit pixel and '.' is background.
  char ch;
  const char* rows[7];
};
// NewPictureCode draws only from these sixteen characters, so every generated code has a glyph for
// each character.
const Glyph kFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'C', {".####", "#....", "#....", "#....", "#....", "#....", ".####"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"#...#", "#...#", "#...#", "#####", "....#", "....#", "....#"}},
    {'7', {"#####", "....#", "...#.", "..#..", "..#..", "..#..", "..#.."}},
};

// Linear search. Characters outside the font return nullptr, and DrawPictureCode leaves their cell
// blank.
const Glyph* Find(char c) {
  for (const Glyph& g : kFont)
    if (g.ch == c) return &g;
  return nullptr;
}

// One generator, seeded once, is shared by both public functions. A std::mt19937 is not safe for
// concurrent use, so every use holds g_randomLock.
std::mt19937& Random() {
  static std::mt19937 r{std::random_device{}()};
  return r;
}
std::mutex g_randomLock;

// The stb writers call this with chunks of encoded output, and each chunk is appended to the
// std::string passed as context.
void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<size_t>(size));
}

}  // namespace

// Each character is an independent uniform pick of index 0 to 15. A length of zero or less gives
// an empty code.
std::string NewPictureCode(int length) {
  std::lock_guard<std::mutex> g(g_randomLock);
  std::uniform_int_distribution<size_t> pick(0, sizeof kFont / sizeof kFont[0] - 1);
  std::string code;
  for (int i = 0; i < length; ++i) code += kFont[pick(Random())].ch;
  return code;
}

bool DrawPictureCode(const std::string& code, bool jpeg, std::string& out) {
  // Each character cell is 5*3 + 7 = 22 pixels wide. For five characters, w = 20 + 110 = 130 and h
  // = 21 + 20 = 41.
  constexpr int kScale = 3, kCell = 5 * kScale + 7, kMargin = 10;
  const int w = kMargin * 2 + kCell * static_cast<int>(code.size());
  const int h = 7 * kScale + kMargin * 2;
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  // The lock is held for the whole drawing because `r` is used from here to the last dot.
  std::lock_guard<std::mutex> g(g_randomLock);
  std::mt19937& r = Random();
  std::uniform_int_distribution<int> light(200, 250), dark(10, 90), jitter(-4, 4);
  // `put` drops pixels outside the picture, so jitter or the line can never write past the buffer.
  auto put = [&](int x, int y, int cr, int cg, int cb) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    p[0] = static_cast<unsigned char>(cr);
    p[1] = static_cast<unsigned char>(cg);
    p[2] = static_cast<unsigned char>(cb);
  };
  // The background gets an independent light value, 200 to 250, for each channel of each pixel,
  // which gives a faint noise.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) put(x, y, light(r), light(r), light(r));
  for (size_t i = 0; i < code.size(); ++i) {
    const Glyph* glyph = Find(code[i]);
    if (glyph == nullptr) continue;
    // The cell is indented by 3 and shifted -2 to 2 sideways and -4 to 4 vertically. With a margin
    // of 10, the glyph stays inside.
    const int ox = kMargin + static_cast<int>(i) * kCell + 3 + jitter(r) / 2;
    const int oy = kMargin + jitter(r);
    const int cr = dark(r), cg = dark(r), cb = dark(r);
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (glyph->rows[row][col] == '#')
          for (int dy = 0; dy < kScale; ++dy)
            for (int dx = 0; dx < kScale; ++dx)
              put(ox + col * kScale + dx, oy + row * kScale + dy, cr, cg, cb);
  }
  // A thin line across and a sprinkle of dots, as a portal's code picture has.
  std::uniform_int_distribution<int> ys(0, h - 1), xs(0, w - 1);
  int y0 = ys(r);
  const int y1 = ys(r);
  // Integer interpolation from y0 at the left edge toward y1. With w = 130, y0 = 5, y1 = 35 and x
  // = 65, the row is 5 + 30*65/130 = 20.
  for (int x = 0; x < w; ++x) put(x, y0 + (y1 - y0) * x / w, 120, 120, 160);
  // One dot per 25 pixels, about 213 for 130x41, in mid tones of 70 to 150.
  for (int i = 0; i < w * h / 25; ++i) put(xs(r), ys(r), dark(r) + 60, dark(r) + 60, dark(r) + 60);
  out.clear();
  // JPEG is written at quality 92, and PNG uses a row stride of w*3 bytes.
  const int ok = jpeg ? stbi_write_jpg_to_func(Append, &out, w, h, 3, rgb.data(), 92)
                      : stbi_write_png_to_func(Append, &out, w, h, 3, rgb.data(), w * 3);
  return ok != 0 && !out.empty();
}

}  // namespace kurk3standin
