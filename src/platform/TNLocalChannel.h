// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A request line between two starts of the program over a Unix socket in the user's runtime
// folder: the running one listens, a later one asks and waits for the answer. Only a peer of
// the same user is served or believed.
#include <string>

class TNLocalChannel {
 public:
  TNLocalChannel() = default;
  TNLocalChannel(const TNLocalChannel&) = delete;
  TNLocalChannel& operator=(const TNLocalChannel&) = delete;
  ~TNLocalChannel();

  // Replaces a socket file a dead owner left behind (the caller holds the instance lock) and
  // listens on it, readable by this user only. The descriptor never blocks.
  bool Listen(const std::string& path);
  int Descriptor() const { return fd_; }
  // Serves every waiting peer: a request line (at most 64 bytes) read within the timeout goes
  // to answer, and what answer returns is written back. Peers of another user are dropped.
  template <class F>
  void ServeWaiting(int timeoutMs, F&& answer) {
    std::string line;
    int peer;
    while ((peer = AcceptOne()) >= 0) {
      if (ReadLine(peer, timeoutMs, line)) WriteAll(peer, answer(line), timeoutMs);
      CloseFd(peer);
    }
  }
  void Close();

  enum class Result { Answered, NoListener, NoAnswer };
  // Sends request and reads the answer line, waiting at most timeoutMs for each step.
  static Result Ask(const std::string& path, const std::string& request, int timeoutMs,
                    std::string& answer);

 private:
  int AcceptOne();
  static bool ReadLine(int fd, int timeoutMs, std::string& line);
  static bool WriteAll(int fd, const std::string& bytes, int timeoutMs);
  static void CloseFd(int fd);
  int fd_ = -1;
  std::string path_;
};
