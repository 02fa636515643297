// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "platform/TNLocalChannel.h"
#include "platform/TNUserFolders.h"

namespace {

std::string SocketPath(const char* name) {
  return TNUserFolders::RuntimeFolder() + name;
}

// Serves on this thread until the asking thread is done, as the window's event loop would.
TNLocalChannel::Result AskWhileServing(TNLocalChannel& server, const std::string& path,
                                       const std::string& request, std::string& answer,
                                       std::string& seen) {
  std::atomic<bool> done{false};
  TNLocalChannel::Result result = TNLocalChannel::Result::NoListener;
  std::thread asker([&] {
    result = TNLocalChannel::Ask(path, request, 2000, answer);
    done = true;
  });
  while (!done) {
    server.ServeWaiting(500, [&](const std::string& line) {
      seen = line;
      return line == "1125\n" ? std::string("ok\n") : std::string();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  asker.join();
  return result;
}

TEST(LocalChannel, RequestAndAnswer) {
  const std::string path = SocketPath("channel-a.sock");
  TNLocalChannel server;
  ASSERT_TRUE(server.Listen(path));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0077, 0u) << "only the owner may connect";

  struct Case {
    std::string request, answer, seen;
    TNLocalChannel::Result result;
  } cases[] = {
      {"1125\n", "ok\n", "1125\n", TNLocalChannel::Result::Answered},
      // Another line gets no answer: connected, but nothing came back.
      {"probe\n", "", "probe\n", TNLocalChannel::Result::NoAnswer},
      // A request without its line end within 64 bytes is never handed on.
      {std::string(80, 'x'), "", "", TNLocalChannel::Result::NoAnswer},
  };
  for (const Case& c : cases) {
    std::string answer, seen;
    EXPECT_EQ(AskWhileServing(server, path, c.request, answer, seen), c.result) << c.request;
    EXPECT_EQ(answer, c.answer) << c.request;
    EXPECT_EQ(seen, c.seen) << c.request;
  }
  server.Close();
  EXPECT_NE(::access(path.c_str(), F_OK), 0) << "closing removes the socket file";
}

TEST(LocalChannel, NobodyListening) {
  const std::string path = SocketPath("channel-b.sock");
  std::string answer;
  EXPECT_EQ(TNLocalChannel::Ask(path, "1125\n", 200, answer), TNLocalChannel::Result::NoListener);
  // A socket file left by a dead owner refuses, and a new listener takes its place.
  {
    TNLocalChannel dead;
    ASSERT_TRUE(dead.Listen(path));
    ASSERT_EQ(::close(dead.Descriptor()), 0);  // gone without removing its file
    EXPECT_EQ(::access(path.c_str(), F_OK), 0);
    EXPECT_EQ(TNLocalChannel::Ask(path, "1125\n", 200, answer), TNLocalChannel::Result::NoListener);
  }
  TNLocalChannel server;
  ASSERT_TRUE(server.Listen(path));
  std::string seen;
  EXPECT_EQ(AskWhileServing(server, path, "1125\n", answer, seen),
            TNLocalChannel::Result::Answered);
  // A path too long for a socket address is refused, not cut short.
  TNLocalChannel tooLong;
  EXPECT_FALSE(tooLong.Listen(TNUserFolders::RuntimeFolder() + std::string(120, 'p')));
}

TEST(LocalChannel, AnotherUserCannotAsk) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  // An open folder, so that only the socket itself can keep the other user out.
  char folder[] = "/tmp/kurk3-channel-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  ASSERT_EQ(::chmod(folder, 0755), 0);
  const std::string path = std::string(folder) + "/c.sock";
  TNLocalChannel server;
  ASSERT_TRUE(server.Listen(path));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    struct stat seen {};
    if (::stat(path.c_str(), &seen) != 0) ::_exit(3);  // the folders above already keep it out
    std::string answer;
    ::_exit(TNLocalChannel::Ask(path, "1125\n", 500, answer) == TNLocalChannel::Result::NoListener
                ? 0
                : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "the test folders are closed to other users";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  int served = 0;
  server.ServeWaiting(100, [&](const std::string&) {
    ++served;
    return std::string("ok\n");
  });
  EXPECT_EQ(served, 0);
  server.Close();
  ::rmdir(folder);
}

}  // namespace
