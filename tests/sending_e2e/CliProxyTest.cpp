// SPDX-License-Identifier: GPL-3.0-or-later
// `kurk3-cli proxy test` in-process against the stand-in's home server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>

#include "E2EFixture.h"
#include "cli/Cli.h"

namespace {

class CliProxy : public StandinTest {
 protected:
  // The program name goes in front as argv[0], and argv ends with a null entry. The pointers point
  // into args, which lives until the call returns.
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "kurk3-cli");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The input stream is empty, so anything the CLI reads gets end of input at once. out and err
    // are emptied so that each case checks only its own run's text.
    std::istringstream in;
    out.str("");
    err.str("");
    return kurk3cli::Run(static_cast<int>(args.size()), argv.data(), in, out, err);
  }
  // A loopback port nobody listens on.
  static std::string ClosedPort() {
    // Binding to port 0 on loopback lets the system pick a free port, and getsockname reads that
    // port back. The socket never listens and is closed, so a connection to the port finds nobody.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    // sin_port is in network byte order, so ntohs turns it into the number the CLI is given.
    return std::to_string(ntohs(a.sin_port));
  }
  std::ostringstream out, err;
};

TEST_F(CliProxy, TheTestTellsItsOutcomeByTextAndExitCode) {
  const std::string check = "/products/sms-pigeon/app01/test.php";
  struct Case {
    const char* label;
    const char* reply;  // nullptr: the stand-in's own test.php
    bool proxy;         // through a proxy that is not there
    int status;
    const char* printed;
  } cases[] = {
      {"right reply", nullptr, false, 0,
       "Spojení proběhlo úspěšně.\nUložte nastavení proxy serveru a pokračujte v práci.\n"},
      {"wrong reply", "[ServerCheck:0:]", false, 6,
       "Spojení bylo navázáno, ale kontrolní řetězec nesouhlasí.\nNastavení proxy serveru je ale "
       "pravděpodobně správné.\nV případě potíží kontaktujte výrobce programu.\n"},
      {"no server", nullptr, true, 7,
       "Spojení se serverem se nepodařilo navázat.\nOvěřte, zda je počítač skutečně připojen k "
       "internetu, případně změňte nastavení proxy serveru.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Standin().Reset();
    if (c.reply) {
      ASSERT_TRUE(Standin().Reply(check, 200, c.reply));
    }
    ASSERT_EQ(Run({"proxy", "set", "--use", c.proxy ? "ano" : "ne", "--host", "127.0.0.1", "--port",
                   ClosedPort()}),
              0)
        << err.str();
    EXPECT_EQ(Run({"proxy", "test"}), c.status);
    // On failure the first line of err is skipped, and only the explanation after it is compared.
    EXPECT_EQ(c.status == 0 ? out.str() : err.str().substr(err.str().find('\n') + 1), c.printed);
    EXPECT_EQ(Standin().RequestsFor(check).size(), c.proxy ? 0u : 1u);
  }
}

}  // namespace
