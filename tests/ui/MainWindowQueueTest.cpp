// SPDX-License-Identifier: GPL-3.0-or-later
// Sending later in the window: "Odeslat později…" queues the composed message, the queue page
// changes a time and deletes, the running window sends a message when it falls due (through
// the composer, the user's draft kept), a message that needs a person waits for one, and the
// messages that fell due while the program was not running are offered at the start.
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "core/TNText.h"
#include "platform/TNClock.h"
#include "sending/TNOdesilanaZprava.h"
#include "stores/TNArchiv.h"
#include "stores/TNFronta.h"

namespace kurk3uitest {
namespace {

// Sets the three folder names from which Cesta derives where the queue file lies.
void Slozky(TNDirs& dirs) {
  dirs.company = "Quenlor";
  dirs.product = "KURK3";
  dirs.profile = "Admin";
}

// The queue file's full path: the contacts folder plus TNFronta::kFileName. SetUp and TearDown
// delete this file and Fronta writes it, so each test starts from a known queue.
std::string Cesta() {
  TNDirs dirs;
  Slozky(dirs);
  return dirs.ToContactsFolder() + TNFronta::kFileName;
}

// Parses text in the "16.12.2026 10:20" form. Text that Precti rejects fails the test through
// EXPECT, which does not abort, and a default TNTermin is returned.
TNTermin T(const char* text) {
  TNTermin t;
  EXPECT_TRUE(TNTermin::Precti(text, t)) << text;
  return t;
}

void Hodiny(const char* text) {
  const TNTermin t = T(text);
  const TNClockFields f{t.rok, t.mesic, t.den, t.hodina, t.minuta, 0, 0};
  TNClock::StandIn(&f);
}

// Sets up an SMSmanager login with archiving on, the text cleared and the number kept after a
// send, and no signature. The queue tests' checks of an empty memo, a kept recipient and the
// archive count rest on these values.
void SmsManager(TNSetup& s) {
  s.SetText("SMSmanagerLogin", TNText::FromUtf8("uzivatel"));
  s.SetText("SMSmanagerPass", TNText::FromUtf8("heslo"));
  s.SetBool("Archivovat", true);
  s.SetBool("VymazatText", true);
  s.SetBool("VymazatCislo", false);
  s.SetBool("Podpis_Vkladat", false);
}

// Builds a queue entry due at kdy with one recipient whose two other fields are empty, queued at
// 16.12.2026 08:00. On the queue page, gateway 5 shows as "SMSmanager [High Quality]" and 0 as
// "podle příjemce"; 4 is used for the paid message.
TNZpravaFronty Zprava(const char* kdy, const char* cislo, const char* text, int brana = 5) {
  TNZpravaFronty z;
  z.kdy = T(kdy);
  z.zarazeno = T("16.12.2026 08:00");
  z.brana = brana;
  z.text = text;
  z.archivovat = true;
  z.vymazatText = true;
  z.prijemci.push_back({cislo, "", ""});
  return z;
}

// Typed character by character, letters with accents too.
void Pis(QWidget* w, const QString& text) {
  // Key_unknown carries no key code, so the widget takes only each event's text, and accented
  // letters arrive as typed characters.
  for (const QChar ch : text)
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

class QueueWindowTest : public MainWindowTest {
 protected:
  // Removes any queue file left from an earlier run before Prepare and Start can read it.
  void SetUp() override {
    MainWindowTest::SetUp();
    std::remove(Cesta().c_str());
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    TNClock::StandIn(nullptr);
    std::remove(Cesta().c_str());
  }
  // The queue file the next start reads.
  static void Fronta(const std::vector<TNZpravaFronty>& zpravy) {
    TNFronta f;
    // Pridej returns the entry's number, counted from 1 here, and 0 or less on failure. An ASSERT
    // inside a void helper only leaves the helper, so callers wrap Fronta in
    // ASSERT_NO_FATAL_FAILURE.
    for (const TNZpravaFronty& z : zpravy) ASSERT_GT(f.Pridej(z), 0);
    ASSERT_TRUE(f.UlozSoubor(Cesta()));
  }
  static std::string Soubor() { return kurk3test::ReadFileBytes(Cesta()); }
  // Clears the recipient and the text before typing, because the queue tests compose twice in one
  // window, for example a draft after queueing a message.
  void Compose(const char* number, const char* text) {
    QLineEdit* prijemce = Child<QComboBox>("combo0Prijemce")->lineEdit();
    prijemce->setFocus();
    prijemce->selectAll();
    QTest::keyClick(prijemce, Qt::Key_Delete);
    Pis(prijemce, QString::fromUtf8(number));
    auto* memo = Child<QPlainTextEdit>("memo00Text");
    memo->setFocus();
    memo->selectAll();
    QTest::keyClick(memo, Qt::Key_Delete);
    Pis(memo, QString::fromUtf8(text));
  }
  // The window's queue timer, found by its object name.
  QTimer* Casovac() { return Child<QTimer>("timerFronta"); }
  // The start's first check (and its offer) is over: the next one waits for the minute.
  bool PrvniKontrola() {
    QTimer* t = Casovac();
    // A remaining time above 5000 ms tells the minute-long wait apart from the immediate start(0)
    // that Kontrola uses.
    return WaitFor([t] { return t->isActive() && t->remainingTime() > 5000; });
  }
  // The minute's check of the queue, now; true once it has run and planned the next one.
  bool Kontrola() {
    QTimer* t = Casovac();
    // start(0) fires the check on the next pass of the event loop; the wait below ends once the
    // check has rearmed the timer for the minute.
    t->start(0);
    return WaitFor([t] { return t->isActive() && t->remainingTime() > 5000; });
  }
  std::string Informace() { return Child<QLabel>("labelInfo")->text().toStdString(); }
  // True if any box shown since the last ClearHistory had exactly this text.
  static bool Ukazano(const std::string& text) {
    for (const auto& s : TNMessageBox::History())
      if (s.text == text) return true;
    return false;
  }
};

TEST_F(QueueWindowTest, SendLaterQueuesTheComposedMessageAtTheChosenTime) {
  Hodiny("16.12.2026 10:20");
  ASSERT_NO_FATAL_FAILURE(Prepare(SmsManager));
  ASSERT_NO_FATAL_FAILURE(Start());
  auto* pozdeji = Child<QPushButton>("btn0OdeslatPozdeji");
  EXPECT_EQ(pozdeji->text().toStdString(), "Odeslat později…");
  EXPECT_EQ(Menu("mnuOdeslatPozdeji")->text().toStdString(), "Odeslat později…");
  EXPECT_FALSE(pozdeji->isEnabled());  // nothing composed yet
  Compose("777123456", "Připomínka: zítra v 7");
  ASSERT_TRUE(pozdeji->isEnabled());
  // The new button sits on the same row as the Send button.
  EXPECT_EQ(pozdeji->y(), Child<QPushButton>("btn0Odeslat")->y());

  // First a time that has gone meanwhile (the clock moves on while the page is open), then
  // the default: the next full hour.
  std::string vychozi;
  // Records whether the page stayed open after the first Save with a time that had already passed.
  bool odmitnuto = false;
  WhenDialog("OdeslatPozdeji", [&](TfrmUnidlg* d) {
    auto* dt = Ctl<QDateTimeEdit>(d, "dt10Termin");
    vychozi = dt->text().toStdString();
    // The clock moves to 11:05 after the page has put in its default, so 11:00 is now past. The Ok
    // pushed next answers the refusal box.
    Hodiny("16.12.2026 11:05");
    TNMessageBox::PushAnswer(TNMsgResult::Ok);
    QTest::mouseClick(Ctl<QPushButton>(d, "btnUlozit"), Qt::LeftButton);
    odmitnuto = d->isVisible();
    // Back at 10:21, 11:00 lies ahead again and the same Save succeeds. The entry's zarazeno is
    // therefore 10:21, the time of that save.
    Hodiny("16.12.2026 10:21");
    QTest::mouseClick(Ctl<QPushButton>(d, "btnUlozit"), Qt::LeftButton);
  });
  QTest::mouseClick(pozdeji, Qt::LeftButton);
  // At 10:20 the next full hour is 11:00.
  EXPECT_EQ(vychozi, "16.12.2026 11:00");
  EXPECT_TRUE(odmitnuto);
  EXPECT_TRUE(Ukazano(
      "Zvolený čas odeslání 16.12.2026 11:00 již uplynul.\nZvolte datum a čas, které teprve "
      "přijdou."));

  // The expected file text comes from a fresh TNFronta holding the same entry, so the window must
  // save exactly what TNFronta itself writes.
  TNFronta ocekavana;
  TNZpravaFronty z = Zprava("16.12.2026 11:00", "777123456", "Připomínka: zítra v 7");
  z.zarazeno = T("16.12.2026 10:21");
  ASSERT_EQ(ocekavana.Pridej(z), 1);
  EXPECT_EQ(Soubor(), ocekavana.Text());
  EXPECT_EQ(kontext->fronta->Pocet(), 1);
  // The composer as after a send (the settings clear the text), without the "sent" strip.
  EXPECT_TRUE(Child<QPlainTextEdit>("memo00Text")->toPlainText().isEmpty());
  EXPECT_EQ(w->Prijemce(), "777123456");
  // A height of 0 means the "sent" strip stays collapsed.
  EXPECT_EQ(Child<QWidget>("p0Odeslano")->height(), 0);
  EXPECT_EQ(Informace(), "Zpráva pro 777123456 je ve frontě a bude odeslána 16.12.2026 11:00.");
  EXPECT_EQ(w->ActivePage(), "Message");
  // Queueing sends nothing to the service.
  EXPECT_TRUE(Standin().RequestsFor("/Send").empty());
}

TEST_F(QueueWindowTest, SendLaterRefusesWhatASendWouldRefuse) {
  struct Case {
    const char* prijemce;
    const char* zprava;
  };
  // Three refusals: too few digits, a non-digit, and a second number that is too short. Each is
  // refused before the page opens.
  const Case cases[] = {
      {"7771", "Telefonní číslo příjemce musí obsahovat přesně 9 číslic!"},
      {"77712345x", "Telefonní číslo příjemce musí obsahovat pouze číslice!"},
      {"777123456;12", "Číslo \"12\" není devítimístné číslo mobilního telefonu."},
  };
  Hodiny("16.12.2026 10:20");
  ASSERT_NO_FATAL_FAILURE(Prepare(SmsManager));
  ASSERT_NO_FATAL_FAILURE(Start());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prijemce);
    Compose(c.prijemce, "Text");
    // The history is cleared in each case, so a size of 1 means only this case's refusal was
    // shown.
    TNMessageBox::ClearHistory();
    TNMessageBox::PushAnswer(TNMsgResult::Ok);
    QTest::mouseClick(Child<QPushButton>("btn0OdeslatPozdeji"), Qt::LeftButton);
    const auto shown = TNMessageBox::History();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.zprava);
    EXPECT_EQ(kontext->fronta->Pocet(), 0);  // the page never opened
    EXPECT_EQ(Child<QPlainTextEdit>("memo00Text")->toPlainText(), QStringLiteral("Text"));
  }
  // No refused case ever wrote a queue file.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Cesta())));
}

