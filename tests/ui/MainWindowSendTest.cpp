// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "MainWindowFixture.h"
#include "core/TNJobLane.h"
#include "core/TNText.h"
#include "sending/TOnline.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"
#include "stores/TNSkupiny.h"
#include "tabledb/TNDatabase.h"

namespace kurk3uitest {
namespace {

// Short form for turning UTF-8 text into the program's TNString.
TNString W(const char* utf8) {
  return TNText::FromUtf8(utf8);
}

// Sets up an SMSmanager login with archiving off, the text cleared and the number kept after a
// send, and no signature. SeveralTest::Setup changes archiving and text clearing on top of this.
void SmsManagerAccount(TNSetup& s) {
  s.SetText("SMSmanagerLogin", W("uzivatel"));
  s.SetText("SMSmanagerPass", W("heslo"));
  s.SetBool("Archivovat", false);
  s.SetBool("VymazatText", true);
  s.SetBool("VymazatCislo", false);
  s.SetBool("Podpis_Vkladat", false);
}

// Matches whole lines only, not parts of lines.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class SendTest : public MainWindowTest {
 protected:
  // Types after whatever the fields already hold. A test that reuses the window, such as the
  // bad-recipients one, clears the fields first.
  void Compose(const char* number, const char* text) {
    Child<QComboBox>("combo0Prijemce")->lineEdit()->setFocus();
    QTest::keyClicks(Child<QComboBox>("combo0Prijemce")->lineEdit(), QString::fromUtf8(number));
    Child<QPlainTextEdit>("memo00Text")->setFocus();
    QTest::keyClicks(Child<QPlainTextEdit>("memo00Text"), QString::fromUtf8(text));
  }
};

TEST_F(SendTest, F2SendsThroughSmsManagerAndCountsBackToTheComposer) {
  ASSERT_NO_FATAL_FAILURE(Prepare(SmsManagerAccount));
  ASSERT_NO_FATAL_FAILURE(Start());
  Compose("777123456", "Ahoj z testu");
  // Gateway index 5, which the request carries as gateway=high.
  ASSERT_EQ(Child<QComboBox>("combo0Brana")->currentIndex(), 5);

  // Every tick of the countdown, after the window has handled it: page and button caption.
  std::vector<std::pair<std::string, std::string>> ticks;
  QPushButton* ok = Child<QPushButton>("btn2OK");
  // Qt calls slots in the order they were connected, so this one, connected after the window set
  // up its own, records each tick after the window has handled it.
  QObject::connect(Child<QTimer>("timerOdeslano"), &QTimer::timeout, w.get(),
                   [&] { ticks.emplace_back(w->ActivePage(), ok->text().toStdString()); });
  QTest::keyClick(w.get(), Qt::Key_F2);
  // F2 switches to the progress page at once, before the send has finished.
  EXPECT_EQ(w->ActivePage(), "PrubehOdesilani");
  EXPECT_EQ(Child<QLabel>("label1Prijemce")->text(), QStringLiteral("+420 777123456"));
  EXPECT_FALSE(Menu("mnuSend")->isEnabled());

  ASSERT_TRUE(WaitFor([&] { return ticks.size() >= 4; }, 15000));
  // The countdown shows 2, 1 and 0 on the sent page, and the fourth tick returns to the composer
  // and stops the timer.
  EXPECT_EQ(ticks[0], std::make_pair(std::string("ZpravaOdeslana"), std::string("OK (2)")));
  EXPECT_EQ(ticks[1], std::make_pair(std::string("ZpravaOdeslana"), std::string("OK (1)")));
  EXPECT_EQ(ticks[2], std::make_pair(std::string("ZpravaOdeslana"), std::string("OK (0)")));
  EXPECT_EQ(ticks[3].first, "Message");
  EXPECT_FALSE(Child<QTimer>("timerOdeslano")->isActive());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Psát zprávu | Quenlor SMS Kurýrek 3"));

  // What the service received, and what the window shows afterwards.
  const auto sent = Standin().RequestsFor("/Send");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].query.find("number=420777123456"), std::string::npos);
  EXPECT_NE(sent[0].query.find("gateway=high"), std::string::npos);
  EXPECT_TRUE(Child<QPlainTextEdit>("memo00Text")->toPlainText().isEmpty());  // "VymazatText"
  EXPECT_EQ(w->Prijemce(), "777123456");
  const auto sounds = Sounds();
  EXPECT_TRUE(std::find(sounds.begin(), sounds.end(), 3) != sounds.end());  // queued
  EXPECT_TRUE(std::find(sounds.begin(), sounds.end(), 1) != sounds.end());  // delivered
}

