// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TNHttpClient.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "platform/TNFileSystem.h"
#include "platform/TNLibrary.h"

namespace {

// libcurl and the thirty libraries under it (TLS, LDAP, Kerberos, SSH …) are loaded with the
// first request, not at start: the window appears sooner and takes less memory.
struct CurlApi {
  bool ok = false;
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_version_info) version_info = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_set) url_set = nullptr;
  decltype(&curl_url_get) url_get = nullptr;
  decltype(&curl_url_cleanup) url_cleanup = nullptr;
  decltype(&curl_free) free = nullptr;

  // Fills every entry point and sets ok only when all fifteen symbols resolve and curl_global_init
  // succeeds. The && chain stops at the first missing symbol and leaves the later pointers null,
  // but with ok false no caller ever reaches them.
  void Load() {
    void* h = TNLibrary::Open("libcurl.so.4");
    if (h == nullptr) return;
    // f is taken by reference so TNLibrary::Symbol can store into the field of matching decltype
    // type; its result is what the && chain below tests.
    auto Get = [h](auto& f, const char* name) { return TNLibrary::Symbol(h, f, name); };
    ok = Get(global_init, "curl_global_init") && Get(version_info, "curl_version_info") &&
         Get(easy_init, "curl_easy_init") && Get(easy_cleanup, "curl_easy_cleanup") &&
         Get(easy_setopt, "curl_easy_setopt") && Get(easy_perform, "curl_easy_perform") &&
         Get(easy_getinfo, "curl_easy_getinfo") && Get(easy_strerror, "curl_easy_strerror") &&
         Get(slist_append, "curl_slist_append") && Get(slist_free_all, "curl_slist_free_all") &&
         Get(url, "curl_url") && Get(url_set, "curl_url_set") && Get(url_get, "curl_url_get") &&
         Get(url_cleanup, "curl_url_cleanup") && Get(free, "curl_free");
    // Global initialisation runs only after every symbol is known, and only once, because Load is
    // reached only through call_once in Curl().
    ok = ok && global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  }
};

// Null when libcurl is missing or unusable.
const CurlApi* Curl() {
  // call_once makes the first request load the library exactly once, even when several threads
  // start requests at the same moment. A failed load is not retried: every later call also gets
  // null.
  static CurlApi api;
  static std::once_flag once;
  std::call_once(once, [] { api.Load(); });
  return api.ok ? &api : nullptr;
}

// The system's certificates followed by the extra CA file: given as one bundle, curl trusts
// both. Read again only when the CA file changes. Empty when the CA file cannot be read.
std::string CaBundle(const CurlApi& curl, const std::string& caFile) {
  static std::mutex lock;
  static std::string cachedKey, cachedBundle;
  struct stat st {};
  // The stat happens before the lock is taken. A missing CA file gives an empty result, which
  // HTTPMethod turns into a failed request instead of quietly trusting only the system store.
  if (::stat(caFile.c_str(), &st) != 0) return {};
  // The cache key is the path, size and modification time to the nanosecond, for example
  // "/x/ca.pem\n2048\n100.250". Rewriting the file changes the key, so the bundle is read again.
  const std::string key = caFile + '\n' + std::to_string(st.st_size) + '\n' +
                          std::to_string(st.st_mtim.tv_sec) + '.' +
                          std::to_string(st.st_mtim.tv_nsec);
  std::lock_guard<std::mutex> g(lock);
  // An unreadable or empty extra file leaves bundle empty. That empty result is cached under the
  // key, so requests keep failing until the file changes.
  if (key != cachedKey) {
    std::string extra, bundle;
    if (TNFileSystem::ReadAll(caFile, extra) && !extra.empty()) {
      const curl_version_info_data* v = curl.version_info(CURLVERSION_NOW);
      // This fallback is used when libcurl reports no built-in CA file of its own.
      const char* system =
          (v != nullptr && v->cainfo != nullptr) ? v->cainfo : "/etc/ssl/certs/ca-certificates.crt";
      TNFileSystem::ReadAll(system, bundle);
      // Without this newline, the system file's last END line and the extra file's first BEGIN
      // line could share one line and break the PEM parsing.
      if (!bundle.empty() && bundle.back() != '\n') bundle += '\n';
      bundle += extra;
    }
    cachedKey = key;
    cachedBundle = std::move(bundle);
  }
  // A copy is returned so the caller owns the buffer that its CURL_BLOB_NOCOPY blob points at,
  // even if another thread rebuilds the cache meanwhile.
  return cachedBundle;
}
// These process-wide defaults are guarded by g_defaultsLock. Each client copies them in its
// constructor, so a later change does not reach clients that already exist.
std::mutex g_defaultsLock;
long g_connectMs = 15000;
long g_totalMs = 60000;
std::string g_caFile;

