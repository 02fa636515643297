// SPDX-License-Identifier: GPL-3.0-or-later
// The proxy page: its fields and enabled states, what Save stores, and the connection test
// against the stand-in's home server, run while the page stays usable.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cerrno>
#include <chrono>
#include <thread>

#include "DialogPageFixture.h"
#include "core/TNHlavniVlakno.h"
#include "core/TNText.h"
#include "online/TNGlobal.h"

namespace kurk3uitest {
namespace {

class ProxyPageTest : public DialogPageTest {
 protected:
  static void Type(QLineEdit* edit, const char* text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // Each character as a key press with its text (letters beyond ASCII too).
    for (const QChar ch : QString::fromUtf8(text))
      QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
  static void Tick(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  }
  // A listening socket on the loopback that never accepts nor answers; its port.
  struct Silent {
    int fd = -1;
    int port = 0;
    Silent() {
      fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t len = sizeof a;
      if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
          ::listen(fd, 4) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        ADD_FAILURE() << "no loopback socket";
      port = ntohs(a.sin_port);
    }
    ~Silent() {
      if (fd >= 0) ::close(fd);
    }
  };
  // A port nobody listens on, held for as long as the test lives.
  std::string ClosedPort() {
    refusing_ = std::make_unique<kurk3test::RefusingPort>();
    EXPECT_NE(refusing_->Port(), 0);
    return std::to_string(refusing_->Port());
  }
  std::unique_ptr<kurk3test::RefusingPort> refusing_;
};

TEST_F(ProxyPageTest, FieldsFollowTheBoxesAndSaveStoresThemAsTyped) {
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    s.SetText("Proxy_Host", TNText::FromUtf8("proxy.firma.cz"));
    s.SetText("Proxy_Port", TNText::FromUtf8("3128"));
  }));
  ASSERT_NO_FATAL_FAILURE(Start());
  bool checked = false;
  WhenDialog("Proxy", [&](TfrmUnidlg* d) {
    auto* use = In<QCheckBox>(d, "checkPouzivatProxy");
    auto* auth = In<QCheckBox>(d, "checkPouzivatOvereniProxy");
    Snimek(d, "proxy");
    EXPECT_TRUE(use->hasFocus()) << (QApplication::focusWidget()
                                         ? QApplication::focusWidget()->objectName().toStdString()
                                         : std::string("nothing"));
    EXPECT_FALSE(use->isChecked());
    EXPECT_EQ(In<QLineEdit>(d, "editProxyHost")->text().toStdString(), "proxy.firma.cz");
    EXPECT_EQ(In<QLineEdit>(d, "editProxyPass")->echoMode(), QLineEdit::Password);
    for (const char* name : {"editProxyHost", "editProxyPort", "editProxyUser", "editProxyPass"})
      EXPECT_EQ(In<QLineEdit>(d, name)->maxLength(), 256) << name;
    struct State {
      bool use, auth;
    };
    // After each click: host, port and the second box with the first; user and password with both.
    const auto expect = [&](State s) {
      for (const char* name : {"editProxyHost", "editProxyPort", "labelProxyHost", "labelProxyPort",
                               "checkPouzivatOvereniProxy"})
        EXPECT_EQ(In<QWidget>(d, name)->isEnabled(), s.use) << name;
      for (const char* name :
           {"editProxyUser", "editProxyPass", "labelProxyUser", "labelProxyPass"})
        EXPECT_EQ(In<QWidget>(d, name)->isEnabled(), s.use && s.auth) << name;
    };
    expect({false, false});
    Tick(use);
    expect({true, false});
    Tick(auth);
    expect({true, true});
    Type(In<QLineEdit>(d, "editProxyUser"), "jan");
    Type(In<QLineEdit>(d, "editProxyPass"), "tajné heslo");
    Type(In<QLineEdit>(d, "editProxyPort"), "8080");
    // The space bar ticks a box too; the fields follow on its release.
    use->setFocus();
    QTest::keyClick(use, Qt::Key_Space);
    expect({false, true});
    checked = true;
    QTest::mouseClick(In<QPushButton>(d, "btnUlozit"), Qt::LeftButton);
  });
  EXPECT_EQ(w->UniDialog("Proxy"), 0);
  EXPECT_TRUE(checked);
  // Unticked, the values are kept and stored as they are.
  const auto s = Stored();
  EXPECT_FALSE(s->GetBool("Proxy_Pouzivat"));
  EXPECT_TRUE(s->GetBool("Proxy_Overovat"));
  EXPECT_EQ(TNText::ToUtf8(s->GetText("Proxy_Host")), "proxy.firma.cz");
  EXPECT_EQ(TNText::ToUtf8(s->GetText("Proxy_Port")), "8080");
  EXPECT_EQ(TNText::ToUtf8(s->GetText("Proxy_User")), "jan");
  EXPECT_EQ(TNText::ToUtf8(s->GetText("Proxy_Pass")), "tajné heslo");
}