TEST_F(SendTest, ACancelDuringTheSendEndsItAsInterrupted) {
  ASSERT_NO_FATAL_FAILURE(Prepare(SmsManagerAccount));
  ASSERT_NO_FATAL_FAILURE(Start());
  // A reply held back for 4000 ms keeps the request open long enough to cancel it.
  kurk3standin::ScriptedReply slow;
  slow.path = "/Send";
  slow.action = kurk3standin::ReplyAction::Hang;
  slow.delayMs = 4000;
  ASSERT_TRUE(Standin().Script(slow));
  Compose("777123456", "Pomala zprava");
  QTest::keyClick(w.get(), Qt::Key_F2);
  ASSERT_EQ(w->ActivePage(), "PrubehOdesilani");
  ASSERT_TRUE(WaitFor([&] { return !Standin().RequestsFor("/Send").empty(); }, 10000));
  QTest::mouseClick(Child<QPushButton>("btn1ZrusitOdesilaniSMS"), Qt::LeftButton);
  // The first cancel line appears as soon as the button is clicked, without waiting.
  EXPECT_TRUE(HasLine(ProgressLines(), "Zadávám příkaz pro ukončení odesílání..."));
  ASSERT_TRUE(WaitFor([&] { return HasLine(ProgressLines(), "Přerušeno uživatelem."); }, 15000));
  EXPECT_EQ(w->ActivePage(), "PrubehOdesilani");
  EXPECT_FALSE(Child<QPushButton>("btn1ZrusitOdesilaniSMS")->isEnabled());
  // A height of 29 means the row of buttons is shown once the send has ended.
  EXPECT_EQ(Child<QWidget>("p1Tlacitka")->height(), 29);
  // Sound 2 comes after the end; waiting for it makes sure the page has finished updating before
  // the checks below.
  ASSERT_TRUE(WaitFor([&] { return !Sounds().empty() && Sounds().back() == 2; }));
  // The text stays for another try.
  EXPECT_EQ(Child<QPlainTextEdit>("memo00Text")->toPlainText(), QStringLiteral("Pomala zprava"));
  QTest::mouseClick(Child<QPushButton>("btn1Zpet"), Qt::LeftButton);
  EXPECT_EQ(w->ActivePage(), "Message");
  EXPECT_TRUE(Menu("mnuSend")->isEnabled());
}

