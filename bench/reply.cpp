// SPDX-License-Identifier: GPL-3.0-or-later
// The home server's tagged reply parsed from 10 MB texts: a reply of ordinary items with text
// around them, and the shapes that make a naive parser read the rest of the text again at every
// '['. Prints the best of five runs for each (processor time of the parse and elapsed time),
// beside the target of 50 ms.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "web/TNWebData.h"

namespace {

constexpr size_t kSize = 10u * 1000u * 1000u;

double ThreadCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Figure {
  double cpuMs = 1e9;   // processor time of the parse: what the parser costs
  double wallMs = 1e9;  // elapsed: the same on an idle machine, more when others run
  int32_t items = 0;
};

Figure Best(const std::string& reply) {
  const TNString text(reply.data(), static_cast<int32_t>(reply.size()));
  Figure best;
  for (int run = 0; run < 5; ++run) {
    TNWebData d;
    const double cpu0 = ThreadCpuMs();
    const auto wall0 = std::chrono::steady_clock::now();
    best.items = d.Parsuj(text);
    const double cpu = ThreadCpuMs() - cpu0;
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - wall0;
    if (cpu < best.cpuMs) best.cpuMs = cpu;
    if (wall.count() < best.wallMs) best.wallMs = wall.count();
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
      {"dense small items (about 30 bytes each)",
       Repeat("<tr>[Nadpis:Novinka v programu:][Text:Ahoj \\[svete\\], dnes 15\\:30:]"
              "[Cislo:123456:]</tr>\r\n")},
      {"news items of about 200 bytes",
       Repeat("[Novinka:Nová verze programu je připravena ke stažení; opravuje odesílání "
              "přes bránu O2 a zrychluje načítání adresáře. Podrobnosti najdete na webu "
              "výrobce v sekci Novinky\\: verze 3.16:][Datum:20261215:]\r\n")},
      {"items that never end ([a: repeated)", Repeat("[a:")},
      {"brackets with one colon at the end", std::string(kSize, '[') + ":"},
      {"one item with a 10 MB value", "[Text:" + Repeat("abc [x: y] ") + ":]"},
  };
  std::printf(
      "tagged reply parse, %zu bytes, best of 5 (target 50 ms or less of processor time):\n",
      kSize);
  bool ok = true;
  for (const Shape& s : shapes) {
    const Figure f = Best(s.reply);
    std::printf("  %-40s %8.1f ms cpu %8.1f ms wall %8d items%s\n", s.label, f.cpuMs, f.wallMs,
                f.items, f.cpuMs <= 50.0 ? "" : "  OVER");
    ok = ok && f.cpuMs <= 50.0;
  }
  return ok ? 0 : 1;
}
