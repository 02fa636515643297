// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace kurk3test {

// The private folder this test process got as HOME (with XDG_* folders below it).
const std::string& TestRoot();

// A new empty folder below TestRoot(), unique within the process; ends with '/'.
std::string MakeTempDir(const std::string& hint = "t");

// Whole file as bytes; empty when it does not open.
std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// Folder of the built executables (kurk3-standin, kurk3-cli, the copied data).
std::string BinDir();
// Folder of the committed fixtures.
std::string TestDataDir();

// Points HOME and the XDG data, state and config folders at a new empty folder for as long as
// it lives, so that nothing one test writes there is seen by the next; the folder is removed
// and the previous values come back when it ends, whatever the test's result.
class FreshHome {
 public:
  FreshHome();
  ~FreshHome();
  FreshHome(const FreshHome&) = delete;
  FreshHome& operator=(const FreshHome&) = delete;
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  std::string saved_[4];
};

// A loopback port that refuses every connection for as long as this lives: a socket bound to a
// port the system chose and never listening, so no other server can take the port meanwhile.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int Port() const { return port_; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A watch against a true hang of the work done while it lives: when it has not ended after
// guard (far beyond any normal run), the hang is reported and the process ends, since work
// that hangs cannot be stopped. It measures nothing else.
class HangGuard {
 public:
  HangGuard(std::chrono::seconds guard, std::string what);
  ~HangGuard();
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace kurk3test
