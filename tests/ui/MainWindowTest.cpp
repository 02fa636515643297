// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>
#include <algorithm>
#include <cstdlib>
#include <map>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include "MainWindowFixture.h"
#include "core/TNText.h"
#include "platform/TNFileSystem.h"
#include "ui/main/TNStatusBar.h"
#include "ui/main/TNView.h"
#include "ui/main/TZvuk.h"

namespace kurk3uitest {
namespace {

// Turns a UTF-8 literal into the TNString that the setup stores, so the Czech letters in the texts
// below reach the settings as characters.
TNString W(const char* utf8) {
  return TNText::FromUtf8(utf8);
}

TEST_F(MainWindowTest, StartRestoresTheComposerFromTheSettings) {
  // Every value seeded here is read back from a control, a menu item or the window below, so each
  // setting the start restores has its own check.
  Prepare([](TNSetup& s) {
    // The recipient and the message text are seeded with different text kinds (kSetupText8 and
    // kSetupText16); the checks below show that both come back as the same characters.
    s.SetText("Prijemce", W("601234567"), kSetupText8);
    s.SetInt("Brana", 3, kSetupInt16);
    s.SetText("TextZpravy", W("Dobrý den\r\nzítra v sedm"), kSetupText16);
    s.SetBool("Archivovat", true);
    s.SetBool("VymazatText", true);
    s.SetBool("VymazatCislo", false);
    // Seeded at 4 so that the increment made by the start shows up as 5 in the live setup.
    s.SetInt("PocetSpusteni2", 4);
    s.SetInt("OknoX", 40);
    s.SetInt("OknoY", 30);
    s.SetInt("SirkaOkna", 780);
    s.SetInt("VyskaOkna", 500);
    // Position 2 is read as the right side. The splitter then holds pSidebar at index 1, and the
    // right-side menu item is checked.
    s.SetInt("PoziceSidebaru", 2, kSetupInt8);
    s.SetBool("ShowStatusBar", true);
  });
  // ASSERT_NO_FATAL_FAILURE ends the test here if Start itself failed an assertion, so no check
  // runs against a half-built window.
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(Child<QComboBox>("combo0Prijemce")->currentText(), QStringLiteral("601234567"));
  // The first recipient change after start keeps the gateway saved with the unsent message.
  EXPECT_EQ(Child<QComboBox>("combo0Brana")->currentIndex(), 3);
  // The editor shows the stored "\r\n" as a single "\n", while Text() gives "\r\n" back. The break
  // is converted in both directions.
  EXPECT_EQ(Child<QPlainTextEdit>("memo00Text")->toPlainText(),
            QStringLiteral("Dobrý den\nzítra v sedm"));
  EXPECT_EQ(w->Text(), "Dobrý den\r\nzítra v sedm");
  EXPECT_TRUE(Child<QCheckBox>("check0Archivovat")->isChecked());
  EXPECT_TRUE(Child<QCheckBox>("check0VymazatText")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>("check0VymazatCislo")->isChecked());
  EXPECT_TRUE(Menu("mnuPoOdeslaniArchivovat")->isChecked());
  EXPECT_FALSE(Menu("mnuPoOdeslaniVymazatCislo")->isChecked());
  // The stored width and height are applied to the window's client size, not to its frame.
  EXPECT_EQ(w->size(), QSize(780, 500));
  // The stored place is the client area's, restored exactly.
  EXPECT_EQ(w->geometry().topLeft(), QPoint(40, 30));
  EXPECT_EQ(Child<QSplitter>("splitSidebar")->indexOf(Child<QWidget>("pSidebar")),
            1);  // right of the composer
  EXPECT_TRUE(Menu("mnuSidebarVpravo")->isChecked());
  // Start raises the count in the live setup at once, from 4 to 5, without waiting for the window
  // to close.
  EXPECT_EQ(kontext->setup->GetInt("PocetSpusteni2"), 5);
  // StavAplikace is read with load(), so it is an atomic value, and it holds 1 once the start
  // sequence has finished.
  EXPECT_EQ(kontext->global->StavAplikace.load(), 1);
  EXPECT_EQ(w->ActivePage(), "Message");
  EXPECT_EQ(w->View()->PanelAt(TNView::Version)->Label()->text(), QStringLiteral("3.15"));
  // The name label shows the "[Uložit]" mark, as it does for a number the window ties to no name.
  EXPECT_EQ(Child<QLabel>("label0RecipientName")->text(), QStringLiteral("[Uložit]"));
  EXPECT_TRUE(Child<QPlainTextEdit>("memo00Text")->hasFocus());
  // selectedText() writes a line break as one U+2029 character, so both lengths are 22 when the
  // whole restored text is selected.
  EXPECT_EQ(Child<QPlainTextEdit>("memo00Text")->textCursor().selectedText().size(),
            Child<QPlainTextEdit>("memo00Text")->toPlainText().size());
}

TEST_F(MainWindowTest, CaptionAndCommandsFollowThePage) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  // One row per page: its name, the full window caption, and whether the quick panel and the main
  // commands are enabled there.
  struct Case {
    const char* page;
    const char* caption;
    bool commandsEnabled;
  } cases[] = {
      {"PrubehOdesilani", "Odesílám zprávu | Quenlor SMS Kurýrek 3", false},
      {"ZpravaOdeslana", "Zpráva odeslána | Quenlor SMS Kurýrek 3", false},
      {"Home", "Quenlor SMS Kurýrek 3", true},
      {"Mail", "Quenlor SMS Kurýrek 3", true},
      {"Contacts", "Quenlor SMS Kurýrek 3", true},
      {"Login", "Přihlášení uživatele | Quenlor SMS Kurýrek 3", true},
      {"Database", "Testing | Quenlor SMS Kurýrek 3", true},
      {"Message", "Psát zprávu | Quenlor SMS Kurýrek 3", true},
  };
  for (const Case& c : cases) {
    // The trace names the page, so a failing expectation says which row of the table broke.
    SCOPED_TRACE(c.page);
    // Leaving through "Message" first, so each page starts from enabled commands.
    w->ShowPage("Message");
    // The page name given to ShowPage is the one ActivePage reports back.
    w->ShowPage(c.page);
    EXPECT_EQ(w->ActivePage(), c.page);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
    // pFast and the three menu commands are checked together, since each page turns them on or off
    // as one group.
    EXPECT_EQ(Child<QWidget>("pFast")->isEnabled(), c.commandsEnabled);
    EXPECT_EQ(Menu("mnuNovaSMS")->isEnabled(), c.commandsEnabled);
    EXPECT_EQ(Menu("mnuSend")->isEnabled(), c.commandsEnabled);
    EXPECT_EQ(Menu("mnuAdresarKontaktu")->isEnabled(), c.commandsEnabled);
  }
  // On the sending-progress page the commands are off, but the cancel button must stay usable.
  w->ShowPage("PrubehOdesilani");
  EXPECT_TRUE(Child<QPushButton>("btn1ZrusitOdesilaniSMS")->isEnabled());
  // The command row is collapsed to height 0 on this page, not hidden.
  EXPECT_EQ(Child<QWidget>("p1Tlacitka")->height(), 0);
  // AppTitle carries the same page prefix as the caption, but with the shorter product name that
  // lacks the company word.
  EXPECT_EQ(w->AppTitle(), "Odesílám zprávu | SMS Kurýrek 3");
}

TEST_F(MainWindowTest, TypingARecipientPicksTheGatewayAndUpdatesTheStatusLine) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  // Each row holds a number and the gateway index before and after typing it. In the last row the
  // prefix is one the window does not map, so the gateway chosen before it stays.
  struct Case {
    const char* number;
    int gatewayBefore;
    int gatewayAfter;
  } cases[] = {
      {"777123456", 0, 5}, {"608123456", 0, 5}, {"601123456", 0, 2},
      {"730123456", 0, 3}, {"123456789", 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // Clearing first makes keyClicks build the whole number, rather than append it to the previous
    // row's number.
    Child<QComboBox>("combo0Prijemce")->lineEdit()->clear();
    // The gateway is set before typing, so the index read afterwards is the one that typing chose.
    Child<QComboBox>("combo0Brana")->setCurrentIndex(c.gatewayBefore);
    // Focus goes to the number box first, as when a user types into it.
    Child<QComboBox>("combo0Prijemce")->lineEdit()->setFocus();
    QTest::keyClicks(Child<QComboBox>("combo0Prijemce")->lineEdit(), QString::fromLatin1(c.number));
    EXPECT_EQ(Child<QComboBox>("combo0Brana")->currentIndex(), c.gatewayAfter);
    EXPECT_EQ(Child<QLabel>("label0RecipientName")->text(), QStringLiteral("[Uložit]"));
  }
  // The recipient box has room for a number as people copy it ("+420 601 234 567"), so a
  // longer entry is kept as typed (the send refuses it) and never cut to a wrong number.
  QTest::keyClicks(Child<QComboBox>("combo0Prijemce")->lineEdit(), QStringLiteral("55"));
  // The box still holds "123456789" from the last row. The typed "55" makes it 11 characters, and
  // all of them stay.
  EXPECT_EQ(Child<QComboBox>("combo0Prijemce")->currentText().size(), 11);

  Child<QComboBox>("combo0Prijemce")->lineEdit()->clear();
  QTest::keyClicks(Child<QComboBox>("combo0Prijemce")->lineEdit(), QStringLiteral("601123456"));
  Child<QPlainTextEdit>("memo00Text")->clear();
  Child<QPlainTextEdit>("memo00Text")->setFocus();
  QTest::keyClicks(Child<QPlainTextEdit>("memo00Text"), QStringLiteral("Ahoj"));
  // "Ahoj" is 4 characters in a 60-character message, so 60 − 4 = 56 remain in this message.
  EXPECT_EQ(StatusText(), "Napsáno znaků: 4 | Počet zpráv: 1 | Zbývá v této: 56 | Cena: 0,00 Kč");
  EXPECT_TRUE(Child<QToolButton>("btnOdeslat")->isEnabled());
  EXPECT_TRUE(Menu("mnuSend")->isEnabled());
  // With the text gone nothing can be sent.
  Child<QPlainTextEdit>("memo00Text")->selectAll();
  // Deleting the selection with the key goes through the same edit path as a user, so the status
  // line and the send commands react to it.
  QTest::keyClick(Child<QPlainTextEdit>("memo00Text"), Qt::Key_Delete);
  EXPECT_FALSE(Child<QToolButton>("btnOdeslat")->isEnabled());
  // Both send controls, the toolbar button and the composer's own button, follow the empty text.
  EXPECT_FALSE(Child<QPushButton>("btn0Odeslat")->isEnabled());
  // With no text the status shows 0 written and the full 60 remaining.
  EXPECT_EQ(StatusText(), "Napsáno znaků: 0 | Počet zpráv: 1 | Zbývá v této: 60 | Cena: 0,00 Kč");
}

// At every width the recipient row keeps its boxes side by side, never one under another.
TEST_F(MainWindowTest, TheRecipientRowNeverOverlaps) {
  // The fixture's default settings are used; only the width changes between the rounds below.
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  Child<QComboBox>("combo0Prijemce")->lineEdit()->setText(QStringLiteral("777123456"));
  // A long name is set straight on the label, so it competes for room at every width.
  Child<QLabel>("label0RecipientName")->setText(QStringLiteral("[Bohumila Nováková-Přibyslavská]"));
  // The widths step down from wide to narrow, so the label gets hidden at some point on the way.
  for (int width : {1200, 900, 760, 640, 560}) {
    SCOPED_TRACE(width);
    w->resize(width, 520);
    // The test reads the geometries only after these events, because the layout is applied only
    // then.
    QCoreApplication::processEvents();  // the row lays itself out when its panel is resized
    const QRect cislo = Child<QComboBox>("combo0Prijemce")->geometry(),
                brana = Child<QComboBox>("combo0Brana")->geometry(),
                info = Child<QPushButton>("btn0AboutGate")->geometry();
    // Nine digits, the length of every recipient's number, always show whole.
    QLineEdit* cisloText = Child<QComboBox>("combo0Prijemce")->lineEdit();
    // The 4 pixels on top of the digits' advance leave room for the line edit's margins.
    EXPECT_GE(cisloText->width(),
              cisloText->fontMetrics().horizontalAdvance(QStringLiteral("777123456")) + 4);
    // The gateway box must end at or before the info button starts, at every width.
    EXPECT_LE(brana.right(), info.left());
    // The name label may be hidden at narrow widths. The order is then checked without it: number
    // box, then gateway box.
    if (Child<QLabel>("label0RecipientName")->isVisible()) {
      const QRect jmeno = Child<QLabel>("label0RecipientName")->geometry();
      EXPECT_LE(cislo.right(), jmeno.left());
      EXPECT_LE(jmeno.right(), brana.left());
    } else {
      EXPECT_LE(cislo.right(), brana.left());
    }
  }
  // With room enough the whole name shows.
  w->resize(1300, 520);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Child<QLabel>("label0RecipientName")->isVisible());
  // The label is at least as wide as its text's pixel advance, so the name is not cut.
  EXPECT_GE(Child<QLabel>("label0RecipientName")->width(),
            Child<QLabel>("label0RecipientName")
                ->fontMetrics()
                .horizontalAdvance(Child<QLabel>("label0RecipientName")->text()));
}

