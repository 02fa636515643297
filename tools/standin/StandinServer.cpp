// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandinServer.h"

#include <httplib.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "StandinCert.h"

namespace kurk3standin {

namespace {

// Value of one hex digit, or -1 for any other character.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Form decoding turns '+' into a space and %XX into that byte; a '%' without two hex digits after
// it is kept as is. For example, "a%2Bb" becomes "a+b".
std::string FormDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// Splits on '&', then each pair at its first '='. A name without '=' gets an empty value, and
// empty pairs are skipped. The multimap keeps repeated names in arrival order.
std::multimap<std::string, std::string> FormFields(std::string_view text) {
  std::multimap<std::string, std::string> fields;
  size_t start = 0;
  // Using <= lets the last segment after the final '&' be read. Setting start to size + 1 ends the
  // loop.
  while (start <= text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view pair = text.substr(start, end - start);
    if (!pair.empty()) {
      size_t eq = pair.find('=');
      if (eq == std::string_view::npos)
        fields.emplace(FormDecode(pair), std::string());
      else
        fields.emplace(FormDecode(pair.substr(0, eq)), FormDecode(pair.substr(eq + 1)));
    }
    start = end + 1;
  }
  return fields;
}

// Uses TMPDIR, or /tmp when it is unset or empty. The pid and a per-process counter give every
// Start call a distinct file name.
std::string TempCaPath() {
  static std::atomic<int> n{0};
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir + "kurk3-standin-ca-" + std::to_string(::getpid()) + "-" + std::to_string(++n) +
         ".pem";
}

// Case-insensitive equality with a C string, which requires both strings to end at the same index.
bool SameNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return i == a.size() && b[i] == '\0';
}

// cpp-httplib adds these connection fields to the request's header map. Filtering them leaves only
// what the client sent.
bool IsServerHeader(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
         name == "LOCAL_PORT";
}

}  // namespace

void Context::Get(const std::string& pattern, Handler handler) {
  server_.AddRoute("GET", pattern, std::move(handler));
}
void Context::Post(const std::string& pattern, Handler handler) {
  server_.AddRoute("POST", pattern, std::move(handler));
}
void Context::Any(const std::string& pattern, Handler handler) {
  // An empty method matches every method in Dispatch.
  server_.AddRoute("", pattern, std::move(handler));
}
std::string Context::GetValue(const std::string& key) const {
  return server_.GetValue(key);
}
void Context::SetValue(const std::string& key, const std::string& value) {
  server_.SetValue(key, value);
}
std::string Context::HttpBase() const {
  return server_.HttpBase();
}
std::string Context::HttpsBase() const {
  return server_.HttpsBase();
}

Server::Server() = default;

Server::~Server() {
  Stop();
}

std::string Server::HttpBase() const {
  return "http://127.0.0.1:" + std::to_string(httpPort_);
}
std::string Server::HttpsBase() const {
  return "https://127.0.0.1:" + std::to_string(httpsPort_);
}

// The pattern is compiled here. Routes are shared_ptrs so Dispatch can copy the list and run
// handlers without the lock.
void Server::AddRoute(const std::string& method, const std::string& pattern, Handler handler) {
  std::lock_guard<std::mutex> lock(lock_);
  routes_.push_back(
      std::make_shared<Route>(Route{method, std::regex(pattern), std::move(handler)}));
}

