// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <thread>

#include "MainWindowFixture.h"
#include "core/TNText.h"
#include "platform/TNInstanceLock.h"
#include "platform/TNLocalChannel.h"
#include "ui/main/TNJedinaInstance.h"

namespace kurk3uitest {
namespace {

// Each real kurk3 process started by Launch is recorded in processes_, so TearDown can end it even
// when an ASSERT returns from the test early.
class SingleInstanceTest : public MainWindowTest {
 protected:
  // Children still running are killed, and each gets up to 10 s to finish before it is deleted.
  // The base TearDown runs last, after no child can touch the test's files any more.
  void TearDown() override {
    for (QProcess* p : processes_) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(10000);
      }
      delete p;
    }
    MainWindowTest::TearDown();
  }
  // The program is started from the build's bin folder without waiting. ForwardedChannels sends
  // the child's output into the test's own output. Callers wait with waitForStarted.
  QProcess* Launch() {
    auto* p = new QProcess();
    p->setProgram(QString::fromStdString(kurk3test::BinDir() + "kurk3"));
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start();
    processes_.push_back(p);
    return p;
  }
  // The running instance has stored its handle and listens under it.
  static bool Listening(const TNRegistry& r) {
    // A stored handle of 0 means no instance has registered yet, so there is no socket name to
    // probe.
    const int32_t h = r.ReadInt("MainHWND");
    if (h == 0) return false;
    // Any other line is answered with nothing; only a missing listener refuses the connection.
    std::string answer;
    // The socket name is derived from the stored handle. Every result except NoListener counts as
    // listening, including an empty answer or the 200 ms timeout.
    return TNLocalChannel::Ask(TNJedinaInstance::NazevSoketu(h).toStdString(), "probe\n", 200,
                               answer) != TNLocalChannel::Result::NoListener;
  }
  // This is the lock file of the default data folder, the one a normally running instance holds.
  static std::string DataLock() {
    TNDirs dirs;
    return dirs.ToLockFile();
  }
  // The log file is named after today's local date with zero-padded month and day, under
  // XDG_STATE_HOME/Quenlor.
  static std::string TodaysLog() {
    const QDate d = QDate::currentDate();
    const std::string path =
        std::string(std::getenv("XDG_STATE_HOME")) + "/Quenlor/" +
        QString::asprintf("log-%04d-%02d-%02d.txt", d.year(), d.month(), d.day()).toStdString();
    return kurk3test::ReadFileBytes(path);
  }
  std::vector<QProcess*> processes_;
};