// At the window's default size the gateway box shows the longest gateway name whole, also with
// the "[Uložit]" mark of a number that is nobody's beside it.
TEST_F(MainWindowTest, TheGatewayNameShowsWholeAtTheDefaultSize) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  // The window keeps its default size from Prepare; it is not resized here.
  auto* brana = Child<QComboBox>("combo0Brana");
  // This number gets the "[Uložit]" mark, so the label takes room beside the gateway box. The
  // ASSERT below makes sure that this harder case is the one being measured.
  QTest::keyClicks(Child<QComboBox>("combo0Prijemce")->lineEdit(), QStringLiteral("777123457"));
  QCoreApplication::processEvents();
  ASSERT_TRUE(Child<QLabel>("label0RecipientName")->isVisible());
  // The loop starts at index 1, so index 0 is not measured. Every other gateway is selected in
  // turn and laid out before it is measured.
  for (int gateway = 1; gateway < brana->count(); ++gateway) {
    brana->setCurrentIndex(gateway);
    QCoreApplication::processEvents();
    // The text room that the fixture measures inside the combo must cover the pixel width of the
    // current name. The streamed name tells which gateway failed.
    EXPECT_GE(ComboTextRoom(brana), brana->fontMetrics().horizontalAdvance(brana->currentText()))
        << brana->currentText().toStdString();
  }
}