std::string Server::GetValue(const std::string& key) const {
  std::lock_guard<std::mutex> lock(lock_);
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

void Server::SetValue(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(lock_);
  values_[key] = value;
}

// Every method goes to Dispatch, which tags the request with whether it came in over TLS.
// Keep-alive is 1 s and read and write timeouts are 5 s.
void Server::Install(httplib::Server& server, bool tls) {
  auto handler = [this, tls](const httplib::Request& req, httplib::Response& res) {
    Dispatch(req, res, tls);
  };
  server.Get(".*", handler);
  server.Post(".*", handler);
  server.Put(".*", handler);
  server.Patch(".*", handler);
  server.Delete(".*", handler);
  server.Options(".*", handler);
  server.set_keep_alive_timeout(1);
  server.set_read_timeout(5);
  server.set_write_timeout(5);
}

// Stops any earlier run and fills the route table on first use only, since routes_ survives
// restarts. It then binds HTTP and, optionally, makes a certificate, writes the CA file and binds
// HTTPS. Finally it starts the listener threads and waits until they run.
bool Server::Start(const Options& options) {
  Stop();
  options_ = options;
  error_.clear();
  {
    std::lock_guard<std::mutex> lock(lock_);
    stopping_ = false;
  }
  if (routes_.empty()) {
    Context context(*this);
    InstallRouteModules(context);
  }

  http_ = std::make_unique<httplib::Server>();
  Install(*http_, false);
  // Port 0 binds any free port. A failed bind leaves httpPort_ at zero or below.
  if (options_.httpPort == 0) {
    httpPort_ = http_->bind_to_any_port("127.0.0.1");
  } else {
    httpPort_ = http_->bind_to_port("127.0.0.1", options_.httpPort) ? options_.httpPort : -1;
  }
  if (httpPort_ <= 0) {
    error_ = "cannot bind the HTTP port";
    http_.reset();
    return false;
  }

  if (options_.https) {
    Certificate cert;
    if (!MakeCertificate(cert, error_)) {
      http_.reset();
      return false;
    }
    // Only a generated temp path is marked as owned, so a CA file named by the caller is never
    // removed by Stop.
    if (options_.caFile.empty()) {
      options_.caFile = TempCaPath();
      ownCaFile_ = true;
    }
    if (!WriteCaFile(cert, options_.caFile, error_)) {
      http_.reset();
      return false;
    }
    auto https = std::make_unique<httplib::SSLServer>(cert.serverCert, cert.serverKey);
    if (!https->is_valid()) {
      error_ = "cannot set up TLS";
      http_.reset();
      return false;
    }
    https_ = std::move(https);
    Install(*https_, true);
    if (options_.httpsPort == 0) {
      httpsPort_ = https_->bind_to_any_port("127.0.0.1");
    } else {
      httpsPort_ = https_->bind_to_port("127.0.0.1", options_.httpsPort) ? options_.httpsPort : -1;
    }
    if (httpsPort_ <= 0) {
      error_ = "cannot bind the HTTPS port";
      http_.reset();
      https_.reset();
      return false;
    }
    httpsThread_ = std::thread([this] { https_->listen_after_bind(); });
  }
  httpThread_ = std::thread([this] { http_->listen_after_bind(); });
  // A stop() that comes before an accept loop runs would be lost and the join would hang, so
  // Start returns only once both loops run.
  for (int i = 0; i < 1000; ++i) {
    if (http_->is_running() && (!https_ || https_->is_running())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  error_ = "the server did not start";
  Stop();
  return false;
}

// Setting stopping_ and notifying wakes every handler blocked in WaitFor, so those handlers can
// return before the listeners are stopped and joined. Stop is safe to repeat because each step
// checks its own state.
void Server::Stop() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    stopping_ = true;
  }
  stopSignal_.notify_all();
  if (http_) http_->stop();
  if (https_) https_->stop();
  if (httpThread_.joinable()) httpThread_.join();
  if (httpsThread_.joinable()) httpsThread_.join();
  http_.reset();
  https_.reset();
  if (ownCaFile_) std::remove(options_.caFile.c_str());
  ownCaFile_ = false;
}

// Scripts are appended, and Scripted takes the first match, so an earlier script for the same path
// and method wins.
void Server::Script(const ScriptedReply& reply) {
  std::lock_guard<std::mutex> lock(lock_);
  scripts_.push_back(reply);
}

std::vector<RecordedRequest> Server::Requests() const {
  std::lock_guard<std::mutex> lock(lock_);
  return requests_;
}

void Server::Reset() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    scripts_.clear();
    requests_.clear();
    // Bumping resets_ ends every WaitFor that began before this call.
    ++resets_;
  }
  stopSignal_.notify_all();
}

// Snapshots the counters, then waits until stopping, a Reset, or a ReleaseHangs when `releasable`
// is set. A positive delayMs also ends the wait on time, while 0 waits only for those events.
void Server::WaitFor(int delayMs, bool releasable) {
  std::unique_lock<std::mutex> lock(lock_);
  const unsigned releases = releases_;
  const uint64_t resets = resets_;
  auto over = [&] {
    return stopping_ || resets_ != resets || (releasable && releases_ != releases);
  };
  if (delayMs > 0) {
    stopSignal_.wait_for(lock, std::chrono::milliseconds(delayMs), over);
  } else {
    stopSignal_.wait(lock, over);
  }
}

// The number of requests on `path` currently held by a Hang reply, or 0 for a path never seen.
int Server::Hanging(const std::string& path) const {
  std::lock_guard<std::mutex> lock(lock_);
  auto it = hanging_.find(path);
  return it == hanging_.end() ? 0 : it->second;
}

void Server::ReleaseHangs() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    ++releases_;
  }
  stopSignal_.notify_all();
}