// The send lane has not taken the send up yet when the user cancels (a job of the test's own
// holds the lane): the send never started, and it ends at once as interrupted instead of
// leaving the progress page waiting for a result that never comes.
TEST_F(SendTest, ACancelBeforeTheSendLaneTakesUpTheSendEndsIt) {
  ASSERT_NO_FATAL_FAILURE(Prepare(SmsManagerAccount));
  ASSERT_NO_FATAL_FAILURE(Start());
  // 1 while the lane is held, 2 once the test lets it go; the close ends the hold too.
  auto hold = std::make_shared<std::atomic<int>>(0);
  {
    // The lane's shared_ptr lives only in this block, so the test keeps no reference to it; the
    // job holds a raw pointer to it instead.
    std::shared_ptr<TNJobLane> lane = kontext->global->Pracovnik()->SendLane();
    TNJobLane* l = lane.get();
    lane->Post([hold, l] {
      hold->store(1);
      // The job loops until the test sets the flag to 2 or the lane is cancelled, which happens
      // when the window closes.
      while (hold->load() == 1 && !l->Cancelled())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
  }
  // The job must be running before F2, so the send is queued behind it and cannot start.
  ASSERT_TRUE(WaitFor([&] { return hold->load() == 1; }));
  Compose("777123456", "Cekajici zprava");
  QTest::keyClick(w.get(), Qt::Key_F2);
  ASSERT_EQ(w->ActivePage(), "PrubehOdesilani");
  QTest::mouseClick(Child<QPushButton>("btn1ZrusitOdesilaniSMS"), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return HasLine(ProgressLines(), "Přerušeno uživatelem."); }, 5000));
  // Exactly three lines appear, and none comes from the send itself, which never ran.
  EXPECT_EQ(ProgressLines(), (std::vector<std::string>{"Zadávám příkaz pro ukončení odesílání...",
                                                       "Odesílání SMS bylo ukončeno uživatelem.",
                                                       "Přerušeno uživatelem."}));
  EXPECT_FALSE(Child<QPushButton>("btn1ZrusitOdesilaniSMS")->isEnabled());
  QTest::mouseClick(Child<QPushButton>("btn1Zpet"), Qt::LeftButton);
  EXPECT_EQ(w->ActivePage(), "Message");
  EXPECT_EQ(Child<QPlainTextEdit>("memo00Text")->toPlainText(), QStringLiteral("Cekajici zprava"));
  // The lane, let go, finds the send ended and sends nothing.
  hold->store(2);
  auto after = std::make_shared<std::atomic<bool>>(false);
  // Relies on the lane running posted jobs in order: once this marker job has run, the queued send
  // has had its turn.
  kontext->global->Pracovnik()->SendLane()->Post([after] { after->store(true); });
  ASSERT_TRUE(WaitFor([&] { return after->load(); }));
  EXPECT_TRUE(Standin().RequestsFor("/Send").empty());
  // The send's turn on the lane added no progress line.
  EXPECT_EQ(ProgressLines().size(), 3u);
}

TEST_F(SendTest, ASendWithoutRecipientIsRefusedWithItsMessage) {
  ASSERT_NO_FATAL_FAILURE(Prepare(SmsManagerAccount));
  ASSERT_NO_FATAL_FAILURE(Start());
  Child<QComboBox>("combo0Brana")->setCurrentIndex(5);
  Child<QPlainTextEdit>("memo00Text")->setFocus();
  QTest::keyClicks(Child<QPlainTextEdit>("memo00Text"), QStringLiteral("Text"));
  Child<QComboBox>("combo0Prijemce")->lineEdit()->setFocus();
  // "7771" has four digits, so the send is refused; the pushed Ok answers the refusal box.
  QTest::keyClicks(Child<QComboBox>("combo0Prijemce")->lineEdit(), QStringLiteral("7771"));
  TNMessageBox::PushAnswer(TNMsgResult::Ok);
  QTest::keyClick(w.get(), Qt::Key_F2);
  const auto shown = TNMessageBox::History();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().text, "Telefonní číslo příjemce musí obsahovat přesně 9 číslic!");
  EXPECT_EQ(w->ActivePage(), "Message");
  EXPECT_TRUE(Standin().RequestsFor("/Send").empty());
}

// ----- several recipients ---------------------------------------------------------------------

class SeveralTest : public SendTest {
 protected:
  static void Setup(TNSetup& s) {
    SmsManagerAccount(s);
    s.SetBool("Archivovat", true);
    s.SetBool("VymazatText", false);
    // Stores 4 in PoziceSidebaru as an 8-bit setting.
    s.SetInt("PoziceSidebaru", 4, kSetupInt8);
  }
  // The numbers the SMSmanager requests went to and their routes, in order.
  static std::vector<std::string> Sent() {
    std::vector<std::string> r;
    for (const auto& q : Standin().RequestsFor("/Send")) {
      // 7 is the length of "number=" and 12 digits cover "420" plus nine. The gateway runs up to
      // the next '&'; with none, npos makes substr take the rest. For example,
      // "number=420777000001&gateway=high" gives "420777000001 high".
      const size_t n = q.query.find("number=");
      const size_t g = q.query.find("gateway=");
      r.push_back(
          (n == std::string::npos ? "?" : q.query.substr(n + 7, 12)) + " " +
          (g == std::string::npos ? "?" : q.query.substr(g + 8, q.query.find('&', g) - g - 8)));
    }
    return r;
  }
  // The archive on disk as "number name gateway", in the order sent.
  std::vector<std::string> Archived() {
    // Reads the archive from disk into its own TNArchiv, apart from kontext->archiv. The list is
    // sorted, so the result does not depend on the order of sending. An empty name leaves two
    // spaces, as in "777000001  5".
    TNArchiv a;
    EXPECT_TRUE(a.Nacti(*kontext->dirs));
    std::vector<std::string> r;
    for (int32_t i = 0; i < a.Pocet(); ++i)
      r.push_back(TNText::ToUtf8(a[i].mobil) + " " + TNText::ToUtf8(a[i].jmeno) + " " +
                  std::to_string(a[i].brana));
    std::sort(r.begin(), r.end());
    return r;
  }
  QString Label(const char* name) { return Child<QLabel>(name)->text(); }
};