TEST_F(MainWindowTest, TheStopSequenceStoresTheWindowsValues) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  // While the window runs, the registry holds its handle under MainHWND and a non-zero AppHWND.
  EXPECT_EQ(registry->ReadInt("MainHWND"), w->Handle());
  EXPECT_NE(registry->ReadInt("AppHWND"), 0);
  Child<QComboBox>("combo0Prijemce")->lineEdit()->setFocus();
  QTest::keyClicks(Child<QComboBox>("combo0Prijemce")->lineEdit(), QStringLiteral("602111222"));
  // Chosen after the number is typed, because typing a number can pick a gateway itself and would
  // replace an earlier choice.
  Child<QComboBox>("combo0Brana")->setCurrentIndex(6);
  Child<QPlainTextEdit>("memo00Text")->setFocus();
  QTest::keyClicks(Child<QPlainTextEdit>("memo00Text"), QStringLiteral("Na shledanou"));
  w->setGeometry(50, 60, 790, 480);
  // The events are processed so that the window has its new place and size before Stop stores
  // them.
  QApplication::processEvents();
  Stop();
  // Stored() gives the settings as the stop left them, which is separate from the live setup the
  // window used.
  auto s = Stored();
  EXPECT_EQ(TNText::ToUtf8(s->GetText("Prijemce")), "602111222");
  EXPECT_EQ(s->GetInt("Brana"), 6);
  EXPECT_EQ(TNText::ToUtf8(s->GetText("TextZpravy")), "Na shledanou");
  EXPECT_EQ(s->GetInt("OknoX"), 50);
  EXPECT_EQ(s->GetInt("OknoY"), 60);
  EXPECT_EQ(s->GetInt("SirkaOkna"), 790);
  EXPECT_EQ(s->GetInt("VyskaOkna"), 480);
  // The window was left in normal state, so the stored flag is false.
  EXPECT_FALSE(s->GetBool("Maximalizovano"));
  // A fresh registry object reads the same keys after the stop. Both handles were cleared to 0.
  TNRegistry after("Quenlor", "SMS Kurýrek");
  EXPECT_EQ(after.ReadInt("MainHWND"), 0);
  EXPECT_EQ(after.ReadInt("AppHWND"), 0);
}