// This is the state shared between HTTPMethod and the three callbacks. A callback sets a flag and
// returns 0 to stop libcurl, and HTTPMethod reads the flags after easy_perform returns.
struct Exchange {
  std::string body;
  std::vector<std::string> headers;  // lines of the latest response block
  int status = 0;
  std::string statusText;
  bool outOfMemory = false;
  bool tooLarge = false;
  size_t maxBody = 0;
  const std::atomic<bool>* cancel = nullptr;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* x = static_cast<Exchange*>(user);
  size_t n = size * count;
  // The limit is tested without adding, so nothing can overflow. With maxBody 1000, a body of 900
  // bytes and n of 200, the check sees 900 > 800 and reports the reply as too large. Returning a
  // count other than n makes libcurl abort with a write error.
  if (n > x->maxBody || x->body.size() > x->maxBody - n) {
    x->tooLarge = true;
    return 0;
  }
  try {
    x->body.append(data, n);
  } catch (...) {
    x->outOfMemory = true;
    return 0;
  }
  return n;
}

std::string_view StripEol(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* x = static_cast<Exchange*>(user);
  size_t n = size * count;
  std::string_view line = StripEol(std::string_view(data, n));
  try {
    // Every status line starts a fresh block. After "100 Continue" followed by "200 OK", only the
    // 200 block's status and headers remain.
    if (line.substr(0, 5) == "HTTP/") {
      // A new response block (an interim 1xx answer came before): start over.
      x->headers.clear();
      x->status = 0;
      x->statusText.clear();
      size_t sp = line.find(' ');
      if (sp != std::string_view::npos) {
        std::string_view rest = line.substr(sp + 1);
        size_t i = 0;
        int code = 0;
        // At most three digits after the first space are read. "HTTP/1.1 404 Not Found" gives 404
        // and "Not Found", while "HTTP/2 200" gives 200 with empty text.
        while (i < rest.size() && i < 3 && std::isdigit(static_cast<unsigned char>(rest[i]))) {
          code = code * 10 + (rest[i] - '0');
          ++i;
        }
        x->status = code;
        if (i < rest.size() && rest[i] == ' ') x->statusText.assign(rest.substr(i + 1));
      }
    } else if (!line.empty()) {
      x->headers.emplace_back(line);
    }
  } catch (...) {
    x->outOfMemory = true;
    return 0;
  }
  return n;
}

// A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which CauseOf reports as
// interrupted by the user.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* x = static_cast<Exchange*>(user);
  return (x->cancel != nullptr && x->cancel->load()) ? 1 : 0;
}