TEST_F(SeveralTest, TwoNumbersTypedWithACommaGetOneMessageAndOneArchiveEntryEach) {
  ASSERT_NO_FATAL_FAILURE(Prepare(Setup));
  ASSERT_NO_FATAL_FAILURE(Start());
  Compose("777000001, 777000002", "Sraz v sedm");
  // Several recipients: no one contact's name, and each its own gateway.
  EXPECT_EQ(Label("label0Prijemce"), QStringLiteral("Příjemci:"));
  // Index 0 lets each recipient use its own gateway; both numbers here went out with gateway 5,
  // sent as "high".
  EXPECT_EQ(Child<QComboBox>("combo0Brana")->currentIndex(), 0);
  EXPECT_TRUE(Label("label0RecipientName").isEmpty());
  QTest::keyClick(w.get(), Qt::Key_F2);
  ASSERT_TRUE(WaitFor([&] { return w->ActivePage() == "ZpravaOdeslana"; }, 15000));
  EXPECT_EQ(Label("label2Odeslano"), QStringLiteral("Odesláno 2 z 2"));
  // The page's big bold line, six points above the window's font.
  const QFont big = Child<QLabel>("label2Odeslano")->font();
  EXPECT_TRUE(big.bold());
  EXPECT_EQ(big.pointSize(), w->font().pointSize() + 6);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"420777000001 high", "420777000002 high"}));
  const auto lines = ProgressLines();
  // One block per message, in order, then the summary.
  const auto first = std::find(lines.begin(), lines.end(), "Příjemce 1 z 2: +420 777000001");
  const auto second = std::find(lines.begin(), lines.end(), "Příjemce 2 z 2: +420 777000002");
  ASSERT_NE(first, lines.end());
  ASSERT_NE(second, lines.end());
  EXPECT_LT(first, second);
  // Exactly one success line lies between the first and second recipient's blocks.
  EXPECT_EQ(std::count(first, second, "Zpráva byla úspěšně odeslána."), 1);
  EXPECT_EQ(lines.back(), "Odesláno 2 z 2");
  EXPECT_EQ(Archived(), (std::vector<std::string>{"777000001  5", "777000002  5"}));
  EXPECT_EQ(kontext->archiv->Pocet(), 2);
  // The text stays when the settings keep it; the recipients too.
  ASSERT_TRUE(WaitFor([&] { return w->ActivePage() == "Message"; }, 10000));
  EXPECT_EQ(w->Prijemce(), "777000001, 777000002");
  EXPECT_EQ(Child<QPlainTextEdit>("memo00Text")->toPlainText(), QStringLiteral("Sraz v sedm"));
  // A single recipient afterwards is one as before: its own label and gateway.
  Child<QComboBox>("combo0Prijemce")->lineEdit()->selectAll();
  QTest::keyClicks(Child<QComboBox>("combo0Prijemce")->lineEdit(), QStringLiteral("777000003"));
  EXPECT_EQ(Label("label0Prijemce"), QStringLiteral("Příjemce:"));
  EXPECT_EQ(Child<QComboBox>("combo0Brana")->currentIndex(), 5);
}