TEST_F(MainWindowTest, TheStartsCountIsWrittenAtStartAndAnUnchangedCloseWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) { s.SetInt("PocetSpusteni2", 7); }));
  TNDirs dirs;
  dirs.company = "Quenlor";
  dirs.product = "KURK3";
  dirs.profile = "Admin";
  // The setup file sits in the users' folder built from the company, product and profile given
  // above.
  const std::string path = dirs.ToUsersFolder(true, true) + "setup.dat";
  // A snapshot of the file. A new inode shows that another file replaced it. The same inode,
  // modification time and bytes show that it was not written at all.
  struct File {
    ino_t inode = 0;
    timespec mtime{};
    std::string bytes;
  };
  // The lambda uses EXPECT rather than ASSERT, so a missing file records a failure and still
  // returns a snapshot with a zero inode.
  auto look = [&path] {
    File f;
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    f.inode = st.st_ino;
    // st_mtim carries nanoseconds, so even two writes within the same second tell apart.
    f.mtime = st.st_mtim;
    EXPECT_TRUE(TNFileSystem::ReadAll(path, f.bytes));
    return f;
  };
  // The first run stores the window's own values at its close.
  ASSERT_NO_FATAL_FAILURE(Start());
  Stop();
  // The count goes from the seeded 7 to 8, and it reaches the file at this first close.
  ASSERT_EQ(Stored()->GetInt("PocetSpusteni2"), 8);

  // The next start writes its count while the window runs, before any close...
  const File beforeStart = look();
  ASSERT_NO_FATAL_FAILURE(Start());
  // The file is read only after this call, so the save made while the window runs has finished.
  // The test stops if the call reports failure.
  ASSERT_TRUE(kontext->DokonciUlozeniNaPozadi());
  const File started = look();
  // A new inode shows that the start replaced the whole file rather than editing it in place.
  EXPECT_NE(started.inode, beforeStart.inode);
  // The second start raises the count from 8 to 9.
  EXPECT_EQ(Stored()->GetInt("PocetSpusteni2"), 9);
  // ...so a close that changed nothing leaves the file as it is: not even replaced.
  Stop();
  const File closed = look();
  // Inode, seconds, nanoseconds and bytes all match, so the close with no changes neither rewrote
  // nor replaced the file.
  EXPECT_EQ(closed.inode, started.inode);
  EXPECT_EQ(closed.mtime.tv_sec, started.mtime.tv_sec);
  EXPECT_EQ(closed.mtime.tv_nsec, started.mtime.tv_nsec);
  EXPECT_EQ(closed.bytes, started.bytes);

  // A setting changed while the window runs is written whole at the close.
  ASSERT_NO_FATAL_FAILURE(Start());
  // The test again waits for the start's save, so the snapshot below already has the count 10 and
  // differs from the closed file only by the change made next.
  ASSERT_TRUE(kontext->DokonciUlozeniNaPozadi());
  const File running = look();
  auto* archivovat = Child<QCheckBox>("check0Archivovat");
  const bool was = archivovat->isChecked();
  archivovat->setFocus();
  // Space toggles the focused check box as a user would, so the window sees a real change of the
  // setting.
  QTest::keyClick(archivovat, Qt::Key_Space);
  ASSERT_NE(archivovat->isChecked(), was);
  Stop();
  const File changed = look();
  // The change at the close replaces the file, and its bytes differ from the running snapshot.
  EXPECT_NE(changed.inode, running.inode);
  EXPECT_NE(changed.bytes, running.bytes);
  auto s = Stored();
  EXPECT_EQ(s->GetBool("Archivovat"), !was);
  // Four starts in all have taken the count 7 → 8 → 9 → 10.
  EXPECT_EQ(s->GetInt("PocetSpusteni2"), 10);
}