TEST_F(QueueWindowTest, ThePageChangesATimeAndDeletesAfterAsking) {
  Hodiny("16.12.2026 10:00");
  ASSERT_NO_FATAL_FAILURE(Prepare(SmsManager));
  TNZpravaFronty prvni = Zprava("16.12.2026 12:00", "777123456", "První");
  // The "\r\n" in this text shows as a single space in the list's text column.
  TNZpravaFronty druha = Zprava("16.12.2026 14:30", "602111222", "Druhá\r\nřádka", 0);
  ASSERT_NO_FATAL_FAILURE(Fronta({prvni, druha}));
  ASSERT_NO_FATAL_FAILURE(Start());

  bool hotovo = false;
  WhenDialog("Fronta", [&](TfrmUnidlg* d) {
    auto* list = Ctl<QTreeWidget>(d, "list9Fronta");
    auto* dt = Ctl<QDateTimeEdit>(d, "dt9Termin");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    auto radek = [list](int i) {
      std::vector<std::string> r;
      for (int c = 0; c < 4; ++c) r.push_back(list->topLevelItem(i)->text(c).toStdString());
      return r;
    };
    EXPECT_EQ(radek(0), (std::vector<std::string>{"16.12.2026 12:00", "777123456", "První",
                                                  "SMSmanager [High Quality]"}));
    EXPECT_EQ(radek(1), (std::vector<std::string>{"16.12.2026 14:30", "602111222", "Druhá řádka",
                                                  "podle příjemce"}));
    // The first entry is selected when the page opens, so the time field shows its time.
    EXPECT_EQ(dt->text().toStdString(), "16.12.2026 12:00");

    // The second one by the mouse; its day one back is already gone, one on is taken.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(1)).center());
    EXPECT_EQ(dt->text().toStdString(), "16.12.2026 14:30");
    dt->setFocus();
    // Home puts the cursor in the first section, the day. Down turns 16 into 15.12.2026 14:30,
    // which lies before the clock's 10:00 on the 16th, so the change is refused.
    QTest::keyClick(dt, Qt::Key_Home);
    QTest::keyClick(dt, Qt::Key_Down);
    TNMessageBox::PushAnswer(TNMsgResult::Ok);
    QTest::mouseClick(Ctl<QPushButton>(d, "btn9ZmenitCas"), Qt::LeftButton);
    EXPECT_TRUE(
        Ukazano("Zvolený čas odeslání 15.12.2026 14:30 již uplynul.\nZvolte datum a "
                "čas, které teprve přijdou."));
    // Entries are found by their number; the second one added is number 2, and it still has its
    // old time.
    EXPECT_EQ(kontext->fronta->Najdi(2)->kdy, T("16.12.2026 14:30"));
    QTest::keyClick(dt, Qt::Key_Home);
    // The field still shows the 15th after the refusal, so two Ups give 15 → 16 → 17, a time that
    // lies ahead and is taken.
    QTest::keyClick(dt, Qt::Key_Up);
    QTest::keyClick(dt, Qt::Key_Up);
    QTest::mouseClick(Ctl<QPushButton>(d, "btn9ZmenitCas"), Qt::LeftButton);
    EXPECT_EQ(radek(1)[0], "17.12.2026 14:30");

    // The first one: a "No" keeps it, a "Yes" deletes it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(0)).center());
    TNMessageBox::ClearHistory();
    TNMessageBox::PushAnswer(TNMsgResult::No);
    // The No answer leaves both entries; the Yes below deletes the selected first one.
    QTest::mouseClick(Ctl<QPushButton>(d, "btn9Vymazat"), Qt::LeftButton);
    EXPECT_EQ(list->topLevelItemCount(), 2);
    TNMessageBox::PushAnswer(TNMsgResult::Yes);
    QTest::mouseClick(Ctl<QPushButton>(d, "btn9Vymazat"), Qt::LeftButton);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(radek(0)[1], "602111222");
    const auto shown = TNMessageBox::History();
    // Exactly two boxes were shown, the No and the Yes questions, so a deletion shows no further
    // message.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text,
              "Opravdu si přejete vymazat z fronty zprávu, která má být odeslána 16.12.2026 "
              "12:00?");
    EXPECT_EQ(shown[0].buttons, TNMsgButtons::YesNo);
    QTest::mouseClick(Ctl<QPushButton>(d, "btnZavrit"), Qt::LeftButton);
    // True only if Zavrit actually closed the dialog.
    hotovo = !d->isVisible();
  });
  Menu("mnuFronta")->trigger();
  EXPECT_TRUE(hotovo);

  // Replaying the page's steps on a fresh TNFronta (add both, change entry 2, delete entry 1) must
  // give the same text as the file the window saved.
  TNFronta ocekavana;
  ASSERT_EQ(ocekavana.Pridej(prvni), 1);
  ASSERT_EQ(ocekavana.Pridej(druha), 2);
  ASSERT_TRUE(ocekavana.ZmenTermin(2, T("17.12.2026 14:30")));
  ASSERT_TRUE(ocekavana.Vymaz(1));
  EXPECT_EQ(Soubor(), ocekavana.Text());
}