TEST_F(SeveralTest, OneFailingInTheMiddleIsListedAndSentAgainAfterYes) {
  ASSERT_NO_FATAL_FAILURE(Prepare(Setup));
  ASSERT_NO_FATAL_FAILURE(Start());
  // Scripted replies: the first request succeeds, the second gets 401 once, and the later ones use
  // the default reply. The middle number, 777000002, therefore fails.
  Standin().Reply("/Send", 200, "OK|1|420777000001", {}, 1);
  Standin().Reply("/Send", 401, "ERROR|103", {}, 1);
  Compose("777000001;777000002 ; 777000003", "Ahoj");
  Child<QComboBox>("combo0Brana")->setCurrentIndex(6);  // one gateway chosen for all
  TNMessageBox::PushAnswer(TNMsgResult::Yes);
  QTest::keyClick(w.get(), Qt::Key_F2);
  ASSERT_TRUE(WaitFor([&] { return w->ActivePage() == "ZpravaOdeslana"; }, 20000));
  // The first round: the rest sent, the failed one named and offered again.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"420777000001 lowcost", "420777000002 lowcost",
                                              "420777000003 lowcost", "420777000002 lowcost"}));
  const auto shown = TNMessageBox::History();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().text,
            "Odesláno 2 z 3.\nNeodesláno:\n+420 777000002\n\n"
            "Přejete si zprávu odeslat znovu jen těmto příjemcům?");
  EXPECT_EQ(shown.back().buttons, TNMsgButtons::YesNo);
  // The second round went to that one only.
  EXPECT_EQ(Label("label2Odeslano"), QStringLiteral("Odesláno 1 z 1"));
  EXPECT_EQ(ProgressLines().front(), "Příjemce 1 z 1: +420 777000002");
  // All three are archived with gateway 6, the resent number once, after it succeeded.
  EXPECT_EQ(Archived(), (std::vector<std::string>{"777000001  6", "777000002  6", "777000003  6"}));
}

TEST_F(SeveralTest, AfterNoTheFailedOnesStayInTheBoxAndTheTextStays) {
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    Setup(s);
    s.SetBool("VymazatText", true);
    s.SetBool("VymazatCislo", true);
  }));
  ASSERT_NO_FATAL_FAILURE(Start());
  // The first and third requests fail and the middle one succeeds, so 777000002 alone is sent.
  Standin().Reply("/Send", 401, "ERROR|103", {}, 1);
  Standin().Reply("/Send", 200, "OK|2|420777000002", {}, 1);
  Standin().Reply("/Send", 401, "ERROR|103", {}, 1);
  Compose("777000001, 777000002, 777000003", "Ahoj");
  TNMessageBox::PushAnswer(TNMsgResult::No);
  QTest::keyClick(w.get(), Qt::Key_F2);
  ASSERT_TRUE(WaitFor([&] { return HasLine(ProgressLines(), "Odesláno 1 z 3"); }, 20000));
  // The one box is the retry question, answered No.
  ASSERT_TRUE(WaitFor([&] { return TNMessageBox::History().size() == 1; }));
  EXPECT_EQ(Sent().size(), 3u);
  EXPECT_EQ(Label("label1Neodeslano"),
            QStringLiteral("Odesláno 1 z 3, neodeslaní příjemci zůstali v poli příjemce."));
  const auto lines = ProgressLines();
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"Neodesláno:", "  +420 777000001", "  +420 777000003"}));
  EXPECT_FALSE(Child<QPushButton>("btn1ZrusitOdesilaniSMS")->isEnabled());
  EXPECT_EQ(Child<QWidget>("p1Tlacitka")->height(), 29);
  ASSERT_TRUE(WaitFor([&] { return !Sounds().empty() && Sounds().back() == 2; }));
  QTest::mouseClick(Child<QPushButton>("btn1Zpet"), Qt::LeftButton);
  EXPECT_EQ(w->ActivePage(), "Message");
  // Only the two failed numbers remain in the recipient box.
  EXPECT_EQ(w->Prijemce(), "777000001, 777000003");
  EXPECT_EQ(Child<QPlainTextEdit>("memo00Text")->toPlainText(), QStringLiteral("Ahoj"));
  EXPECT_EQ(Archived(), (std::vector<std::string>{"777000002  5"}));
}