TEST_F(MainWindowTest, StoringAMaximisedWindowKeepsItsNormalBounds) {
  Prepare([](TNSetup& s) {
    s.SetInt("OknoX", 20);
    s.SetInt("OknoY", 25);
    s.SetInt("SirkaOkna", 770);
    s.SetInt("VyskaOkna", 450);
    s.SetBool("Maximalizovano", false);
  });
  ASSERT_NO_FATAL_FAILURE(Start());
  w->showMaximized();
  // WaitFor polls, because the window manager maximises the window asynchronously.
  ASSERT_TRUE(WaitFor([&] { return w->isMaximized(); }));
  // The values are stored from the running window into kontext->setup without any stop.
  w->UlozHodnotyNastaveni();
  EXPECT_TRUE(kontext->setup->GetBool("Maximalizovano"));
  // The size and place seeded for the normal window (770×450 at 20) stay stored, not the maximised
  // size.
  EXPECT_EQ(kontext->setup->GetInt("SirkaOkna"), 770);
  EXPECT_EQ(kontext->setup->GetInt("VyskaOkna"), 450);
  EXPECT_EQ(kontext->setup->GetInt("OknoX"), 20);
  // Storing the values leaves the window as the user has it.
  EXPECT_TRUE(w->isMaximized());
}

TEST_F(MainWindowTest, TheTextBoxKeepsToTheGatewaysLimit) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  // Gateway 3 sets the text limit to 160.
  Child<QComboBox>("combo0Brana")->setCurrentIndex(3);
  EXPECT_EQ(w->TextMaxLength(), 160);
  Child<QPlainTextEdit>("memo00Text")->clear();
  Child<QPlainTextEdit>("memo00Text")->setFocus();
  // 170 characters are typed, and only the first 160 are accepted.
  QTest::keyClicks(Child<QPlainTextEdit>("memo00Text"), QString(170, QLatin1Char('a')));
  EXPECT_EQ(Child<QPlainTextEdit>("memo00Text")->toPlainText().size(), 160);
  // A line break counts two, as it goes out.
  Child<QPlainTextEdit>("memo00Text")->clear();
  // 158 characters plus a line break that counts as 2 make 160, so both "c" are refused.
  QTest::keyClicks(Child<QPlainTextEdit>("memo00Text"), QString(158, QLatin1Char('b')));
  QTest::keyClick(Child<QPlainTextEdit>("memo00Text"), Qt::Key_Return);
  QTest::keyClicks(Child<QPlainTextEdit>("memo00Text"), QStringLiteral("cc"));
  // Text() gives the text with "\r\n", so its size shows the limit as counted on the way out.
  EXPECT_EQ(w->Text().size(), 160u);
}

TEST_F(MainWindowTest, BothMinusOnePositionsCentreTheWindow) {
  struct Case {
    int x, y;
    bool centred;
  } cases[] = {{-1, -1, true}, {-1, 70, false}, {90, 70, false}};
  for (const Case& c : cases) {
    // The trace shows x only; the first two rows differ by y as well.
    SCOPED_TRACE(c.x);
    // Each round prepares fresh settings, and the Stop at its end closes the window before the
    // next start.
    Prepare([&](TNSetup& s) {
      s.SetInt("OknoX", c.x);
      s.SetInt("OknoY", c.y);
      s.SetInt("SirkaOkna", 770);
      s.SetInt("VyskaOkna", 450);
    });
    ASSERT_NO_FATAL_FAILURE(Start());
    const QRect area = w->screen()->availableGeometry();
    // The centre is taken from the screen's available area and the frame size with integer halves.
    // On an area at (0,0) of 1920×1040 with a 780×480 frame it is (570, 280).
    const QPoint centre(area.left() + area.width() / 2 - w->frameGeometry().width() / 2,
                        area.top() + area.height() / 2 - w->frameGeometry().height() / 2);
    if (c.centred) {
      EXPECT_EQ(w->frameGeometry().topLeft(), centre);
    } else {
      // The platform may keep the frame on the screen; the window is placed, not centred.
      EXPECT_EQ(w->geometry().top(), c.y);
      // The placed window must also not land on the centre point.
      EXPECT_NE(w->pos(), centre);
    }
    Stop();
  }
}

