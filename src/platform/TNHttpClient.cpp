#include "platform/TNHttpClient.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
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

  void Load() {
    void* h = TNLibrary::Open("libcurl.so.4");
    if (h == nullptr) return;
    auto Get = [h](auto& f, const char* name) { return TNLibrary::Symbol(h, f, name); };
    ok = Get(global_init, "curl_global_init") && Get(version_info, "curl_version_info") &&
         Get(easy_init, "curl_easy_init") && Get(easy_cleanup, "curl_easy_cleanup") &&
         Get(easy_setopt, "curl_easy_setopt") && Get(easy_perform, "curl_easy_perform") &&
         Get(easy_getinfo, "curl_easy_getinfo") && Get(easy_strerror, "curl_easy_strerror") &&
         Get(slist_append, "curl_slist_append") &&
         Get(slist_free_all, "curl_slist_free_all") && Get(url, "curl_url") &&
         Get(url_set, "curl_url_set") && Get(url_get, "curl_url_get") &&
         Get(url_cleanup, "curl_url_cleanup") && Get(free, "curl_free");
    ok = ok && global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  }
};

// Null when libcurl is missing or unusable.
const CurlApi* Curl() {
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
  if (::stat(caFile.c_str(), &st) != 0) return {};
  const std::string key = caFile + '\n' + std::to_string(st.st_size) + '\n' +
                          std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec);
  std::lock_guard<std::mutex> g(lock);
  if (key != cachedKey) {
    std::string extra, bundle;
    if (TNFileSystem::ReadAll(caFile, extra) && !extra.empty()) {
      const curl_version_info_data* v = curl.version_info(CURLVERSION_NOW);
      const char* system =
          (v != nullptr && v->cainfo != nullptr) ? v->cainfo : "/etc/ssl/certs/ca-certificates.crt";
      TNFileSystem::ReadAll(system, bundle);
      if (!bundle.empty() && bundle.back() != '\n') bundle += '\n';
      bundle += extra;
    }
    cachedKey = key;
    cachedBundle = std::move(bundle);
  }
  return cachedBundle;
}
std::mutex g_defaultsLock;
long g_connectMs = 15000;
long g_totalMs = 60000;
std::string g_caFile;

struct Exchange {
  std::string body;
  std::vector<std::string> headers;  // lines of the latest response block
  int status = 0;
  std::string statusText;
  bool outOfMemory = false;
  const std::atomic<bool>* cancel = nullptr;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* x = static_cast<Exchange*>(user);
  size_t n = size * count;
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

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* x = static_cast<Exchange*>(user);
  return (x->cancel != nullptr && x->cancel->load()) ? 1 : 0;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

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

struct EasyGuard {
  const CurlApi& curl;
  CURL* h = curl.easy_init();
  ~EasyGuard() {
    if (h != nullptr) curl.easy_cleanup(h);
  }
};

}  // namespace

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

// A cookie set by the response replaces the one of the same name; an empty value drops it.
void TNHttpClient::MergeSetCookie(std::string_view value) {
  std::string_view pair = value.substr(0, value.find(';'));
  size_t eq = pair.find('=');
  if (eq == std::string_view::npos) return;
  std::string name(Trim(pair.substr(0, eq)));
  std::string val(Trim(pair.substr(eq + 1)));
  if (name.empty()) return;
  std::string out;
  bool replaced = false;
  for (std::string_view line : SplitLines(Cookies)) {
    size_t leq = line.find('=');
    std::string_view lname = leq == std::string_view::npos ? line : line.substr(0, leq);
    if (lname == name) {
      if (replaced) continue;
      replaced = true;
      if (val.empty()) continue;
      out += name + "=" + val + "\r\n";
      continue;
    }
    out.append(line);
    out += "\r\n";
  }
  if (!replaced && !val.empty()) out += name + "=" + val + "\r\n";
  Cookies = std::move(out);
}

bool TNHttpClient::HTTPMethod(const std::string& methodName, const std::string& url) {
  ResultCode = 0;
  ResultString.clear();
  auto fail = [this](const std::string& why) {
    ResultCode = 0;
    ResultString = why;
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
  if (method.empty()) method = "GET";
  const bool sendsBody = method != "GET" && method != "HEAD";

  Exchange x;
  x.cancel = Cancel;
  char errorText[CURL_ERROR_SIZE] = {0};
  SlistGuard headerList{*curl};
  std::string cookieHeader;
  std::string requestBody;

  try {
    // Only the web's schemes: a redirect target from a page must not read local files.
    curl->easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(h, CURLOPT_URL, url.c_str());
    curl->easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl->easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl->easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
    curl->easy_setopt(h, CURLOPT_TIMEOUT_MS, TotalTimeoutMs);
    curl->easy_setopt(h, CURLOPT_HTTP_VERSION,
                     Protocol == "1.0" ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl->easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    std::string caBundle;
    if (!CaFile.empty()) {
      caBundle = CaBundle(*curl, CaFile);
      if (caBundle.empty()) return fail("the CA file \"" + CaFile + "\" could not be read");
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
      curl->easy_setopt(h, CURLOPT_NOPROXY, "");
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
    if (sendsBody && !hasContentType && !headerList.Add("Content-Type: " + MimeType))
      return fail("out of memory");
    if (!headerList.Add("Expect:")) return fail("out of memory");
    curl->easy_setopt(h, CURLOPT_HTTPHEADER, headerList.list);

    for (std::string_view line : SplitLines(Cookies)) {
      if (!cookieHeader.empty()) cookieHeader += "; ";
      cookieHeader.append(line);
    }
    if (!cookieHeader.empty()) curl->easy_setopt(h, CURLOPT_COOKIE, cookieHeader.c_str());

    if (method == "GET") {
      curl->easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
      curl->easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else {
      requestBody = Document;
      curl->easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody.size()));
      curl->easy_setopt(h, CURLOPT_POSTFIELDS, requestBody.data());
      if (method != "POST") curl->easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    curl->easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl->easy_setopt(h, CURLOPT_WRITEDATA, &x);
    curl->easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl->easy_setopt(h, CURLOPT_HEADERDATA, &x);
    if (Cancel != nullptr) {
      curl->easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
      curl->easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
      curl->easy_setopt(h, CURLOPT_XFERINFODATA, &x);
    }

    CURLcode rc = curl->easy_perform(h);
    if (x.outOfMemory) return fail("out of memory");
    if (rc != CURLE_OK) {
      std::string why = curl->easy_strerror(rc);
      if (errorText[0] != '\0') why += std::string(": ") + errorText;
      return fail(why);
    }
    if (x.status == 0) {
      long code = 0;
      curl->easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
      x.status = static_cast<int>(code);
    }

    std::string headersOut;
    for (const std::string& line : x.headers) {
      headersOut += line;
      headersOut += "\r\n";
      if (StartsWithNoCase(line, "Set-Cookie:")) MergeSetCookie(Trim(std::string_view(line).substr(11)));
    }
    Headers = std::move(headersOut);
    Document = std::move(x.body);
    ResultCode = x.status;
    ResultString = std::move(x.statusText);
    return true;
  } catch (...) {
    return fail("out of memory");
  }
}