TEST_F(SeveralTest, TheCancelStopsTheRestAndOffersNothing) {
  ASSERT_NO_FATAL_FAILURE(Prepare(Setup));
  ASSERT_NO_FATAL_FAILURE(Start());
  // The first request succeeds and the second is held back for 4000 ms, once; the cancel comes
  // while it is pending.
  Standin().Reply("/Send", 200, "OK|1|420777000001", {}, 1);
  kurk3standin::ScriptedReply slow;
  slow.path = "/Send";
  slow.action = kurk3standin::ReplyAction::Hang;
  slow.delayMs = 4000;
  slow.times = 1;
  ASSERT_TRUE(Standin().Script(slow));
  Compose("777000001, 777000002, 777000003", "Ahoj");
  QTest::keyClick(w.get(), Qt::Key_F2);
  ASSERT_TRUE(WaitFor([&] { return Standin().RequestsFor("/Send").size() == 2; }, 15000));
  EXPECT_EQ(Child<QLabel>("label1Prijemce")->text(), QStringLiteral("+420 777000002 (2 z 3)"));
  QTest::mouseClick(Child<QPushButton>("btn1ZrusitOdesilaniSMS"), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return HasLine(ProgressLines(), "Odesláno 1 z 3"); }, 15000));
  const auto lines = ProgressLines();
  EXPECT_TRUE(HasLine(lines, "Přerušeno uživatelem."));
  // The interrupted number and the third, never tried, are both listed as unsent.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"Neodesláno:", "  +420 777000002", "  +420 777000003"}));
  // A later event than the end: the page's buttons are there, and no question was asked.
  ASSERT_TRUE(WaitFor([&] { return !Sounds().empty() && Sounds().back() == 2; }));
  // After a cancel no retry question is asked.
  EXPECT_TRUE(TNMessageBox::History().empty());
  // The third number was never requested.
  EXPECT_EQ(Standin().RequestsFor("/Send").size(), 2u);
  QTest::mouseClick(Child<QPushButton>("btn1Zpet"), Qt::LeftButton);
  EXPECT_EQ(w->Prijemce(), "777000002, 777000003");
  EXPECT_EQ(Archived(), (std::vector<std::string>{"777000001  5"}));
}

TEST_F(SeveralTest, BadRecipientsAreNamedBeforeAnythingIsSent) {
  ASSERT_NO_FATAL_FAILURE(Prepare(Setup));
  ASSERT_NO_FATAL_FAILURE(Start());
  struct Case {
    const char* recipients;
    const char* text;
    std::string box;
  } cases[] = {
      {"777000001, 7770x0002; 60123, Nikdo", "x",
       "\"Nikdo\" není číslo ani jméno kontaktu z adresáře.\n"
       "Číslo \"7770x0002\" není devítimístné číslo mobilního telefonu.\n"
       "Číslo \"60123\" není devítimístné číslo mobilního telefonu.\n"
       "\nNebyla odeslána žádná zpráva."},
      // No gateway for a number of no known prefix when none is chosen.
      {"777000001, 123456789", "x",
       "+420 123456789: Není nastaven operátor příjemcova mobilního telefonu!\n"
       "\nNebyla odeslána žádná zpráva."},
      // The text must fit each message's gateway.
      {"777000001, 601000002", "", ""},
  };
  // The 200-character text is set after the array is built, and dlouhy lives until the loop ends,
  // so the stored c_str stays valid for the third case.
  std::string dlouhy(200, 'a');
  cases[2].text = dlouhy.c_str();
  cases[2].box =
      "+420 601000002: Text zprávy má 200 znaků, zvolená brána jich dovoluje nejvýše 112.\n"
      "\nNebyla odeslána žádná zpráva.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipients);
    // Both fields are cleared because Compose appends to what they hold.
    Child<QComboBox>("combo0Prijemce")->lineEdit()->clear();
    Child<QPlainTextEdit>("memo00Text")->clear();
    Compose(c.recipients, c.text);
    TNMessageBox::ClearHistory();
    QTest::keyClick(w.get(), Qt::Key_F2);
    const auto shown = TNMessageBox::History();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.box);
    EXPECT_EQ(w->ActivePage(), "Message");
  }
  EXPECT_TRUE(Standin().RequestsFor("/Send").empty());
  // No request went to either service path.
  EXPECT_TRUE(Standin().RequestsFor("/sms/send").empty());
}

