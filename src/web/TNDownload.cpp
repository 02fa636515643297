// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/TNDownload.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <random>

#include "core/TNText.h"
#include "platform/TNFileSystem.h"
#include "platform/TNHttpClient.h"
#include "platform/TNPicture.h"
#include "platform/TNUserFolders.h"
#include "web/TNProxy.h"
#include "web/TNWeb.h"

namespace {

// Default for UserAgent; it is set in the constructor and sent with every request.
constexpr const char* kUserAgent =
    "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)";
// A longer Referer is left out of the request headers.
constexpr int32_t kMaxReferer = 512;

// One generator for the process, seeded once: names made in the same second still differ.
uint32_t NahodneCislo() {
  // The mutex guards the shared generator, since downloads may call this from several threads.
  static std::mutex lock;
  static std::mt19937 generator{std::random_device{}()};
  std::lock_guard<std::mutex> guard(lock);
  // The remainder lies in 0 to 65534, which fits the five-digit "%05u" field used for file names.
  return generator() % 65535u;
}

// The extension becomes part of a file name: only a short run of letters, digits, '_' and '-'
// may go there, so an address cannot lead the file elsewhere.
std::string BezpecnaPripona(const TNString& pripona) {
  // Examples: "php" is kept; "2/page" becomes "htm" because of '/'; an empty or longer-than-16
  // extension also becomes "htm".
  std::string out = pripona.Str();
  if (out.empty() || out.size() > 16) return "htm";
  for (char c : out) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return "htm";
  }
  return out;
}

// Plain ASCII case-insensitive search from the start. A pattern longer than the text gives npos,
// and an empty pattern matches at 0.
size_t FindNoCase(const std::string& text, const char* pattern) {
  const size_t n = std::char_traits<char>::length(pattern);
  for (size_t i = 0; i + n <= text.size(); ++i) {
    size_t k = 0;
    while (k < n && std::tolower(static_cast<unsigned char>(text[i + k])) ==
                        std::tolower(static_cast<unsigned char>(pattern[k])))
      ++k;
    if (k == n) return i;
  }
  return std::string::npos;
}

std::string Mala(std::string_view text) {
  // Byte-wise lower case; bytes outside ASCII are left as they are.
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The charset of the last Content-Type line among the headers, in lower case; empty when none
// is declared.
std::string Znakova(const std::string& hlavicky) {
  std::string charset;
  for (std::string_view line : TNHttpClient::SplitLines(hlavicky)) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || Mala(line.substr(0, colon)) != "content-type") continue;
    const std::string value = Mala(line.substr(colon + 1));
    // The result is cleared for every Content-Type line, so a later line without a charset leaves
    // it empty.
    charset.clear();
    const size_t at = value.find("charset=");
    if (at == std::string::npos) continue;
    size_t start = at + 8;
    size_t end = value.find_first_of("; \t", start);
    if (end == std::string::npos) end = value.size();
    // Example: the header value `text/html; charset="utf-8"` starts at the quote, and the value
    // runs up to the closing quote, giving "utf-8".
    if (start < end && (value[start] == '"' || value[start] == '\'')) {
      const char quote = value[start++];
      const size_t close = value.find(quote, start);
      end = close == std::string::npos ? value.size() : close;
    }
    charset = value.substr(start, end - start);
  }
  return charset;
}

}  // namespace

std::string TNDownload::NaCp1250(const std::string& telo, const std::string& hlavicky) {
  const std::string charset = Znakova(hlavicky);
  // A UTF-8 body has its byte-order mark dropped and is converted.
  if (charset == "utf-8" || charset == "utf8") {
    std::string_view bytes(telo);
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);  // the byte-order mark
    return TNText::Utf8ToCp1250(bytes);
  }
  // The Latin-2 names are converted to CP1250. Any other charset, or none, returns the body
  // unchanged.
  if (charset == "iso-8859-2" || charset == "iso8859-2" || charset == "iso_8859-2" ||
      charset == "latin2" || charset == "l2")
    return TNText::Latin2ToCp1250(telo);
  return telo;
}