TEST_F(ProxyPageTest, TheConnectionTestTellsItsOutcomeAndStoresNothing) {
  const std::string closed = ClosedPort();
  struct Case {
    const char* label;
    const char* reply;  // nullptr: the stand-in's own test.php
    bool proxy;         // through a proxy that is not there
    const char* caption;
    const char* text;
  } cases[] = {
      {"right reply", nullptr, false, "Úspěšné spojení",
       "Spojení proběhlo úspěšně.\nUložte nastavení proxy serveru a pokračujte v práci."},
      {"wrong reply", "[ServerCheck:0:]", false, "Chyba",
       "Spojení bylo navázáno, ale kontrolní řetězec nesouhlasí.\nNastavení proxy serveru je ale "
       "pravděpodobně správné.\nV případě potíží kontaktujte výrobce programu."},
      {"no server", nullptr, true, "Chyba",
       "Spojení se serverem se nepodařilo navázat.\nOvěřte, zda je počítač skutečně připojen k "
       "internetu, případně změňte nastavení proxy serveru."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_NO_FATAL_FAILURE(Prepare());
    ASSERT_NO_FATAL_FAILURE(Start());
    Standin().Reset();
    const std::string path = "/products/sms-pigeon/app01/test.php";
    if (c.reply) {
      ASSERT_TRUE(Standin().Reply(path, 200, c.reply));
    }
    bool checked = false;
    WhenDialog("Proxy", [&](TfrmUnidlg* d) {
      if (c.proxy) {
        Tick(In<QCheckBox>(d, "checkPouzivatProxy"));
        Type(In<QLineEdit>(d, "editProxyHost"), "127.0.0.1");
        Type(In<QLineEdit>(d, "editProxyPort"), closed.c_str());
      }
      TNMessageBox::ClearHistory();
      TNMessageBox::PushAnswer(TNMsgResult::Ok);
      auto* test = In<QPushButton>(d, "btnNastaveniProxy");
      QTest::mouseClick(test, Qt::LeftButton);
      // The page answers while the request runs.
      auto* user = In<QLineEdit>(d, "editProxyHost");
      EXPECT_FALSE(test->isEnabled() && TNMessageBox::History().empty());
      ASSERT_TRUE(WaitFor([] { return !TNMessageBox::History().empty(); }, 15000));
      EXPECT_TRUE(user->isVisible());
      const auto shown = TNMessageBox::History();
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].caption, c.caption);
      EXPECT_EQ(shown[0].text, c.text);
      EXPECT_TRUE(test->isEnabled());
      EXPECT_TRUE(In<QLabel>(d, "labelProxyStav")->text().isEmpty());
      EXPECT_EQ(Standin().RequestsFor(path).size(), c.proxy ? 0u : 1u);
      checked = true;
      d->close();
    });
    EXPECT_EQ(w->UniDialog("Proxy"), 0);
    EXPECT_TRUE(checked);
    // Close after the test: the settings are as they were.
    EXPECT_FALSE(kontext->setup->GetBool("Proxy_Pouzivat"));
    EXPECT_TRUE(kontext->setup->GetText("Proxy_Host").IsEmpty());
    Stop();
  }
}