TEST_F(QueueWindowTest, Screenshot) {
  const char* dir = std::getenv("KURK3_SCREENSHOTS");
  // Skips unless the variable names the folder the picture is saved into.
  if (!dir) GTEST_SKIP() << "KURK3_SCREENSHOTS names no folder";
  Hodiny("16.12.2026 10:00");
  ASSERT_NO_FATAL_FAILURE(Prepare(SmsManager));
  TNZpravaFronty klub = Zprava("16.12.2026 18:00", "777123456", "Trénink dnes v 18:30 na hřišti.");
  // The first entry gets three recipients, so the picture shows a several-recipient row.
  klub.prijemci.push_back({"602111222", "Karel Veselý", ""});
  klub.prijemci.push_back({"731555666", "Petra Svobodová", ""});
  ASSERT_NO_FATAL_FAILURE(
      Fronta({klub, Zprava("17.12.2026 07:00", "777987654", "Nezapomeň klíče od chaty!", 0)}));
  ASSERT_NO_FATAL_FAILURE(Start());
  bool saved = false;
  WhenDialog("Fronta", [&](TfrmUnidlg* d) {
    // A short wait lets the dialog paint before it is grabbed.
    QTest::qWait(50);
    saved = d->grab().save(QString::fromStdString(std::string(dir) + "/queue.png"));
    d->close();
  });
  Menu("mnuFronta")->trigger();
  EXPECT_TRUE(saved);
}