// Copies the method, path, query after '?', client headers, body and TLS flag. The file append
// happens under the lock, so lines from concurrent handlers do not interleave. If the file cannot
// be opened, the request is still kept in memory.
void Server::Record(const httplib::Request& req, bool tls) {
  RecordedRequest r;
  r.method = req.method;
  r.path = req.path;
  size_t q = req.target.find('?');
  if (q != std::string::npos) r.query = req.target.substr(q + 1);
  for (const auto& h : req.headers)
    if (!IsServerHeader(h.first)) r.headers.emplace_back(h.first, h.second);
  r.body = req.body;
  r.tls = tls;
  std::lock_guard<std::mutex> lock(lock_);
  if (!options_.recordFile.empty()) {
    if (FILE* f = std::fopen(options_.recordFile.c_str(), "ab")) {
      std::string line = EncodeRequestJson(r) + "\n";
      std::fwrite(line.data(), 1, line.size(), f);
      std::fclose(f);
    }
  }
  requests_.push_back(std::move(r));
}

bool Server::Control(const httplib::Request& req, httplib::Response& res) {
  if (req.path == "/__script") {
    // With an empty body the query is parsed. If the target has no '?', find returns npos and npos
    // + 1 wraps to 0, so the whole target is parsed.
    std::multimap<std::string, std::string> fields =
        req.body.empty() ? FormFields(req.target.substr(req.target.find('?') + 1))
                         : FormFields(req.body);
    ScriptedReply reply;
    if (!DecodeScript(fields, reply)) {
      res.status = 400;
      res.set_content("bad script\n", "text/plain");
      return true;
    }
    Script(reply);
    res.set_content("ok\n", "text/plain");
    return true;
  }
  if (req.path == "/__requests") {
    std::string out;
    for (const RecordedRequest& r : Requests()) out += EncodeRequestJson(r) + "\n";
    res.set_content(out, "application/x-ndjson");
    return true;
  }
  if (req.path == "/__reset") {
    Reset();
    res.set_content("ok\n", "text/plain");
    return true;
  }
  // An unknown /__ path returns false, so Dispatch handles it like any other request.
  return false;
}

// Copies the first script matching path and method under the lock, so the reply runs without
// holding it. A positive times counts down and removes the script at zero; zero or less keeps it.
bool Server::Scripted(const httplib::Request& req, httplib::Response& res) {
  ScriptedReply reply;
  {
    std::lock_guard<std::mutex> lock(lock_);
    auto it = scripts_.begin();
    for (; it != scripts_.end(); ++it) {
      if (it->path == req.path && (it->method.empty() || it->method == req.method)) break;
    }
    if (it == scripts_.end()) return false;
    reply = *it;
    if (it->times > 0 && --it->times == 0) scripts_.erase(it);
  }

  // A hung request is counted in hanging_ for Hanging(), waits until released, reset, stopped or
  // timed out, and then gets 503.
  if (reply.action == ReplyAction::Hang) {
    {
      std::lock_guard<std::mutex> lock(lock_);
      ++hanging_[req.path];
    }
    WaitFor(reply.delayMs, true);
    {
      std::lock_guard<std::mutex> lock(lock_);
      --hanging_[req.path];
    }
    res.status = 503;
    return true;
  }
  // A plain delay cannot be ended by ReleaseHangs, only by Reset, Stop or the timeout.
  if (reply.delayMs > 0) WaitFor(reply.delayMs);

  std::string contentType = reply.contentType;
  res.status = reply.status;
  for (const auto& h : reply.headers) {
    // A scripted Content-Type replaces reply.contentType and reaches the response through
    // set_content rather than as an extra header.
    if (SameNoCase(h.first, "Content-Type"))
      contentType = h.second;
    else
      res.set_header(h.first, h.second);
  }
  if (reply.action == ReplyAction::Drop) {
    // Promise more than ever comes, then give up: the client sees the connection end early.
    res.set_content_provider(reply.body.size() + 1024, contentType,
                             [](size_t, size_t, httplib::DataSink&) { return false; });
    return true;
  }
  res.set_content(reply.body, contentType);
  return true;
}

// Control requests are answered without being recorded. Every other request is recorded, then
// offered to the scripts, then to the routes in the order they were added. A GET route also serves
// HEAD, and 404 comes when nothing matches.
void Server::Dispatch(const httplib::Request& req, httplib::Response& res, bool tls) {
  if (req.path.rfind("/__", 0) == 0 && Control(req, res)) return;
  Record(req, tls);
  if (Scripted(req, res)) return;

  std::vector<std::shared_ptr<const Route>> routes;
  {
    std::lock_guard<std::mutex> lock(lock_);
    routes = routes_;
  }
  for (const auto& entry : routes) {
    const Route& route = *entry;
    if (!route.method.empty() && route.method != req.method &&
        !(route.method == "GET" && req.method == "HEAD"))
      continue;
    // The const request is copied for each route tried, because regex_match writes its captures
    // into copy.matches for the handler.
    httplib::Request copy = req;
    if (!std::regex_match(copy.path, copy.matches, route.pattern)) continue;
    route.handler(copy, res);
    return;
  }
  res.status = 404;
  res.set_content("Not Found\n", "text/plain");
}

}  // namespace kurk3standin