TEST_F(SingleInstanceTest, ASecondStartShowsTheFirstWindowAndEnds) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  TNRegistry registry("Quenlor", "SMS Kurýrek");
  QProcess* first = Launch();
  ASSERT_TRUE(first->waitForStarted(10000));
  // The second start has to wait until the first has stored its handle and answers on its socket.
  // Starting it earlier reaches the path where no handle is stored yet, which a later test covers.
  ASSERT_TRUE(WaitFor([&] { return Listening(registry); }, 60000));
  const std::string request = "Zobrazení okna na žádost dalšího spuštění programu";
  // The request line must be missing before the second start, so that finding it afterwards proves
  // the second start caused it.
  EXPECT_EQ(TodaysLog().find(request), std::string::npos);

  QProcess* second = Launch();
  // The second start must end on its own with code 0, while the first keeps running.
  ASSERT_TRUE(second->waitForFinished(60000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_NE(TodaysLog().find(request), std::string::npos);
  // After the first is killed its handles stay behind, yet a new start runs normally.
  first->kill();
  ASSERT_TRUE(first->waitForFinished(10000));
  // Killing the first leaves its nonzero MainHWND behind. The third start therefore finds a handle
  // whose socket has no listener, yet it must still take over.
  EXPECT_NE(registry.ReadInt("MainHWND"), 0);
  QProcess* third = Launch();
  ASSERT_TRUE(third->waitForStarted(10000));
  // The third start counts as the running instance once it holds the data lock and listens under
  // its own handle.
  ASSERT_TRUE(WaitFor(
      [&] { return TNInstanceLock(DataLock()).HeldByOther() && Listening(registry); }, 60000));
  EXPECT_EQ(third->state(), QProcess::Running);
}

// A kurk3-cli command started without XDG_RUNTIME_DIR (cron, ssh, a service) meets the running
// window at the lock of their data folder: refused, the contacts as they were.
TEST_F(SingleInstanceTest, ACommandWithoutARuntimeFolderIsRefusedWhileTheWindowRuns) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  TNRegistry registry("Quenlor", "SMS Kurýrek");
  TNDirs dirs;
  dirs.product = "KURK3";
  dirs.profile = "Admin";
  // The contacts file is read before the window starts, so that it can later be compared byte for
  // byte.
  const std::string contacts = dirs.ToContactsFolder() + "contacts.dat";
  const std::string before = kurk3test::ReadFileBytes(contacts);
  QProcess* window = Launch();
  ASSERT_TRUE(window->waitForStarted(10000));
  ASSERT_TRUE(WaitFor([&] { return Listening(registry); }, 60000));

  QProcess cli;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  cli.setProcessEnvironment(env);
  cli.start(QString::fromStdString(kurk3test::BinDir() + "kurk3-cli"),
            {QStringLiteral("contacts"), QStringLiteral("add"), QStringLiteral("--name"),
             QStringLiteral("Ota")});
  ASSERT_TRUE(cli.waitForFinished(60000));
  // Exit code 3 together with the exact message on stderr marks the refusal. The contacts file
  // must be unchanged and the window still running.
  EXPECT_EQ(cli.exitCode(), 3);
  EXPECT_EQ(cli.readAllStandardError().toStdString(),
            "Program SMS Kurýrek je právě spuštěn, proto se nic nezměnilo.\n"
            "Změnu proveďte v programu, nebo jej nejprve ukončete.\n");
  EXPECT_EQ(kurk3test::ReadFileBytes(contacts), before);
  EXPECT_EQ(window->state(), QProcess::Running);
}

// No Prepare here: the static DruheSpusteni is called directly, with the stored handle set to 0.
TEST_F(SingleInstanceTest, ASecondStartBeforeTheHandleIsStoredSaysTheProgramRuns) {
  TNRegistry registry("Quenlor", "SMS Kurýrek");
  ASSERT_TRUE(registry.WriteInt("MainHWND", 0));
  // The queued Ok answers the "already running" box, so that it does not wait for a user.
  TNMessageBox::PushAnswer(TNMsgResult::Ok);
  EXPECT_EQ(TNJedinaInstance::DruheSpusteni(registry), TNJedinaInstance::Vysledek::UzBezi);
  const auto shown = TNMessageBox::History();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Aplikace již běží");
  EXPECT_EQ(shown[0].text,
            "Program Quenlor SMS Kurýrek 3 již běží.\nOtevřete jej kliknutím na tlačítko na "
            "Hlavním panelu nebo na ikonu vedle hodin na Hlavním panelu.");
}

TEST_F(SingleInstanceTest, TheRequestReachesTheListeningInstance) {
  TNRegistry registry("Quenlor", "SMS Kurýrek");
  int shown = 0;
  // The instance listens under handle 4242, and the registry then points at 4242, so that
  // DruheSpusteni finds this socket.
  TNJedinaInstance first([&] { ++shown; });
  ASSERT_TRUE(first.Naslouchej(4242));
  ASSERT_TRUE(registry.WriteInt("MainHWND", 4242));
  TNJedinaInstance::Vysledek result = TNJedinaInstance::Vysledek::UzBezi;
  std::atomic<bool> done{false};
  // DruheSpusteni runs on its own thread and leaves this thread free to wait in WaitFor while the
  // listener answers. The atomic done flag is what passes the end across the two threads.
  std::thread second([&] {
    result = TNJedinaInstance::DruheSpusteni(registry);
    done = true;
  });
  ASSERT_TRUE(WaitFor([&] { return done.load(); }, 20000));
  second.join();
  EXPECT_EQ(result, TNJedinaInstance::Vysledek::Zobrazeno);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(TNMessageBox::History().empty());
  // The stored handle goes back to 0, so that later tests do not find a handle with no listener.
  registry.WriteInt("MainHWND", 0);
}

}  // namespace
}  // namespace kurk3uitest