// Header names compare without regard to case, so "content-type: x" also counts as a Content-Type
// header.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// What the user can act on, from libcurl's code and its message.
std::string CauseOf(CURLcode rc, std::string_view detail, const std::string& host) {
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT:
      return "server neodpověděl včas (vypršel časový limit)";
    case CURLE_PEER_FAILED_VERIFICATION:
      // libcurl gives one code for both an untrusted certificate and a name mismatch, so these
      // substrings of its message tell the two apart.
      if (Contains(detail, "subject name") || Contains(detail, "does not match") ||
          Contains(detail, "alternative certificate"))
        return "certifikát serveru nepatří jménu " + host + " (neshoda jména serveru)";
      return "certifikát serveru není důvěryhodný (" + std::string(detail) + ")";
    case CURLE_SSL_CACERT_BADFILE:
      return "soubor certifikačních autorit nelze přečíst";
    case CURLE_SSL_CONNECT_ERROR:
      return "zabezpečené spojení se nepodařilo navázat (" + std::string(detail) + ")";
    case CURLE_COULDNT_RESOLVE_HOST:
      return "server " + host + " nebyl nalezen";
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "proxy server nebyl nalezen";
    case CURLE_COULDNT_CONNECT:
      return "server " + host + " spojení nepřijal";
    case CURLE_ABORTED_BY_CALLBACK:
      return "přerušeno uživatelem";
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
      return "server ukončil spojení bez úplné odpovědi";
    default:
      return "chyba spojení (" + std::string(detail) + ")";
  }
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Accepts only digits, with spaces and tabs trimmed. Five digits at most keep v small before the
// range test: " 8080 " gives 8080, while "0", "70000" and "80a" are rejected.
bool ParsePort(const std::string& entered, long& port) {
  const std::string_view text = Trim(entered);
  if (text.empty() || text.size() > 5) return false;
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > 65535) return false;
  port = v;
  return true;
}

// Owns the header list until the function returns. A failed append keeps the old list so the
// destructor still frees it; curl_slist_free_all accepts null.
struct SlistGuard {
  const CurlApi& curl;
  curl_slist* list = nullptr;
  ~SlistGuard() { curl.slist_free_all(list); }
  bool Add(const std::string& line) {
    curl_slist* next = curl.slist_append(list, line.c_str());
    if (next == nullptr) return false;
    list = next;
    return true;
  }
};

// A cookie line (host, subdomains, path, secure, expiry, name, value) whose expiry has passed;
// 0 is a cookie of this session.
bool Expired(std::string_view line, long long now) {
  // Four tabs are skipped to reach the fifth field, the expiry. With
  // "h\tFALSE\t/\tFALSE\t100\tid\t1" and now 200, the cookie is expired. A line with fewer fields
  // counts as not expired and is kept, and the 2^40 cap stops the digits from overflowing.
  size_t at = 0;
  for (int field = 0; field < 4; ++field) {
    at = line.find('\t', at);
    if (at == std::string_view::npos) return false;
    ++at;
  }
  long long expiry = 0;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9' && expiry < (1LL << 40))
    expiry = expiry * 10 + (line[at++] - '0');
  return expiry != 0 && expiry <= now;
}

// The host name of an address (empty when it cannot be read).
std::string HostOf(const CurlApi& curl, const std::string& url) {
  CURLU* u = curl.url();
  if (u == nullptr) return {};
  std::string out;
  char* host = nullptr;
  if (curl.url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl.url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host != nullptr)
    out = host;
  curl.free(host);
  curl.url_cleanup(u);
  return out;
}

// h is initialised from curl, which is declared above it, so this order of members must stay.
struct EasyGuard {
  const CurlApi& curl;
  CURL* h = curl.easy_init();
  ~EasyGuard() {
    if (h != nullptr) curl.easy_cleanup(h);
  }
};

}  // namespace

// Timeouts and the CA file are copied under the lock, so a default set on another thread is seen
// whole.
TNHttpClient::TNHttpClient() {
  std::lock_guard<std::mutex> lock(g_defaultsLock);
  ConnectTimeoutMs = g_connectMs;
  TotalTimeoutMs = g_totalMs;
  CaFile = g_caFile;
}

TNHttpClient::~TNHttpClient() = default;

void TNHttpClient::Clear() {
  Headers.clear();
  Document.clear();
  MimeType = "text/html";
  ResultCode = 0;
  ResultString.clear();
}

void TNHttpClient::SetDefaultTimeouts(long connectMs, long totalMs) {
  std::lock_guard<std::mutex> lock(g_defaultsLock);
  g_connectMs = connectMs;
  g_totalMs = totalMs;
}

void TNHttpClient::SetDefaultCaFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_defaultsLock);
  g_caFile = path;
}

