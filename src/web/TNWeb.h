// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One request to the home server, made on the calling thread: the body comes back as text and,
// when asked, parsed into tagged reply items. Also the proxy settings every request applies,
// the two operations of the proxy page, and the query encoding of every request builder.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/TNString.h"
#include "web/TNProxy.h"
#include "web/TNWebData.h"

class TNHttpClient;
class TNSetup;

class TNWeb {
 public:
  TNWeb();
  ~TNWeb();
  TNWeb(const TNWeb&) = delete;
  TNWeb& operator=(const TNWeb&) = delete;

  // 1 done, -1 the request did not complete or the answer was not 2xx (Pricina says why),
  // -2 an exception occurred.
  int32_t Posli(const TNString& url, const char* metoda, bool parsovat, bool ulozitCookies,
                bool ulozitHlavicky, bool poslatHlavicky);

  // One GET through a fresh TNWeb with the proxy of the settings `nastaveni`; returns the body
  // ("OK" for an empty one, empty after a failure). When parsing is asked and data is given,
  // the parsed items are copied into it; a failed request leaves data untouched. A raised
  // preruseni ends the request at once (as a failed one).
  static TNString HttpSend(const TNSetup& nastaveni, const TNString& url, bool kurzor,
                           TNWebData* data, bool parsovat,
                           const std::atomic<bool>* preruseni = nullptr);
  // Where the busy cursor is shown and hidden (the window installs it; none by default).
  static void NastavKurzor(std::function<void(bool)> kurzor);

  // Space to "+", A-Z a-z 0-9 kept, every other byte "%XX" (upper-case hex).
  static TNString ZakodujUrl(const TNString& text);

  // Proxy detection from http_proxy / HTTP_PROXY: 1 found (host and port filled), 0 none,
  // -1 unreadable; the user is told through the message sink either way.
  static int32_t ZjistitProxy(TNString& host, TNString& port);
  // Connection test through a proxy (none when it is not used): 1 "[ServerCheck:1:]" came
  // back, 0 another body, -1 no connection, -2 an exception; the user is told through the
  // message sink.
  static int32_t OveritProxy(const TNProxy& proxy);
  // The same test without telling anyone and without the cursor, for a caller that runs it
  // off the main thread; a raised preruseni ends it at once (-1). OznamOvereniProxy then tells
  // the outcome through the message sink.
  static int32_t ZkusProxy(const TNProxy& proxy, const std::atomic<bool>* preruseni = nullptr);
  static void OznamOvereniProxy(int32_t vysledek);
  // The text (and caption) that tells the outcome of a connection test.
  static const char* TextOvereniProxy(int32_t vysledek, const char** caption = nullptr);

  // Applies a proxy (its host and port only when it is used, its login only when it
  // authenticates too) and the deployment's CA file to a client.
  static void NastavKlienta(TNHttpClient& client, const TNProxy& proxy);

  static constexpr const char* kUserAgent =
      "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727)";

  TNString Vysledek;
  TNString Cookies;
  TNString Hlavicky;
  std::unique_ptr<TNWebData> Odpoved;
  TNProxy Proxy;  // none by default
  // Set from another thread to end the running request.
  const std::atomic<bool>* Preruseni = nullptr;
  // The home server's tagged texts (an update chunk of 250,000 bytes escaped among them) stay
  // well below this; a larger answer fails.
  static constexpr size_t kNejvetsiOdpoved = 2u << 20;
  size_t NejvetsiOdpoved = kNejvetsiOdpoved;
  std::string Pricina;  // why the last request failed, for the user (UTF-8)
};