TEST_F(MainWindowTest, TheThirtyThirdDialogIsRefused) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  std::vector<int> opened;
  // -2 marks that no refusal was seen. A negative result returned from UniDialog overwrites it.
  int innermost = -2;
  // Each page records the dialog depth when it is shown, then opens another dialog from inside it,
  // so the calls nest until the window refuses.
  struct Nested : TNDialogStranka {
    TfrmMain& main;
    std::vector<int>& opened;
    int& innermost;
    Nested(TfrmMain& m, std::vector<int>& s, int& i) : main(m), opened(s), innermost(i) {}
    // Preparing always succeeds, so every page up to the limit is shown.
    bool Priprav() override { return true; }
    void Spust() override {
      opened.push_back(main.DialogDepth());
      // Each dialog opens the next one until the window refuses.
      const int r = main.UniDialog("Vnoreny");
      if (r < 0) innermost = r;
    }
    TNDialogAnswer Odpoved() const override { return {true, true, ""}; }
  };
  // The factory ignores the dialog name and its numbers and builds a Nested page for every call.
  TfrmMain::SetDialogTovarna([&](TfrmMain& m, int, const std::string&, int, int) {
    return std::make_unique<Nested>(m, opened, innermost);
  });
  // Queues Ok as the answer for the one error box that the refusal raises.
  TNMessageBox::PushAnswer(TNMsgResult::Ok);
  EXPECT_EQ(w->UniDialog("Vnoreny"), 0);
  // Depths 1 to 32 were recorded, one per page shown. The 33rd call is refused and returns -1.
  EXPECT_EQ(opened.size(), 32u);
  EXPECT_EQ(opened.back(), 32);
  EXPECT_EQ(innermost, -1);
  // After the nesting unwinds, the depth is back to 0.
  EXPECT_EQ(w->DialogDepth(), 0);
  auto shown = TNMessageBox::History();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Dialogové okno se nepodařilo otevřít!");
  EXPECT_EQ(shown[0].caption, "CHYBA");
  EXPECT_EQ(shown[0].icon, TNMsgIcon::Error);

  // A page that cannot be prepared: its own message, and the slot is free again.
  struct Broken : TNDialogStranka {
    bool Priprav() override { return false; }
    // Spust must never run for a page whose Priprav returned false.
    void Spust() override { ADD_FAILURE() << "a page that failed to prepare was shown"; }
    TNDialogAnswer Odpoved() const override { return {}; }
  };
  TfrmMain::SetDialogTovarna(
      [](TfrmMain&, int, const std::string&, int, int) { return std::make_unique<Broken>(); });
  TNMessageBox::ClearHistory();
  // The call still returns 0, shows the preparation error and frees the depth again.
  EXPECT_EQ(w->UniDialog("Rozbity"), 0);
  shown = TNMessageBox::History();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Chyba při inicializaci dialogového okna!");
  EXPECT_EQ(shown[0].caption, "CHYBA");
  EXPECT_EQ(w->DialogDepth(), 0);

  // A page nobody has built yet says so by its name.
  TfrmMain::SetDialogTovarna({});
  TNMessageBox::ClearHistory();
  EXPECT_EQ(w->UniDialog("Nastaveni"), 0);
  shown = TNMessageBox::History();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Tato funkce zatím není k dispozici.");
}

TEST_F(MainWindowTest, TheInformationStripShowsTheNewestEntryAndOpensStepByStep) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  // The strip starts collapsed to height 0.
  EXPECT_EQ(Child<QWidget>("pInfo")->height(), 0);
  w->ZobrazInformaci(-2);  // empty queue: nothing
  // With nothing to show, the animation timer is not started.
  EXPECT_FALSE(Child<QTimer>("timerAnimace")->isActive());
  w->Fronta().PridejInformaci("Starší zpráva", "h1", false, -1, 4, 100);
  w->Fronta().PridejInformaci("Novinka", "h2", false, -1, 4, 200);
  // The entry shown is the one with the largest last argument, not the last one added. 200 wins
  // over the later 150, and after it closes 150 wins over 100.
  w->Fronta().PridejInformaci("Také stará", "h3", false, -1, 1, 150);
  std::vector<int> heights;
  QWidget* strip = Child<QWidget>("pInfo");
  // Every animation tick records the strip's height, so the growth can be compared step by step.
  QObject::connect(Child<QTimer>("timerAnimace"), &QTimer::timeout, w.get(),
                   [&] { heights.push_back(strip->height()); });
  w->ZobrazInformaci(-2);
  EXPECT_EQ(Child<QLabel>("labelInfo")->text(), QStringLiteral("Novinka"));
  EXPECT_EQ(Child<QLabel>("labelInfo")->toolTip(), QStringLiteral("h2"));
  EXPECT_EQ(Child<QLabel>("labelInfo")->property("tag").toInt(), 1);
  EXPECT_EQ(Child<QTimer>("timerAnimace")->interval(), 30);
  // The animation runs until its timer stops; the test allows up to 5000 ms.
  ASSERT_TRUE(WaitFor([&] { return !Child<QTimer>("timerAnimace")->isActive(); }, 5000));
  // The strip grows 5 pixels per 30 ms tick, and its sixth step stops at the full 29 pixels
  // instead of 30.
  EXPECT_EQ(heights, (std::vector<int>{5, 10, 15, 20, 25, 29}));
  // A sound is requested once the strip is shown, and Sounds() records its number.
  ASSERT_TRUE(WaitFor([&] { return !Sounds().empty(); }));
  EXPECT_EQ(Sounds().front(), 0);
  // Closing it removes the entry and shows the newest of the rest.
  QTest::mouseClick(Child<QToolButton>("btnInfoZavrit"), Qt::LeftButton);
  // Closing the strip takes the queue from 3 entries to 2.
  EXPECT_EQ(w->Fronta().Pocet(), 2);
  EXPECT_EQ(Child<QLabel>("labelInfo")->text(), QStringLiteral("Také stará"));
}

