// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TNLocalChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// Longest line in bytes, newline included; ReadLine gives up on a request or answer that runs past
// it.
constexpr size_t kMaxLine = 64;

// False for an empty path or one that leaves no room for the terminating NUL in sun_path; the
// memset supplies that NUL and zeroes the rest.
bool MakeAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

// Compares the peer's credentials, recorded by the kernel when it connected, with this process's
// real user id; false also when they cannot be read.
bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

// Waits for the descriptor within what is left of the deadline.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  while (true) {
    // The time left is recomputed after each EINTR, so interruptions never stretch the deadline; a
    // remainder of 0 ms still polls once without waiting.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) return false;
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left.count()));
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace

TNLocalChannel::~TNLocalChannel() {
  Close();
}

bool TNLocalChannel::Listen(const std::string& path) {
  Close();
  sockaddr_un addr;
  if (!MakeAddress(path, addr)) return false;
  // Non-blocking, so AcceptOne gets -1 once no peer waits and ServeWaiting stops instead of
  // hanging.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ::unlink(path.c_str());
  // The socket file is created with this mask: nobody else may even connect.
  const mode_t old = ::umask(0077);
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::umask(old);
  // A backlog of 8 waiting peers; on any failure the descriptor is closed and fd_ stays -1 from
  // the Close above.
  if (!bound || ::listen(fd, 8) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  return true;
}

// Unlinking the socket file makes a later Ask fail with NoListener instead of reaching a closed
// socket.
void TNLocalChannel::Close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(path_.c_str());
  path_.clear();
}

int TNLocalChannel::AcceptOne() {
  if (fd_ < 0) return -1;
  while (true) {
    // The accepted socket blocks; ReadLine and WriteAll pass MSG_DONTWAIT on each call and poll
    // for their timeout instead.
    const int peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) {
      // An interrupted call or a peer that gave up before acceptance is skipped; any other error,
      // including EAGAIN on an empty queue, ends serving.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return -1;
    }
    // A peer of another user is closed unanswered and the loop takes the next one.
    if (SameUser(peer)) return peer;
    ::close(peer);
  }
}

bool TNLocalChannel::ReadLine(int fd, int timeoutMs, std::string& line) {
  line.clear();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[kMaxLine];
  while (line.size() < kMaxLine) {
    // Asks only for the room left under kMaxLine: with 60 bytes held the next recv takes at most
    // 4, so the line never grows past 64.
    const ssize_t n = ::recv(fd, buffer, kMaxLine - line.size(), MSG_DONTWAIT);
    if (n > 0) {
      line.append(buffer, static_cast<size_t>(n));
      const size_t end = line.find('\n');
      if (end != std::string::npos) {
        // Keeps the newline and drops anything sent after it: "ab\ncd" leaves "ab\n".
        line.resize(end + 1);
        return true;
      }
      continue;
    }
    // The peer closed before a newline arrived.
    if (n == 0) return false;
    if (errno == EINTR) continue;
    // One deadline covers the whole line, however many recv calls it takes.
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(fd, POLLIN, deadline)) return false;
  }
  // 64 bytes arrived without a newline.
  return false;
}

bool TNLocalChannel::WriteAll(int fd, const std::string& bytes, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE signal; a partial
    // send moves done forward and the rest is sent again.
    const ssize_t n =
        ::send(fd, bytes.data() + done, bytes.size() - done, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(fd, POLLOUT, deadline))
      continue;
    // A send of 0 bytes, a timeout or any other error.
    return false;
  }
  return true;
}

void TNLocalChannel::CloseFd(int fd) {
  ::close(fd);
}

TNLocalChannel::Result TNLocalChannel::Ask(const std::string& path, const std::string& request,
                                           int timeoutMs, std::string& answer) {
  answer.clear();
  sockaddr_un addr;
  if (!MakeAddress(path, addr)) return Result::NoListener;
  // A blocking socket, but its reads and writes go through WriteAll and ReadLine, which do not
  // wait past their deadlines.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Result::NoListener;
  // A Unix socket connects at once or not at all: nobody listening is ENOENT or ECONNREFUSED.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return Result::NoListener;
  }
  // NoAnswer covers a listener of another user, a failed write and a missing or overlong answer
  // line.
  Result result = Result::NoAnswer;
  // The write and the read each get their own timeoutMs, so with 500 ms the whole exchange may
  // take up to about a second.
  if (SameUser(fd) && WriteAll(fd, request, timeoutMs) && ReadLine(fd, timeoutMs, answer))
    result = Result::Answered;
  ::close(fd);
  return result;
}