std::string TNHttpClient::DefaultCaFile() {
  std::lock_guard<std::mutex> lock(g_defaultsLock);
  return g_caFile;
}

std::string TNHttpClient::SystemProxy() {
  // The lower-case name is checked first, and an empty value counts as unset.
  for (const char* name : {"http_proxy", "HTTP_PROXY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

std::string TNHttpClient::ResolveUrl(const std::string& base, const std::string& reference) {
  const CurlApi* curl = Curl();
  if (curl == nullptr) return {};
  CURLU* u = curl->url();
  if (u == nullptr) return {};
  std::string out;
  if (curl->url_set(u, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
      curl->url_set(u, CURLUPART_URL, reference.c_str(), 0) == CURLUE_OK) {
    char* text = nullptr;
    if (curl->url_get(u, CURLUPART_URL, &text, 0) == CURLUE_OK && text != nullptr) out = text;
    curl->free(text);
  }
  curl->url_cleanup(u);
  return out;
}

// The views point into text, which must outlive the result. "a\r\n\r\nb" gives {"a", "b"}.
std::vector<std::string_view> TNHttpClient::SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = StripEol(text.substr(start, end - start));
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string TNHttpClient::StatusCause(int code) {
  return "server odpověděl stavem HTTP " + std::to_string(code) + " místo úspěšné odpovědi";
}

std::string TNHttpClient::Excerpt(std::string_view body, size_t maxBytes, bool* cut) {
  if (cut != nullptr) *cut = body.size() > maxBytes;
  if (body.size() <= maxBytes) return std::string(body);
  std::string_view part = body.substr(0, maxBytes);
  const size_t eol = part.rfind('\n');
  // The cut moves back to a line end only when that line end lies in the second half. With
  // maxBytes 200, a newline at 150 gives 150 bytes, while one at 40 keeps the hard cut at 200.
  if (eol != std::string_view::npos && eol >= maxBytes / 2) part = part.substr(0, eol);
  while (!part.empty() && (part.back() == '\r' || part.back() == '\n')) part.remove_suffix(1);
  return std::string(part);
}

std::string TNHttpClient::Scheme(std::string_view url) {
  const size_t colon = url.find("://");
  if (colon == std::string_view::npos) return {};
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

std::vector<std::string> TNHttpClient::CookiePairs(std::string_view cookies) {
  std::vector<std::string> out;
  for (std::string_view line : SplitLines(cookies)) {
    size_t tabs = 0;
    size_t at = 0;
    // For an engine line, this skips the five fields before the name. The remaining "name\tvalue"
    // becomes "name=value".
    while (tabs < 5 && (at = line.find('\t', at)) != std::string_view::npos) {
      ++tabs;
      ++at;
    }
    if (tabs == 5) {
      std::string_view rest = line.substr(at);
      const size_t tab = rest.find('\t');
      if (tab == std::string_view::npos) continue;
      out.push_back(std::string(rest.substr(0, tab)) + "=" + std::string(rest.substr(tab + 1)));
    } else if (line.find('\t') == std::string_view::npos) {
      out.emplace_back(Trim(line));
    }
  }
  return out;
}

bool TNHttpClient::HTTPMethod(const std::string& methodName, const std::string& url) {
  ResultCode = 0;
  ResultString.clear();
  Cause.clear();
  // Failure also empties Headers and Document, so the request's inputs are gone afterwards.
  // Cookies and the settings are left as they were.
  auto fail = [this](const std::string& why, std::string cause = {}) {
    ResultCode = 0;
    ResultString = why;
    Cause = cause.empty() ? "chyba spojení (" + why + ")" : std::move(cause);
    Headers.clear();
    Document.clear();
    return false;
  };

  const CurlApi* curl = Curl();
  if (curl == nullptr) return fail("libcurl (libcurl.so.4) could not be loaded");
  EasyGuard easy{*curl};
  if (easy.h == nullptr) return fail("cannot create an HTTP handle");
  CURL* h = easy.h;

  std::string method = methodName;
  std::transform(method.begin(), method.end(), method.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // The method is upper-cased first, so "post" is sent as POST, and an empty name means GET.
  if (method.empty()) method = "GET";
  const bool sendsBody = method != "GET" && method != "HEAD";

  // These live outside the try block and past easy_perform, because the handle keeps pointers to
  // them: the error buffer, the callback data and the header list.
  Exchange x;
  x.cancel = Cancel;
  x.maxBody = MaxBody;
  char errorText[CURL_ERROR_SIZE] = {0};
  SlistGuard headerList{*curl};
  std::string requestBody;

  try {
    // Only the web's schemes: a redirect target from a page must not read local files.
    curl->easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(h, CURLOPT_URL, url.c_str());
    // Without signals, libcurl can time out safely on threads other than the main one.
    curl->easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Redirects come back as 3xx answers with their Location header, for the caller to judge.
    curl->easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl->easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl->easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
    curl->easy_setopt(h, CURLOPT_TIMEOUT_MS, TotalTimeoutMs);
    curl->easy_setopt(h, CURLOPT_HTTP_VERSION,
                      Protocol == "1.0" ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl->easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // The NOCOPY blob points into caBundle, which stays in scope until easy_perform is done.
    std::string caBundle;
    if (!CaFile.empty()) {
      caBundle = CaBundle(*curl, CaFile);
      if (caBundle.empty())
        return fail("the CA file \"" + CaFile + "\" could not be read",
                    "soubor certifikačních autorit \"" + CaFile + "\" nelze přečíst");
      curl_blob blob{caBundle.data(), caBundle.size(), CURL_BLOB_NOCOPY};
      curl->easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (!UserAgent.empty()) curl->easy_setopt(h, CURLOPT_USERAGENT, UserAgent.c_str());

    // The proxy is ours alone: without a host, environment proxies must not apply either.
    if (ProxyHost.empty()) {
      curl->easy_setopt(h, CURLOPT_PROXY, "");
    } else {
      long port = 0;
      if (!ParsePort(ProxyPort, port)) return fail("invalid proxy port \"" + ProxyPort + "\"");
      const std::string host(Trim(ProxyHost));
      curl->easy_setopt(h, CURLOPT_PROXY, host.c_str());
      curl->easy_setopt(h, CURLOPT_PROXYPORT, port);
      curl->easy_setopt(h, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
      // An empty NOPROXY list keeps no_proxy from the environment from sending any host past the
      // configured proxy.
      curl->easy_setopt(h, CURLOPT_NOPROXY, "");
      // Without this, the proxy's CONNECT reply headers would reach OnHeader along with the
      // server's.
      curl->easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
      if (!ProxyUser.empty()) {
        curl->easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl->easy_setopt(h, CURLOPT_PROXYUSERNAME, ProxyUser.c_str());
        curl->easy_setopt(h, CURLOPT_PROXYPASSWORD, ProxyPass.c_str());
      }
    }

    bool hasContentType = false;
    if (!headerList.Add(KeepAlive ? "Connection: keep-alive" : "Connection: close"))
      return fail("out of memory");
    for (std::string_view line : SplitLines(Headers)) {
      size_t colon = line.find(':');
      if (StartsWithNoCase(line, "Content-Type:")) hasContentType = true;
      std::string entry(line);
      // curl drops a header given as "Name:" alone; "Name;" sends it with an empty value.
      if (colon != std::string_view::npos && Trim(line.substr(colon + 1)).empty())
        entry = std::string(line.substr(0, colon)) + ";";
      if (!headerList.Add(entry)) return fail("out of memory");
    }
    // MimeType is added only for a method with a body and only when the caller's headers give no
    // Content-Type of their own.
    if (sendsBody && !hasContentType && !headerList.Add("Content-Type: " + MimeType))
      return fail("out of memory");
    // "Expect:" with no value stops libcurl from adding "Expect: 100-continue" and waiting for
    // that interim answer before sending a body.
    if (!headerList.Add("Expect:")) return fail("out of memory");
    curl->easy_setopt(h, CURLOPT_HTTPHEADER, headerList.list);

    // The cookie engine decides which cookies go to which host. A bare "name=value" line has
    // no host yet: it belongs to this request's.
    curl->easy_setopt(h, CURLOPT_COOKIEFILE, "");
    const std::string host = HostOf(*curl, url);
    for (std::string_view line : SplitLines(Cookies)) {
      std::string entry;
      if (line.find('\t') != std::string_view::npos) {
        entry.assign(line);
      } else {
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos || host.empty()) continue;
        // A bare pair becomes a session cookie for this host alone, on path "/" and not secure.
        // For host "h", "sid = 7" becomes "h\tFALSE\t/\tFALSE\t0\tsid\t7". Without a readable host
        // the pair is skipped.
        entry = host + "\tFALSE\t/\tFALSE\t0\t" + std::string(Trim(line.substr(0, eq))) + "\t" +
                std::string(Trim(line.substr(eq + 1)));
      }
      curl->easy_setopt(h, CURLOPT_COOKIELIST, entry.c_str());
    }

    if (method == "GET") {
      curl->easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
      curl->easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else {
      // libcurl does not copy POSTFIELDS, so the body is kept in requestBody for the whole
      // transfer.
      requestBody = Document;
      curl->easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                        static_cast<curl_off_t>(requestBody.size()));
      curl->easy_setopt(h, CURLOPT_POSTFIELDS, requestBody.data());
      // CUSTOMREQUEST only renames the verb, so PUT, DELETE and the like still send the POSTFIELDS
      // body.
      if (method != "POST") curl->easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    curl->easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl->easy_setopt(h, CURLOPT_WRITEDATA, &x);
    curl->easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl->easy_setopt(h, CURLOPT_HEADERDATA, &x);
    if (Cancel != nullptr) {
      // Progress reports are off by default; this turns them on so the cancel flag is polled
      // during the transfer.
      curl->easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
      curl->easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
      curl->easy_setopt(h, CURLOPT_XFERINFODATA, &x);
    }

    CURLcode rc = curl->easy_perform(h);
    // The flags are checked before rc. A callback abort shows up as a plain write error in rc, and
    // the flags hold the real reason.
    if (x.outOfMemory) return fail("out of memory");
    if (x.tooLarge) {
      return fail("the reply is larger than " + std::to_string(MaxBody) + " bytes",
                  "odpověď serveru je větší než " + std::to_string(MaxBody) + " bajtů");
    }
    if (rc != CURLE_OK) {
      std::string why = curl->easy_strerror(rc);
      if (errorText[0] != '\0') why += std::string(": ") + errorText;
      return fail(why, CauseOf(rc, errorText[0] != '\0' ? errorText : curl->easy_strerror(rc),
                               HostOf(*curl, url)));
    }
    // No status line was parsed, so libcurl's own record of the response code is used instead.
    if (x.status == 0) {
      long code = 0;
      curl->easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
      x.status = static_cast<int>(code);
    }

    std::string headersOut;
    for (const std::string& line : x.headers) {
      headersOut += line;
      headersOut += "\r\n";
    }
    curl_slist* known = nullptr;
    std::string cookiesOut;
    // The engine lists every cookie it knows, both those fed in above and those the answer set.
    // The output therefore gives bare input lines back in full engine form.
    if (curl->easy_getinfo(h, CURLINFO_COOKIELIST, &known) == CURLE_OK) {
      const long long now = static_cast<long long>(std::time(nullptr));
      for (curl_slist* c = known; c != nullptr; c = c->next) {
        // A cookie the answer expired is still listed (until the engine's next clean-up).
        if (Expired(c->data, now)) continue;
        cookiesOut += c->data;
        cookiesOut += "\r\n";
      }
      curl->slist_free_all(known);
    }
    // Cookies, Headers and Document are replaced only here, after a complete answer; a failed
    // exchange never reaches this point.
    Cookies = std::move(cookiesOut);
    Headers = std::move(headersOut);
    Document = std::move(x.body);
    ResultCode = x.status;
    ResultString = std::move(x.statusText);
    return true;
  } catch (...) {
    return fail("out of memory");
  }
}
