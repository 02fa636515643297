// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One HTTP exchange on a libcurl easy handle: the small client the web layer builds on.
// Lists of header and cookie lines travel as text ("line\r\n" each); the body is bytes
// (NUL bytes kept) and never longer than MaxBody. Redirects are never followed here: the
// caller decides. Cookies go through libcurl's cookie engine, so each is sent only to the host
// (and path, and scheme when marked secure) it belongs to.
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

class TNHttpClient {
 public:
  TNHttpClient();
  ~TNHttpClient();
  TNHttpClient(const TNHttpClient&) = delete;
  TNHttpClient& operator=(const TNHttpClient&) = delete;

  // Empties the header list, the document and the result; the MIME type goes back to
  // "text/html". Cookies, proxy, user agent and timeouts stay.
  void Clear();

  // Runs one request. True when an HTTP answer arrived (any status); false when the exchange
  // did not complete (then ResultCode is 0 and ResultString says why).
  bool HTTPMethod(const std::string& method, const std::string& url);

  // Request side.
  std::string UserAgent;
  bool KeepAlive = true;
  std::string Protocol = "1.1";        // "1.0" or "1.1"
  std::string MimeType = "text/html";  // Content-Type of a request body
  std::string ProxyHost;               // empty: no proxy at all (environment proxies ignored)
  std::string ProxyPort;
  std::string ProxyUser;  // empty: no credentials sent to the proxy
  std::string ProxyPass;
  long ConnectTimeoutMs;
  long TotalTimeoutMs;
  std::string CaFile;  // extra CA certificates trusted beside the system store
  // Set from another thread to end a running request (it then fails).
  const std::atomic<bool>* Cancel = nullptr;
  // A longer response body ends the exchange as failed: a server cannot fill the memory.
  size_t MaxBody = kDefaultMaxBody;
  static constexpr size_t kDefaultMaxBody = 8u << 20;

  // Both directions: request lines before HTTPMethod, response lines after it.
  std::string Headers;  // "Name: value" lines; after the exchange the response header lines
  // Cookie lines in the cookie engine's form (host, subdomains, path, secure, expiry, name,
  // value; tab-separated); after the exchange every cookie known, Set-Cookie applied. A bare
  // "name=value" line belongs to the host of the request it is first sent with.
  std::string Cookies;
  std::string Document;  // request body in, response body out

  // Result.
  int ResultCode = 0;
  std::string ResultString;
  // Why the exchange failed, in Czech for the user (UTF-8; empty after success): certificate
  // not trusted, host name mismatch, CA file unreadable, time-out, reply too large ...
  std::string Cause;

  // The user's reason for an answer that is not 2xx.
  static std::string StatusCause(int code);
  // At most maxBytes of an unexpected body, cut where a line ends when one is near; *cut tells
  // whether anything was left out (the caller notes it in its own encoding).
  static std::string Excerpt(std::string_view body, size_t maxBytes = 200, bool* cut = nullptr);
  // The scheme of an address in lower case ("https"), empty when it has none.
  static std::string Scheme(std::string_view url);

  // Process-wide defaults copied into every new client: timeouts (tests shorten them) and
  // the deployment's extra CA file.
  static void SetDefaultTimeouts(long connectMs, long totalMs);
  static void SetDefaultCaFile(const std::string& path);
  static std::string DefaultCaFile();

  // The desktop's proxy setting: $http_proxy, else $HTTP_PROXY; empty when none is set.
  static std::string SystemProxy();

  // A reference (absolute, "/path", "page?x" ...) resolved against the address it came from;
  // empty when either cannot be read as an address.
  static std::string ResolveUrl(const std::string& base, const std::string& reference);

  // The lines of a text (LF or CRLF ends a line; empty lines dropped).
  static std::vector<std::string_view> SplitLines(std::string_view text);
  // The "name=value" pairs of cookie lines (either form), in order.
  static std::vector<std::string> CookiePairs(std::string_view cookies);
};