TEST_F(MainWindowTest, TheInformationStripCloseButtonStaysReadableUnderTheMouse) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  w->ZobrazInformaci(w->PridejInformaci("Eva Malá má dnes narozeniny.", "h", false, 0, 1));
  QToolButton* close = Child<QToolButton>("btnInfoZavrit");
  // A fixed 24×24 size makes the measured middle half the 12×12 block from pixel 6 to 17.
  close->resize(24, 24);
  for (bool underMouse : {false, true}) {
    SCOPED_TRACE(underMouse);
    // The hover flag is set directly, so grab() paints the hovered look without moving the mouse.
    close->setAttribute(Qt::WA_UnderMouse, underMouse);
    const QImage image = close->grab().toImage();
    // The middle half holds the glyph and the panel behind it, clear of the panel's frame.
    std::map<QRgb, int> count;
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
      for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x) ++count[image.pixel(x, y)];
    ASSERT_FALSE(count.empty());
    // The most frequent colour in the block is taken as the panel behind the glyph.
    const QRgb panel =
        std::max_element(count.begin(), count.end(), [](const auto& a, const auto& b) {
          return a.second < b.second;
        })->first;
    int contrast = 0;
    for (const auto& [rgb, n] : count)
      contrast = std::max(contrast, std::abs(qGray(rgb) - qGray(panel)));
    EXPECT_GT(contrast, 120) << "panel " << std::hex << panel;
  }
  // The flag is reset so that the button does not stay painted as hovered after the test.
  close->setAttribute(Qt::WA_UnderMouse, false);
}

TEST_F(MainWindowTest, EditCommandsWorkOnTheFocusedControl) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  Child<QPlainTextEdit>("memo00Text")->setPlainText(QStringLiteral("první druhé"));
  Child<QPlainTextEdit>("memo00Text")->setFocus();
  // Processing events delivers the focus change, so the menu commands act on the text box.
  QApplication::processEvents();
  // Copying everything puts the whole text on the clipboard and leaves the text box unchanged.
  Menu("mnuKopirovatVse")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("první druhé"));
  Menu("mnuOdstranit")->trigger();
  EXPECT_TRUE(Child<QPlainTextEdit>("memo00Text")->toPlainText().isEmpty());
  // Undo brings back the text that the delete command removed, so that delete went through the
  // editor's undo history.
  Menu("mnuZpet")->trigger();
  EXPECT_EQ(Child<QPlainTextEdit>("memo00Text")->toPlainText(), QStringLiteral("první druhé"));

  QLineEdit* number = Child<QComboBox>("combo0Prijemce")->lineEdit();
  number->setText(QStringLiteral("777000111"));
  number->setFocus();
  // The first three characters, "777", are selected for the cut.
  number->setSelection(0, 3);
  QApplication::processEvents();
  Menu("mnuVyjmout")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("777"));
  EXPECT_EQ(number->text(), QStringLiteral("000111"));
  number->setCursorPosition(0);
  // Pasting at position 0 puts "777" back in front of "000111".
  Menu("mnuVlozit")->trigger();
  EXPECT_EQ(number->text(), QStringLiteral("777000111"));
}

TEST_F(MainWindowTest, NewMessageAndClearTextActOnlyOnTheComposer) {
  Prepare([](TNSetup& s) {
    // The signature is on, so a cleared text is never empty.
    s.SetBool("Podpis_Vkladat", true);
    s.SetText("Podpis_Text", W("Petr"), kSetupText16);
  });
  ASSERT_NO_FATAL_FAILURE(Start());
  Child<QComboBox>("combo0Prijemce")->lineEdit()->setText(QStringLiteral("601123456"));
  Child<QPlainTextEdit>("memo00Text")->setPlainText(QStringLiteral("Něco"));
  w->ShowPage("Home");
  // On the Home page neither command touches the composer's recipient or text.
  Menu("mnuNovaSMS")->trigger();
  Menu("mnuVymazatText")->trigger();
  EXPECT_EQ(w->Text(), "Něco");
  EXPECT_EQ(w->Prijemce(), "601123456");
  w->ShowPage("Message");
  Menu("mnuVymazatText")->trigger();
  // Clearing on the composer page leaves an empty first line followed by the signature, and it
  // keeps the recipient.
  EXPECT_EQ(w->Text(), "\r\nPetr");
  EXPECT_EQ(w->Prijemce(), "601123456");
  Child<QPlainTextEdit>("memo00Text")->setPlainText(QStringLiteral("Něco"));
  Child<QComboBox>("combo0Brana")->setCurrentIndex(2);
  // A new message also resets the recipient to empty and the gateway to 0, and it puts the
  // signature back.
  Menu("mnuNovaSMS")->trigger();
  EXPECT_EQ(w->Text(), "\r\nPetr");
  EXPECT_EQ(w->Prijemce(), "");
  EXPECT_EQ(w->Brana(), 0);
}