// Defaults: the MSIE user agent and the "htm" extension, kept until an address gives another.
TNDownload::TNDownload(const TNSetup* nastaveni, std::string slozkaTemp)
    : UserAgent(kUserAgent),
      Pripona("htm"),
      nastaveni_(nastaveni),
      slozkaTemp_(std::move(slozkaTemp)) {}

bool TNDownload::Pozadavek(const char* metoda, const TNString& url, bool ulozit) {
  // A null method means GET. This path saves without the ".php" suffix, unlike Ziskej and
  // PosliFormular.
  return Krok(metoda != nullptr ? metoda : "GET", url.Str(), nullptr, ulozit, false);
}

bool TNDownload::Ziskej(const TNString& url, bool ulozit) {
  return Krok("GET", url.Str(), nullptr, ulozit, true);
}

bool TNDownload::PosliFormular(const TNString& url, const TNString& data, bool ulozit) {
  // The body is copied into a local that lives through the whole Krok call, which takes it by
  // pointer.
  const std::string body = data.Str();
  return Krok("POST", url.Str(), &body, ulozit, true);
}

// Copies cookies and referer so this object continues another's session. Null gives false; itself
// gives true and changes nothing.
bool TNDownload::PrevezmiRelaci(const TNDownload* other) {
  if (other == nullptr) return false;
  if (other == this) return true;
  Cookies.AssignFrom(other->Cookies);
  Referer.AssignFrom(other->Referer);
  return true;
}

void TNDownload::RozeberUrl(const std::string& url) {
  const size_t scheme = url.find("http://");
  if (scheme == std::string::npos) return;
  const size_t start = scheme + 7;
  size_t end = url.find('/', start);
  if (end == std::string::npos) end = url.find('?', start);
  if (end == std::string::npos) end = url.size();
  Host.AssignBytes(url.data() + start, static_cast<int32_t>(end - start));

  size_t query = url.find('?', end);
  if (query == std::string::npos) query = url.size();
  const std::string rest = url.substr(end, query - end);
  const size_t dot = rest.rfind('.');
  // With no dot in the path, the previous extension is kept. A dot in a folder name, as in
  // "/v1.2/page", yields "2/page", which BezpecnaPripona later turns into "htm".
  if (dot != std::string::npos) {
    const std::string ext = rest.substr(dot + 1);
    Pripona.AssignBytes(ext.data(), static_cast<int32_t>(ext.size()));
  }
}

bool TNDownload::UlozTelo(const std::string& telo, bool php) {
  // Soubor is cleared first, so after a failure it never names an older file.
  Soubor.Clear();
  // Saved pages and pictures stay where nobody else can read or replace them.
  std::string folder = slozkaTemp_.empty() ? TNUserFolders::PrivateTemp() : slozkaTemp_;
  if (folder.empty()) return false;
  if (folder.back() != '/') folder += '/';
  const std::string ext = BezpecnaPripona(Pripona);
  std::string name;
  // Names look like "<seconds>-<five digits>.<ext>", with ".php" added when php is true. Up to 32
  // random names are tried.
  for (int attempt = 0; attempt < 32; ++attempt) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%u-%05u.", static_cast<unsigned>(std::time(nullptr)),
                  NahodneCislo());
    name = folder + buf + ext + (php ? ".php" : "");
    if (!TNFileSystem::CanRead(name)) break;  // never overwrite an earlier step's file
  }
  // Soubor holds the chosen name even if the write below fails; the write's result is returned.
  Soubor.AssignBytes(name.data(), static_cast<int32_t>(name.size()));
  return TNFileSystem::WriteAtomic(name, telo);
}