TEST_F(QueueWindowTest, TheRunningWindowSendsAQueuedMessageWhenDueAndKeepsTheDraft) {
  Hodiny("16.12.2026 10:20");
  ASSERT_NO_FATAL_FAILURE(Prepare(SmsManager));
  ASSERT_NO_FATAL_FAILURE(Start());
  // The start's own check must be over before the test moves the clock, so that check cannot run
  // at an unexpected time.
  ASSERT_TRUE(PrvniKontrola());
  Compose("777123456", "Připomínka");
  WhenDialog("OdeslatPozdeji", [&](TfrmUnidlg* d) {
    QTest::mouseClick(Ctl<QPushButton>(d, "btnUlozit"), Qt::LeftButton);
  });
  QTest::mouseClick(Child<QPushButton>("btn0OdeslatPozdeji"), Qt::LeftButton);
  ASSERT_EQ(kontext->fronta->Pocet(), 1);
  // The user goes on with another message.
  Compose("602111222", "Rozepsáno");

  // Not yet due: the check sends nothing.
  Hodiny("16.12.2026 10:59");
  // At 10:59 the entry due at 11:00 is not yet due.
  ASSERT_TRUE(Kontrola());
  EXPECT_TRUE(Standin().RequestsFor("/Send").empty());
  EXPECT_EQ(kontext->fronta->Pocet(), 1);

  Hodiny("16.12.2026 11:00");
  // The timer is started directly rather than through Kontrola, because the send runs
  // asynchronously; both waits allow up to 15 s.
  Casovac()->start(0);
  ASSERT_TRUE(WaitFor([&] { return Standin().RequestsFor("/Send").size() == 1; }, 15000));
  ASSERT_TRUE(WaitFor([&] { return kontext->fronta->Pocet() == 0; }, 15000));
  const auto sent = Standin().RequestsFor("/Send");
  // The service receives the number with the 420 prefix.
  EXPECT_NE(sent[0].query.find("number=420777123456"), std::string::npos);
  ASSERT_EQ(kontext->archiv->Pocet(), 1);
  // The sent message was archived because the settings turn Archivovat on.
  EXPECT_EQ(TNText::ToUtf8((*kontext->archiv)[0].text), "Připomínka");
  // The draft is back in the composer.
  EXPECT_EQ(w->Prijemce(), "602111222");
  EXPECT_EQ(Child<QPlainTextEdit>("memo00Text")->toPlainText(), QStringLiteral("Rozepsáno"));
  EXPECT_EQ(Child<QWidget>("p0Odeslano")->height(), 0);

  TNFronta prazdna;
  // The expected text comes from a queue that held one entry and had it deleted, the same steps
  // the window's queue went through.
  ASSERT_EQ(prazdna.Pridej(Zprava("16.12.2026 11:00", "777123456", "x")), 1);
  ASSERT_TRUE(prazdna.Vymaz(1));
  EXPECT_EQ(Soubor(), prazdna.Text());
  // Nothing is sent twice.
  ASSERT_TRUE(WaitFor([&] { return !kontext->zprava->Aktivni.load(); }));
  ASSERT_TRUE(Kontrola());
  EXPECT_EQ(Standin().RequestsFor("/Send").size(), 1u);
}

