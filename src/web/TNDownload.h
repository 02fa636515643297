// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One kind of browsing step against a portal, driven the way a browser would: the page, its
// headers and the cookies after the step are kept here, and a flow hands its cookies and
// referrer from one step's object to the next. Every request has a client of its own; the
// proxy settings apply to each.
#include <atomic>
#include <cstdint>
#include <string>

#include "core/TNString.h"

class TNSetup;
class TNHttpClient;

class TNDownload {
 public:
  // `nastaveni` supplies the proxy settings at each request (none: no proxy); `slozkaTemp` is
  // where saved bodies go (ending with '/'; empty: the program's private temporary folder).
  explicit TNDownload(const TNSetup* nastaveni = nullptr, std::string slozkaTemp = {});

  // One request with any method; true when a 2xx answer came. Any other status fails (the
  // answer is still kept in Dokument, KodVysledku and TextVysledku). Redirects 300-307 are
  // followed, at most kMaxPresmerovani of them; a longer chain fails, and so does a redirect
  // from https to plain http. After a failure Pricina says why, for the user.
  bool Pozadavek(const char* metoda, const TNString& url, bool ulozit);
  bool Ziskej(const TNString& url, bool ulozit);
  bool PosliFormular(const TNString& url, const TNString& data, bool ulozit);
  // Continues the other's browsing: copies its cookies and referrer. False when absent.
  bool PrevezmiRelaci(const TNDownload* other);
  // Loads a picture, deletes it, and saves it as a 24-bit bitmap at `cil` (replacing it).
  // False when the source does not exist or is no picture, or the bitmap cannot be written.
  static bool ObrazekNaBitmapu(const std::string& zdroj, const std::string& cil);

  // The body as the program's Windows-1250 text: read in the charset that the Content-Type of
  // `hlavicky` declares (UTF-8, ISO-8859-2); Windows-1250, an unknown charset or none keep the
  // bytes as they are. What Windows-1250 cannot hold becomes '?'.
  static std::string NaCp1250(const std::string& telo, const std::string& hlavicky);

  static constexpr int kMaxPresmerovani = 10;
  // Pages and pictures are a few hundred kilobytes; a larger answer fails.
  static constexpr size_t kNejvetsiOdpoved = 4u << 20;

  bool KeepAlive = true;
  TNString UserAgent;
  TNString Referer;
  TNString Host;
  TNString Cookies;
  TNString HlavickyOdpovedi;
  TNString Dokument;  // the body up to its first NUL byte, in Windows-1250 (NaCp1250)
  TNString Soubor;    // the file the body was saved to
  TNString Pripona;
  int32_t KodVysledku = 0;
  TNString TextVysledku;
  // Set from another thread to end the running request (the user cancelled the send).
  const std::atomic<bool>* Preruseni = nullptr;
  size_t NejvetsiOdpoved = kNejvetsiOdpoved;
  std::string Pricina;  // UTF-8, empty after success

 private:
  bool Krok(const std::string& metoda, std::string url, const std::string* data, bool ulozit,
            bool php);
  void RozeberUrl(const std::string& url);
  // "<temp>%u-%05u.<Pripona>" (seconds, random number), ".php" added for Ziskej and
  // PosliFormular.
  bool UlozTelo(const std::string& telo, bool php);

  const TNSetup* nastaveni_;
  std::string slozkaTemp_;
  bool formular_ = false;
};