TEST_F(SeveralTest, AGroupFromTheSidebarsMenuGetsOneMessagePerContact) {
  ASSERT_NO_FATAL_FAILURE(Prepare(Setup));
  {
    TNDirs dirs;
    dirs.company = "Quenlor";
    dirs.product = "KURK3";
    dirs.profile = "Admin";
    TNKontakty k;
    struct Kontakt {
      const char* jmeno;
      const char* mobil;
      int brana;
    };
    for (const Kontakt& c :
         {Kontakt{"Petr Velký", "608111222", 5}, Kontakt{"Jana Malá", "777111222", 6},
          Kontakt{"Mimo Skupinu", "777333444", 6}}) {
      // Pridej returns the new contact's index; the contact's cislo, not the index, is what
      // PridejClena takes. Only the first two contacts join the group.
      const int32_t i = k.Pridej(TNText::FromUtf8(c.jmeno));
      k[i].mobil = TNText::FromUtf8(c.mobil);
      k[i].brana = c.brana;
    }
    ASSERT_TRUE(k.Uloz(dirs));
    TNDatabase db;
    TNSkupiny g(db);
    ASSERT_GE(g.Pridej(TNText::FromUtf8("Rodina")), 0);
    ASSERT_TRUE(g.PridejClena(k[0].cislo, TNText::FromUtf8("Rodina")));
    ASSERT_TRUE(g.PridejClena(k[1].cislo, TNText::FromUtf8("Rodina")));
    ASSERT_TRUE(g.Uloz(dirs));
  }
  ASSERT_NO_FATAL_FAILURE(Start());
  QAction* poslat = Menu("mnuPoslatSkupine");
  EXPECT_FALSE(poslat->isEnabled());  // no group chosen yet
  auto* box = Child<QComboBox>("combo0Groups");
  box->setFocus();
  // Down selects the first group in the box, "Rodina", which enables the command.
  QTest::keyClick(box, Qt::Key_Down);
  ASSERT_EQ(box->currentText(), QStringLiteral("Rodina"));
  EXPECT_TRUE(poslat->isEnabled());
  // The list's menu, opened by the right button, holds the command.
  auto* list = Child<QListView>("listKontakty");
  // A right click at (20, 9) inside the list's viewport opens the list's menu.
  QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(20, 9));
  auto* popup = Child<QMenu>("popupRKontakty");
  ASSERT_TRUE(WaitFor([&] { return popup->isVisible(); }));
  ASSERT_TRUE(popup->actions().contains(poslat));
  QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(poslat).center());
  ASSERT_TRUE(WaitFor([&] { return !popup->isVisible(); }));
  // The members in the list's order by their names, each with its own gateway.
  EXPECT_EQ(w->Prijemce(), "Jana Malá, Petr Velký");
  EXPECT_EQ(Label("label0Prijemce"), QStringLiteral("Příjemci:"));
  EXPECT_EQ(Child<QComboBox>("combo0Brana")->currentIndex(), 0);
  Child<QPlainTextEdit>("memo00Text")->setFocus();
  QTest::keyClicks(Child<QPlainTextEdit>("memo00Text"), QStringLiteral("Vecere v sedm"));
  QTest::keyClick(w.get(), Qt::Key_F2);
  ASSERT_TRUE(WaitFor([&] { return w->ActivePage() == "ZpravaOdeslana"; }, 15000));
  EXPECT_EQ(Label("label2Odeslano"), QStringLiteral("Odesláno 2 z 2"));
  // Each contact's own gateway is used: 6 goes out as lowcost and 5 as high, in the order of the
  // recipient list.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"420777111222 lowcost", "420608111222 high"}));
  EXPECT_TRUE(HasLine(ProgressLines(), "Příjemce 1 z 2: Jana Malá [+420 777111222]"));
  EXPECT_EQ(Archived(),
            (std::vector<std::string>{"608111222 Petr Velký 5", "777111222 Jana Malá 6"}));
}

}  // namespace
}  // namespace kurk3uitest