TEST_F(QueueWindowTest, AFailedRecipientStaysWithItsReasonAndTheOtherIsSent) {
  Hodiny("16.12.2026 10:00");
  ASSERT_NO_FATAL_FAILURE(Prepare(SmsManager));
  TNZpravaFronty z = Zprava("16.12.2026 10:30", "777123456", "Oběma");
  // A second recipient is added to the one Zprava gives.
  z.prijemci.push_back({"602111222", "Petr", ""});
  ASSERT_NO_FATAL_FAILURE(Fronta({z}));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(PrvniKontrola());
  // The first /Send request gets a 500 reply, once only. The first recipient, 777123456, therefore
  // fails, and the second request uses the default reply.
  kurk3standin::ScriptedReply chyba;
  chyba.path = "/Send";
  chyba.status = 500;
  chyba.body = "ERROR";
  chyba.times = 1;
  ASSERT_TRUE(Standin().Script(chyba));

  Hodiny("16.12.2026 10:30");
  Casovac()->start(0);
  ASSERT_TRUE(WaitFor([&] { return Standin().RequestsFor("/Send").size() == 2; }, 20000));
  ASSERT_TRUE(WaitFor(
      [&] {
        // Waits until entry 1 holds only the failed recipient and the send has finished.
        const TNZpravaFronty* m = kontext->fronta->Najdi(1);
        return m && m->prijemci.size() == 1 && !kontext->zprava->Aktivni.load();
      },
      15000));
  const TNZpravaFronty* m = kontext->fronta->Najdi(1);
  EXPECT_EQ(m->prijemci[0].cislo, "777123456");
  // The send's last progress line.
  EXPECT_EQ(m->prijemci[0].chyba, "Zpráva NEBYLA odeslána!");
  // Only the recipient that was sent was archived.
  EXPECT_EQ(kontext->archiv->Pocet(), 1);
  // A failed recipient is not tried again by itself.
  ASSERT_TRUE(Kontrola());
  // Still two requests: the check did not retry the failed recipient.
  EXPECT_EQ(Standin().RequestsFor("/Send").size(), 2u);
}

