// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kurk3-standin: a loopback HTTP and HTTPS server that records every request and answers as
// each test scripts it, falling back to the route modules of routes/*.cpp (home server,
// portals, SMSmanager). Used in-process by tests or as the executable kurk3-standin.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "StandinTypes.h"

namespace httplib {
struct Request;
struct Response;
class Server;
}  // namespace httplib

namespace kurk3standin {

struct Options {
  int httpPort = 0;  // 0: an ephemeral port
  int httpsPort = 0;
  bool https = true;
  std::string caFile;      // where the CA certificate of the HTTPS port is written (PEM)
  std::string recordFile;  // when set, every request is appended here as a JSON line
};

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

class Server;

// What a route module gets: a place to register handlers (on both ports) and shared state.
class Context {
 public:
  explicit Context(Server& server) : server_(server) {}
  // pattern: a regular expression over the whole path (httplib's matches are filled).
  void Get(const std::string& pattern, Handler handler);
  void Post(const std::string& pattern, Handler handler);
  void Any(const std::string& pattern, Handler handler);
  // Values the modules keep between requests (sessions, accounts); guarded by the server.
  std::string GetValue(const std::string& key) const;
  void SetValue(const std::string& key, const std::string& value);
  // Addresses of this server, for answers that must name it (redirects, links).
  std::string HttpBase() const;
  std::string HttpsBase() const;

 private:
  Server& server_;
};

class Server {
 public:
  Server();
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds, writes the CA file, installs the route modules and starts serving. False (with
  // Error()) when a port cannot be bound or the certificate cannot be made.
  bool Start(const Options& options);
  void Stop();
  const std::string& Error() const { return error_; }

  int HttpPort() const { return httpPort_; }
  int HttpsPort() const { return httpsPort_; }
  std::string HttpBase() const;
  std::string HttpsBase() const;
  const std::string& CaFile() const { return options_.caFile; }

  void Script(const ScriptedReply& reply);
  std::vector<RecordedRequest> Requests() const;
  void Reset();  // forgets the scripts and the record (module state stays)
  // The requests of that path held by a Hang script right now (accepted, not answered).
  int Hanging(const std::string& path) const;
  // Ends every hang now: each held request is answered as at the end of its delay.
  void ReleaseHangs();

  // Used by Context.
  void AddRoute(const std::string& method, const std::string& pattern, Handler handler);
  std::string GetValue(const std::string& key) const;
  void SetValue(const std::string& key, const std::string& value);

 private:
  struct Route {
    std::string method;  // empty: any
    std::regex pattern;
    Handler handler;
  };
  void Dispatch(const httplib::Request& req, httplib::Response& res, bool tls);
  bool Control(const httplib::Request& req, httplib::Response& res);
  bool Scripted(const httplib::Request& req, httplib::Response& res);
  void Record(const httplib::Request& req, bool tls);
  void Install(httplib::Server& server, bool tls);
  // Until the delay (none: for ever), the stop or, when releasable, ReleaseHangs.
  void WaitFor(int delayMs, bool releasable = false);

  Options options_;
  std::string error_;
  bool ownCaFile_ = false;  // made up by us in the temp folder: removed at Stop
  int httpPort_ = 0;
  int httpsPort_ = 0;
  std::unique_ptr<httplib::Server> http_;
  std::unique_ptr<httplib::Server> https_;
  std::thread httpThread_;
  std::thread httpsThread_;

  mutable std::mutex lock_;
  std::condition_variable stopSignal_;
  bool stopping_ = false;
  unsigned releases_ = 0;
  std::map<std::string, int> hanging_;
  // Counts resets: a reply left hanging by one test ends when the next one resets.
  uint64_t resets_ = 0;
  std::vector<ScriptedReply> scripts_;
  std::vector<RecordedRequest> requests_;
  std::vector<std::shared_ptr<const Route>> routes_;
  std::map<std::string, std::string> values_;
};

// Defined in the generated registry: calls every routes/*.cpp module's install function.
void InstallRouteModules(Context& context);

}  // namespace kurk3standin