TEST_F(ProxyPageTest, AnOutcomeThatArrivesAfterThePageIsGoneIsDropped) {
  const std::string closed = ClosedPort();
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  TNHlavniVlakno& hlavni = kontext->global->Hlavni();
  bool posted = false;
  WhenDialog("Proxy", [&](TfrmUnidlg* d) {
    Tick(In<QCheckBox>(d, "checkPouzivatProxy"));
    Type(In<QLineEdit>(d, "editProxyHost"), "127.0.0.1");
    Type(In<QLineEdit>(d, "editProxyPort"), closed.c_str());
    TNMessageBox::ClearHistory();
    // Nothing wakes the main thread for the dispatcher: the outcome stays queued there.
    hlavni.NastavBudik(nullptr);
    hlavni.Vyrid();
    QTest::mouseClick(In<QPushButton>(d, "btnNastaveniProxy"), Qt::LeftButton);
    // The refused connection is told at once: its outcome is posted before the page closes.
    posted = hlavni.Cekej(std::chrono::milliseconds(10000));
    d->close();
  });
  EXPECT_EQ(w->UniDialog("Proxy"), 0);
  ASSERT_TRUE(posted);
  EXPECT_TRUE(TNMessageBox::History().empty());
  hlavni.Vyrid();
  EXPECT_TRUE(TNMessageBox::History().empty());
}

TEST_F(ProxyPageTest, ClosingDuringTheTestEndsItAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  // A proxy that accepts the connection and never answers.
  Silent silent;
  bool checked = false;
  WhenDialog("Proxy", [&](TfrmUnidlg* d) {
    Tick(In<QCheckBox>(d, "checkPouzivatProxy"));
    Type(In<QLineEdit>(d, "editProxyHost"), "127.0.0.1");
    Type(In<QLineEdit>(d, "editProxyPort"), std::to_string(silent.port).c_str());
    TNMessageBox::ClearHistory();
    QTest::mouseClick(In<QPushButton>(d, "btnNastaveniProxy"), Qt::LeftButton);
    // The test's connection waits in the proxy's queue: the test is under way.
    pollfd pending{silent.fd, POLLIN, 0};
    EXPECT_TRUE(WaitFor([&] { return ::poll(&pending, 1, 0) == 1; }));
    EXPECT_EQ(In<QLabel>(d, "labelProxyStav")->text().toStdString(),
              "Ověřuji spojení se serverem...");
    EXPECT_FALSE(In<QPushButton>(d, "btnNastaveniProxy")->isEnabled());
    checked = true;
    d->close();
  });
  EXPECT_EQ(w->UniDialog("Proxy"), 0);
  EXPECT_TRUE(checked);
  // The page is gone and its test with it: the proxy sees the connection closed, not left
  // waiting for the reply that never comes.
  pollfd waiting{silent.fd, POLLIN, 0};
  ASSERT_EQ(::poll(&waiting, 1, 0), 1) << "the test never connected";
  const int conn = ::accept(silent.fd, nullptr, nullptr);
  ASSERT_GE(conn, 0);
  bool closed = false;
  char request[4096];
  for (int guard = 0; guard < 100 && !closed; ++guard) {  // 30 s against a true hang
    pollfd end{conn, POLLIN, 0};
    if (::poll(&end, 1, 300) != 1) continue;
    const ssize_t n = ::recv(conn, request, sizeof request, MSG_DONTWAIT);
    closed = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  }
  EXPECT_TRUE(closed);
  ::close(conn);
  EXPECT_TRUE(TNMessageBox::History().empty());  // nobody is told about a test left behind
}

}  // namespace
}  // namespace kurk3uitest
