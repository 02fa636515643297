// The home server's tagged reply parsed from 10 MB texts: a reply of ordinary items with text
// around them, and the shapes that make a naive parser read the rest of the text again at every
// '['. Prints the best of five runs for each, beside the target of 50 ms.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "web/TNWebData.h"

namespace {

constexpr size_t kSize = 10u * 1000u * 1000u;

double BestMs(const std::string& reply, int32_t& items) {
  const TNString text(reply.data(), static_cast<int32_t>(reply.size()));
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    TNWebData d;
    const auto start = std::chrono::steady_clock::now();
    items = d.Parsuj(text);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (took.count() < best) best = took.count();
  }
  return best;
}

std::string Repeat(const std::string& piece) {
  std::string out;
  out.reserve(kSize + piece.size());
  while (out.size() < kSize) out += piece;
  return out;
}

}  // namespace

int main() {
  struct Shape {
    const char* label;
    std::string reply;
  };
  const std::vector<Shape> shapes = {
      {"ordinary items and text",
       Repeat("<tr>[Nadpis:Novinka v programu:][Text:Ahoj \\[svete\\], dnes 15\\:30:]"
              "[Cislo:123456:]</tr>\r\n")},
      {"items that never end ([a: repeated)", Repeat("[a:")},
      {"brackets with one colon at the end", std::string(kSize, '[') + ":"},
      {"one item with a 10 MB value", "[Text:" + Repeat("abc [x: y] ") + ":]"},
  };
  std::printf("tagged reply parse, %zu bytes, best of 5 (target 50 ms or less):\n", kSize);
  bool ok = true;
  for (const Shape& s : shapes) {
    int32_t items = 0;
    const double ms = BestMs(s.reply, items);
    std::printf("  %-40s %8.1f ms  %8d items%s\n", s.label, ms, items, ms <= 50.0 ? "" : "  OVER");
    ok = ok && ms <= 50.0;
  }
  return ok ? 0 : 1;
}