bool TNDownload::Krok(const std::string& metoda, std::string url, const std::string* data,
                      bool ulozit, bool php) {
  // Each pass is one request. A redirect continues the loop with the new address, and every other
  // outcome returns.
  for (int presmerovani = 0;; ++presmerovani) {
    TNHttpClient client;
    client.Clear();
    // The proxy comes from the settings when any were given, otherwise the default is used.
    TNWeb::NastavKlienta(client, nastaveni_ ? TNProxy::FromSettings(*nastaveni_) : TNProxy());
    client.Cancel = Preruseni;
    client.MaxBody = NejvetsiOdpoved;

    // Parsed on every hop, so Host ends as the host of the last address asked.
    RozeberUrl(url);

    client.KeepAlive = KeepAlive;
    client.UserAgent = UserAgent.Str();
    client.Headers =
        "Accept: text/html, application/xhtml+xml, */*\r\n"
        "Accept-Language: cs-CZ,cs;q=0.9,en;q=0.8\r\n";
    if (Referer.Length() <= kMaxReferer) client.Headers += "Referer: " + Referer.Str() + "\r\n";
    client.Cookies = Cookies.Str();
    client.Protocol = "1.1";
    if (data != nullptr) {
      client.MimeType = "application/x-www-form-urlencoded";
      client.Document = *data;
    }

    // Results are reset before each hop, so they always describe the latest request.
    KodVysledku = 0;
    TextVysledku.Clear();
    Pricina.clear();
    // A failed transfer keeps the client's code, text and cause and stops redirecting.
    if (!client.HTTPMethod(metoda, url)) {
      KodVysledku = client.ResultCode;
      TextVysledku = TNString(client.ResultString.c_str());
      Pricina = client.Cause;
      return false;
    }

    KodVysledku = client.ResultCode;
    // Cookies the server set are kept and sent on the next hop or the next call.
    Cookies.AssignBytes(client.Cookies.data(), static_cast<int32_t>(client.Cookies.size()));
    HlavickyOdpovedi.AssignBytes(client.Headers.data(),
                                 static_cast<int32_t>(client.Headers.size()));

    // A 3xx status without a Location header falls through and fails as a non-2xx answer.
    if (KodVysledku >= 300 && KodVysledku <= 307) {
      const size_t at = FindNoCase(client.Headers, "Location: ");
      if (at != std::string::npos) {
        const size_t start = at + 10;
        size_t end = client.Headers.find('\n', start);
        if (end == std::string::npos) end = client.Headers.size();
        std::string cil = client.Headers.substr(start, end - start);
        if (!cil.empty() && cil.back() == '\r') cil.pop_back();
        // The limit is checked only once a target is known. After kMaxPresmerovani followed hops,
        // a further redirect fails.
        if (presmerovani >= kMaxPresmerovani) {
          TextVysledku = "Too many redirects";
          Pricina = "server přesměrovává dokola (více než " + std::to_string(kMaxPresmerovani) +
                    " přesměrování)";
          return false;
        }
        // An absolute target is used as it is; any other continues where this request was
        // made (the scheme and host of this address).
        if (cil.find("://") == std::string::npos || cil.rfind('/', 0) == 0) {
          std::string resolved = TNHttpClient::ResolveUrl(url, cil);
          if (!resolved.empty()) cil = std::move(resolved);
        }
        // What was asked over a protected connection never goes on in the clear.
        if (TNHttpClient::Scheme(url) == "https" && TNHttpClient::Scheme(cil) != "https") {
          TextVysledku = "Redirect from https to an insecure address refused";
          Pricina =
              "server přesměroval zabezpečené spojení na nezabezpečenou adresu; "
              "přesměrování nebylo provedeno";
          return false;
        }
        url = std::move(cil);
        continue;  // same method, same body, same save flag
      }
    }

    TextVysledku = TNString(client.ResultString.c_str());
    // The body is converted even for error statuses, so the server's error page stays readable.
    Dokument = TNString(NaCp1250(client.Document, client.Headers).c_str());
    if (KodVysledku < 200 || KodVysledku > 299) {
      Pricina = TNHttpClient::StatusCause(KodVysledku);
      return false;
    }
    // Only the host, not the full address, becomes the next Referer, and only after success.
    Referer.AssignFrom(Host);
    // The raw body, not the CP1250 text, is saved. Whether the save worked shows only in Soubor.
    if (ulozit) UlozTelo(client.Document, php);
    return true;
  }
}

bool TNDownload::ObrazekNaBitmapu(const std::string& zdroj, const std::string& cil) {
  std::string bytes;
  if (!TNFileSystem::ReadAll(zdroj, bytes)) return false;
  std::string bmp;
  if (!TNPicture::ToBmp24(bytes, bmp)) return false;
  // The source is removed once the conversion has succeeded, before the bitmap is written.
  TNFileSystem::Remove(zdroj);
  // The new bitmap replaces the old one in one step.
  return TNFileSystem::WriteAtomic(cil, bmp);
}
