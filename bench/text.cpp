// SPDX-License-Identifier: GPL-3.0-or-later
// Searching and cleaning a web page of 1 MiB: TNString against std::string on the same bytes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "core/TNString.h"

namespace {

// One untimed warm-up call, then repeats until at least minRuns calls and 200 ms have passed, and
// returns the mean milliseconds per call. A 0.5 ms op runs 400 times; a 300 ms op runs 5 times and
// returns 1500 / 5.
template <typename F>
double MsPerOp(F&& op, int minRuns = 5) {
  using Clock = std::chrono::steady_clock;
  // Warm up once, then run until at least 200 ms have passed.
  op();
  int runs = 0;
  const auto begin = Clock::now();
  double elapsed = 0;
  do {
    op();
    ++runs;
    elapsed = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
  } while (runs < minRuns || elapsed < 200.0);
  return elapsed / runs;
}

// The fixed seed makes the page reproducible. Pieces are appended until the size is reached, then
// the page is cut to exactly size, so the last piece may end mid-tag.
std::string MakePage(size_t size, unsigned seed) {
  // Markup-like text: tags, words, Czech letters, no zero bytes.
  static const char* const kWords[] = {"<div class=\"row\">",
                                       "</div>",
                                       "<td>",
                                       "</td>",
                                       "ahoj",
                                       "zpr\xE1va",
                                       "\x9Elu\x9Do\x75\xE8k\xFD",
                                       "k\xF9\xF2",
                                       " ",
                                       "\r\n",
                                       "<a href=\"/x?y=1\">",
                                       "</a>",
                                       "Odeslat",
                                       "12345",
                                       "&",
                                       ";"};
  std::mt19937 rng(seed);
  std::uniform_int_distribution<size_t> pick(0, sizeof kWords / sizeof kWords[0] - 1);
  std::string page;
  page.reserve(size + 64);
  while (page.size() < size) page += kWords[pick(rng)];
  page.resize(size);
  return page;
}

}  // namespace

int main() {
  const size_t kPage = 1 << 20;
  // Each result is added here and main's return value depends on it, so the timed calls cannot be
  // dropped as unused.
  long sink = 0;
  double worst = 0;  // the slowest of the timed text operations

  // 1. A 40-byte marker near the end of the page.
  {
    const std::string marker = "<input type=\"hidden\" name=\"marker_0042\"";  // 40 bytes
    std::string page = MakePage(kPage, 1);
    // An equal-length replacement keeps the page at 1 MiB. The marker ends 960 bytes before the
    // end, so a search scans almost the whole page.
    page.replace(kPage - 1000, marker.size(), marker);
    TNString text(page.data(), static_cast<int32_t>(page.size()));
    const double ours = MsPerOp([&] { sink += text.Find(marker.c_str()); });
    const double ci = MsPerOp([&] { sink += text.Find(marker.c_str(), 0, false, false); });
    // The std::string figure is printed for comparison only and does not count toward worst.
    const double std_ = MsPerOp([&] { sink += static_cast<long>(page.find(marker)); });
    std::printf("Find 40-byte marker in 1 MiB:            %8.3f ms/op  (ignoring case %.3f ms)\n",
                ours, ci);
    std::printf("  std::string::find, same page:          %8.3f ms/op\n", std_);
    worst = std::max({worst, ours, ci});
  }

  // 2. Decoding 50,000 entities and removing diacritics over 1 MiB.
  {
    static const char* const kEntities[] = {"&nbsp;", "&amp;", "&lt;",    "&gt;",
                                            "&quot;", "&br;",  "&AMP;lt;"};
    std::string page = MakePage(kPage, 2);
    // The gap is 1048576 / 50000 = 20 bytes. The longest entity is 8 bytes, so entities written at
    // slot starts never overlap; the last one starts at 999,980.
    const size_t gap = kPage / 50000;
    for (size_t i = 0; i < 50000; ++i) {
      const char* e = kEntities[i % 7];
      page.replace(i * gap, std::char_traits<char>::length(e), e);
    }
    page.resize(kPage);
    TNString text;
    const double ours = MsPerOp([&] {
      // The same page is reassigned each call because decoding changes text in place. Without it,
      // later runs would work on already decoded text.
      text.AssignBytes(page.data(), static_cast<int32_t>(page.size()));
      text.DecodeEntities();
      text.RemoveDiacritics();
      sink += text.Length();
    });
    const double decode = MsPerOp([&] {
      text.AssignBytes(page.data(), static_cast<int32_t>(page.size()));
      text.DecodeEntities();
      sink += text.Length();
    });
    // Copying is timed alone so the printed decoding figure is decode - copy. RemoveDiacritics has
    // no separate figure.
    const double copy = MsPerOp([&] {
      text.AssignBytes(page.data(), static_cast<int32_t>(page.size()));
      sink += text.Length();
    });
    std::string work;
    const double std_ = MsPerOp([&] {
      work = page;
      // The page starts with "&nbsp;" at offset 0, so this find returns at once and the figure is
      // mostly the copy.
      sink += static_cast<long>(work.find("&nbsp;"));
    });
    std::printf(
        "DecodeEntities+RemoveDiacritics, 1 MiB:  %8.3f ms/op  (copying the page in "
        "%.3f ms, decoding %.3f ms)\n",
        ours, copy, decode - copy);
    std::printf("  std::string copy + find, same page:    %8.3f ms/op\n", std_);
    worst = std::max(worst, ours);
  }
  // Only TNString timings feed worst.
  std::printf("target: 5 ms or less each -> %s\n", worst <= 5.0 ? "met" : "MISSED");
  // Returns 1 only if the sum happens to equal 42.
  return sink == 42 ? 1 : 0;
}
