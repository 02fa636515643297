// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test support: start a stand-in in this process or as a child process on ephemeral ports,
// script it, read what it received; a raw socket server for byte-exact checks; and a
// deployment file that points every address of the program at a stand-in.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "StandinServer.h"
#include "StandinTypes.h"

namespace kurk3standin {

class StandinControl {
 public:
  virtual ~StandinControl() = default;
  virtual bool Start(const Options& options = Options()) = 0;
  virtual void Stop() = 0;
  virtual int HttpPort() const = 0;
  virtual int HttpsPort() const = 0;
  virtual std::string CaFile() const = 0;
  virtual bool Script(const ScriptedReply& reply) = 0;
  virtual std::vector<RecordedRequest> Requests() = 0;
  virtual bool Reset() = 0;
  // PEM public key of the update files' signatures; empty when not known here.
  virtual std::string UpdatePublicKey() const { return {}; }

  std::string HttpBase() const { return "http://127.0.0.1:" + std::to_string(HttpPort()); }
  std::string HttpsBase() const { return "https://127.0.0.1:" + std::to_string(HttpsPort()); }
  // Requests received for one path, in order.
  std::vector<RecordedRequest> RequestsFor(const std::string& path);
  // Shorthand for the common scripted answers.
  bool Reply(const std::string& path, int status, const std::string& body,
             const HeaderList& headers = {}, int times = 0);
  bool Redirect(const std::string& path, int status, const std::string& location,
                const HeaderList& extraHeaders = {}, int times = 0);
};

class InProcessStandin : public StandinControl {
 public:
  bool Start(const Options& options = Options()) override;
  void Stop() override { server_.Stop(); }
  int HttpPort() const override { return server_.HttpPort(); }
  int HttpsPort() const override { return server_.HttpsPort(); }
  std::string CaFile() const override { return server_.CaFile(); }
  bool Script(const ScriptedReply& reply) override;
  std::vector<RecordedRequest> Requests() override { return server_.Requests(); }
  bool Reset() override;
  std::string UpdatePublicKey() const override { return server_.GetValue("update.public_key"); }
  Server& Inner() { return server_; }

 private:
  Server server_;
};

// Runs the kurk3-standin executable; control goes over its /__ endpoints.
class ChildStandin : public StandinControl {
 public:
  explicit ChildStandin(std::string executable = DefaultExecutable());
  ~ChildStandin() override { Stop(); }
  bool Start(const Options& options = Options()) override;
  void Stop() override;
  int HttpPort() const override { return httpPort_; }
  int HttpsPort() const override { return httpsPort_; }
  std::string CaFile() const override { return caFile_; }
  bool Script(const ScriptedReply& reply) override;
  std::vector<RecordedRequest> Requests() override;
  bool Reset() override;
  static std::string DefaultExecutable();

 private:
  std::string executable_;
  int pid_ = -1;
  int httpPort_ = 0;
  int httpsPort_ = 0;
  std::string caFile_;
};

// A loopback socket that takes raw bytes: it stores each request exactly as received and then
// answers with fixed bytes, closes at once, or never answers.
class RawServer {
 public:
  enum class Mode { Answer, Close, Silent };
  RawServer() = default;
  ~RawServer() { Stop(); }
  bool Start(Mode mode, std::string answer = {});
  void Stop();
  int Port() const { return port_; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> Received();

 private:
  void Loop();
  Mode mode_ = Mode::Answer;
  std::string answer_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex lock_;
  std::vector<std::string> received_;
  std::vector<int> open_;
};

// Writes a deployment file whose every address is the stand-in: the home server, O2 and
// T-Mobile over HTTP, Vodafone and SMSmanager over HTTPS, with the stand-in's CA file.
bool WriteDeploymentFile(const StandinControl& standin, const std::string& path);

}  // namespace kurk3standin