TEST_F(QueueWindowTest, APaidMessageWithoutItsPasswordWaitsForThePerson) {
  Hodiny("16.12.2026 10:00");
  // Gateway 4 with a user account whose password is not remembered cannot be sent by the timer
  // alone.
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    SmsManager(s);
    s.SetText("SmsUcet_Username", TNText::FromUtf8("jana"));
    s.SetBool("SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav", false);
  }));
  ASSERT_NO_FATAL_FAILURE(Fronta({Zprava("16.12.2026 10:30", "777123456", "Placená", 4)}));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(PrvniKontrola());
  Hodiny("16.12.2026 10:30");
  ASSERT_TRUE(Kontrola());
  EXPECT_EQ(Informace(),
            "Zpráva z fronty pro 777123456 čeká na vás: placená SMS chce heslo uživatelského "
            "účtu. Klikněte sem a odešlete ji.");
  EXPECT_EQ(w->ActivePage(), "Message");
  // No reason is recorded yet: the entry waits; it has not failed.
  EXPECT_TRUE(kontext->fronta->Najdi(1)->prijemci[0].chyba.empty());

  // The person clicks the strip: the send asks for the password; closed, the message stays
  // with its reason.
  bool zeptano = false;
  WhenDialog("ZadatHesloSmsUctu", [&](TfrmUnidlg* d) {
    zeptano = true;
    QTest::mouseClick(Ctl<QPushButton>(d, "btnZavrit"), Qt::LeftButton);
  });
  // Clicking the info strip starts the send. Closing the password dialog without a password leaves
  // the message with a reason and sends no request.
  QTest::mouseClick(Child<QLabel>("labelInfo"), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return zeptano; }));
  ASSERT_TRUE(WaitFor([&] { return !kontext->fronta->Najdi(1)->prijemci[0].chyba.empty(); }));
  EXPECT_EQ(kontext->fronta->Najdi(1)->prijemci[0].chyba, "Odeslání se nepodařilo zahájit.");
  EXPECT_TRUE(Standin().RequestsFor("/Send").empty());
}