TEST_F(MainWindowTest, MenuSwitchesStoreTheirSettings) {
  Prepare([](TNSetup& s) {
    s.SetBool("Archivovat", false);
    // Position 4 is read as the left side; the check below finds the sidebar at index 0.
    s.SetInt("PoziceSidebaru", 4, kSetupInt8);
    s.SetBool("ShowStatusBar", true);
  });
  ASSERT_NO_FATAL_FAILURE(Start());
  // After-send switches: menu, check box and setting move together, from either side.
  Menu("mnuPoOdeslaniArchivovat")->trigger();
  EXPECT_TRUE(kontext->setup->GetBool("Archivovat"));
  EXPECT_TRUE(Child<QCheckBox>("check0Archivovat")->isChecked());
  // Clicking the check box turns the setting and the menu item back off, the same way the menu
  // turned them on.
  Child<QCheckBox>("check0Archivovat")->click();
  EXPECT_FALSE(kontext->setup->GetBool("Archivovat"));
  EXPECT_FALSE(Menu("mnuPoOdeslaniArchivovat")->isChecked());
  // The shortcut uses the keypad's 3 with Ctrl, so the 3 on the main row does not trigger it.
  EXPECT_EQ(Menu("mnuPoOdeslaniVymazatCislo")->shortcut(),
            QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_3)));

  // Sidebar: left, hidden, right; positions 1 and 3 change nothing.
  EXPECT_EQ(Child<QSplitter>("splitSidebar")->indexOf(Child<QWidget>("pSidebar")), 0);
  Menu("mnuSidebarSkryt")->trigger();
  EXPECT_FALSE(Child<QWidget>("pSidebar")->isVisible());
  // Hiding the sidebar stores position 0.
  EXPECT_EQ(kontext->setup->GetInt("PoziceSidebaru"), 0);
  Menu("mnuSidebarVpravo")->trigger();
  EXPECT_TRUE(Child<QWidget>("pSidebar")->isVisible());
  EXPECT_EQ(Child<QSplitter>("splitSidebar")->indexOf(Child<QWidget>("pSidebar")), 1);
  // Position 3 is written straight into the setup, and AktivujNastaveni applies it. The sidebar
  // stays on the right.
  kontext->setup->SetInt("PoziceSidebaru", 3, kSetupInt8);
  w->AktivujNastaveni();
  EXPECT_EQ(Child<QSplitter>("splitSidebar")->indexOf(Child<QWidget>("pSidebar")), 1);
  EXPECT_TRUE(Menu("mnuSidebarVpravo")->isChecked());

  // Status bar: hidden panels and a main area down to the bottom.
  Menu("mnuStavovyRadek")->trigger();
  EXPECT_FALSE(kontext->setup->GetBool("ShowStatusBar"));
  EXPECT_FALSE(w->View()->PanelAt(TNView::Version)->Panel()->isVisible());
  // QRect::bottom() is top + height − 1, so the main area reaches the client's last pixel row.
  EXPECT_EQ(Child<QWidget>("pDesk")->geometry().bottom(), Child<QWidget>("client")->height() - 1);

  // Sound switch reaches the sound thread.
  const bool sound = kontext->setup->GetBool("PovolitZvuk");
  Menu("mnuPovolitZvuk")->trigger();
  EXPECT_EQ(kontext->setup->GetBool("PovolitZvuk"), !sound);
  // The sound object reports the new state, so the switch reaches the sound thread and not only
  // the setting.
  EXPECT_EQ(w->Zvuk()->Povoleno(), !sound);

  // Automatic update: the setting and its notice.
  const bool update = kontext->setup->GetBool("PovolitAutomatickouAktualizaci");
  TNMessageBox::ClearHistory();
  Menu("mnuAutoAktualizace")->trigger();
  EXPECT_EQ(kontext->setup->GetBool("PovolitAutomatickouAktualizaci"), !update);
  // Toggling the setting shows exactly one box, a warning with its own caption.
  ASSERT_EQ(TNMessageBox::History().size(), 1u);
  EXPECT_EQ(TNMessageBox::History()[0].caption, "Automatická aktualizace");
  EXPECT_EQ(TNMessageBox::History()[0].icon, TNMsgIcon::Warning);
}

}  // namespace
}  // namespace kurk3uitest