TEST_F(QueueWindowTest, MessagesDueWhileTheProgramWasNotRunningAreOfferedAtTheStart) {
  struct Case {
    TNMsgResult odpoved;
    bool odeslano;
    bool veFronte;
  };
  // Yes sends the entry and removes it, No removes it without sending, and Cancel keeps it in the
  // queue.
  const Case cases[] = {
      {TNMsgResult::Yes, true, false},
      {TNMsgResult::No, false, false},
      {TNMsgResult::Cancel, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.odpoved));
    Hodiny("16.12.2026 10:00");
    ASSERT_NO_FATAL_FAILURE(Prepare(SmsManager));
    const TNZpravaFronty z = Zprava("16.12.2026 08:15", "777123456", "Zmeškaná");
    ASSERT_NO_FATAL_FAILURE(Fronta({z}));
    // Clears the requests recorded by the previous case.
    Standin().Reset();
    TNMessageBox::ClearHistory();
    // The answer is queued before Start because the offer is shown during the start.
    TNMessageBox::PushAnswer(c.odpoved);
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string nabidka =
        "Zpráva z fronty měla být odeslána 16.12.2026 08:15, kdy program neběžel.\n\nPříjemci: "
        "777123456\nText: Zmeškaná\n\nPřejete si ji odeslat nyní?\nAno – odeslat nyní, Ne – "
        "vymazat ji z fronty, Storno – ponechat ji ve frontě.";
    ASSERT_TRUE(WaitFor([&] { return Ukazano(nabidka); }));
    if (c.odeslano) {
      ASSERT_TRUE(WaitFor([&] { return Standin().RequestsFor("/Send").size() == 1; }, 15000));
      ASSERT_TRUE(WaitFor([&] { return kontext->fronta->Pocet() == 0; }, 15000));
    } else {
      // With No or Cancel, neither the start's check nor a further check sends anything. The entry
      // kept by Cancel, due at 08:15, is not sent by the minute's check either.
      ASSERT_TRUE(PrvniKontrola());
      ASSERT_TRUE(Kontrola());
      EXPECT_TRUE(Standin().RequestsFor("/Send").empty());
    }
    TNFronta ocekavana;
    ASSERT_EQ(ocekavana.Pridej(z), 1);
    // The expected queue keeps the entry only in the Cancel case.
    if (!c.veFronte) ocekavana.Vymaz(1);
    EXPECT_EQ(Soubor(), ocekavana.Text());
    Stop();
    // SetUp runs once per test, so each case removes the queue file itself before the next case
    // writes its own.
    std::remove(Cesta().c_str());
  }
}

}  // namespace
}  // namespace kurk3uitest
