// SPDX-License-Identifier: GPL-3.0-or-later
// The login page at start-up and on F9, the new-profile and profile-settings pages, through real
// events on the offscreen platform.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <filesystem>
#include <functional>

#include "MainWindowFixture.h"
#include "core/TNText.h"
#include "stores/TNUsers.h"
#include "ui/dialog/TNOdkaz.h"

namespace kurk3uitest {
namespace {

// Runs the login page and the profile pages it opens against the real main window. Each test
// writes settings and a profile list with Prepare and PrepareProfiles and registers steps with
// WhenDialog before the action that opens a page. That action is start-up, F9 or the login menu.
// Pages opened from a page are caught by WhenDialog calls nested inside the outer page's steps.
// Message boxes are answered from a queue and their history is checked afterwards. The profile
// list is read back from disk through a new TNUsers, to show what was really written.
TNString W(const char* utf8) {
  return TNText::FromUtf8(utf8);
}

// Admin (no password, logs in by itself) and petr (password "tajne1", asks for it).
void TwoProfiles(TNUsers& u) {
  // SetCount(0) drops any profiles already present; Admin is then added at index 0 and petr at 1,
  // and current = 1 makes petr the profile offered.
  u.SetCount(0);
  u.Add(W("Admin"), W("Admin"), true, true, TNString(), TNString());
  u.Add(W("petr"), W("Petr Malý"), false, false, W("kočka"), W("tajne1"));
  u.current = 1;
}

class LoginTest : public MainWindowTest {
 protected:
  static void Type(QLineEdit* e, const char* ascii) {
    // Selecting all and deleting first makes a second call replace the field's text instead of
    // appending to it.
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, QString::fromLatin1(ascii));
  }
  static void Click(QWidget* d, const char* button) {
    QTest::mouseClick(Ctl<QPushButton>(d, button), Qt::LeftButton);
  }
  // Loads the list from disk into its own TNUsers, apart from the running window's kontext->users,
  // so checks see the file and not memory.
  static std::unique_ptr<TNUsers> StoredProfiles() {
    TNDirs dirs;
    dirs.company = "Quenlor";
    auto u = std::make_unique<TNUsers>();
    u->Load(dirs, false);
    return u;
  }
};

TEST_F(LoginTest, StartUpAsksTheProfileThatDoesNotLogInByItself) {
  // "před" is stored before start; the final check for "po" shows which settings the login kept.
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) { s.SetText("Podpis_Text", W("před")); }));
  ASSERT_NO_FATAL_FAILURE(PrepareProfiles(TwoProfiles));
  std::string firstBox, shownUser;
  bool fieldEmpty = false, stayed = false;
  WhenDialog("Login", [&](QWidget* d) {
    auto* combo = Ctl<QComboBox>(d, "combo27Uzivatel");
    shownUser = combo->currentText().toStdString();
    auto* heslo = Ctl<QLineEdit>(d, "edit27Heslo");
    fieldEmpty = heslo->text().isEmpty() && !Ctl<QCheckBox>(d, "check27Autologin")->isChecked();
    // Wrong first: the page stays with its message, the focus on the password.
    Type(heslo, "spatne");
    Click(d, "btnUlozit");
    // After a wrong password the page must still be open, with the focus back in the password
    // field.
    stayed = d->isVisible() && d->focusWidget() == heslo;
    const auto boxes = TNMessageBox::History();
    // Only the first box is kept, its caption and text joined into one string for a single
    // comparison.
    if (!boxes.empty()) firstBox = boxes[0].caption + ": " + boxes[0].text;
    // Meanwhile the settings file changed; a login reads it again.
    kontext->setup->SetText("Podpis_Text", W("jiný"));
    // Memory now holds "jiný" and the file "po"; ending with "po" shows that the login reads the
    // file again and drops the change made in memory.
    ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) { s.SetText("Podpis_Text", W("po")); }));
    Type(heslo, "tajne1");
    // A click at (6, 8) on the check box ticks Autologin; the stored profile then has autoLogin
    // set and rememberPassword clear.
    QTest::mouseClick(Ctl<QCheckBox>(d, "check27Autologin"), Qt::LeftButton, {}, QPoint(6, 8));
    Click(d, "btnUlozit");
  });
  ASSERT_NO_FATAL_FAILURE(Start());
  // WaitFor polls until the wrong-password box has been recorded and no dialog is open any more.
  ASSERT_TRUE(WaitFor([&] { return !firstBox.empty() && w->DialogDepth() == 0; }));
  EXPECT_EQ(shownUser, "petr");
  EXPECT_TRUE(fieldEmpty);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(firstBox, "Chyba: Zadali jste špatné heslo!");
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(TNText::ToUtf8(kontext->setup->GetText("Podpis_Text")), "po");
  const auto u = StoredProfiles();
  EXPECT_EQ(u->current, 1);
  EXPECT_TRUE((*u)[1].autoLogin);
  EXPECT_FALSE((*u)[1].rememberPassword);
}

TEST_F(LoginTest, ClosingTheLoginEndsTheProgramEitherWay) {
  // Both ways of closing run in one test, each pass with its own settings, profiles and Stop.
  for (const char* how : {"Ukončit program", "close box"}) {
    SCOPED_TRACE(how);
    ASSERT_NO_FATAL_FAILURE(Prepare());
    ASSERT_NO_FATAL_FAILURE(PrepareProfiles(TwoProfiles));
    bool opened = false;
    WhenDialog("Login", [&](QWidget* d) {
      opened = true;
      if (std::string(how) == "close box") {
        d->close();
      } else {
        auto* b = Ctl<QPushButton>(d, "btnZavrit");
        EXPECT_EQ(b->text(), QStringLiteral("Ukončit program"));
        QTest::mouseClick(b, Qt::LeftButton);
      }
    });
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(opened);
    ASSERT_TRUE(WaitFor([&] { return !w->isVisible(); }));
    // The atomic Ukoncit flag in the shared global state is set whichever way the page was closed.
    EXPECT_TRUE(kontext->global->Ukoncit.load());
    // The stored current profile is still petr, so closing logged nobody in.
    EXPECT_EQ(StoredProfiles()->current, 1);  // nobody else logged in
    // Each pass stops the window so that the next pass starts from scratch.
    Stop();
  }
}

TEST_F(LoginTest, F9SwitchesToARememberedProfileAndTheCloseBoxThenKeepsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(PrepareProfiles([](TNUsers& u) {
    TwoProfiles(u);
    u[0].rememberPassword = 0;  // no password to remember: logs in by itself all the same
    u[1].rememberPassword = 1;
    u[1].autoLogin = 1;
    // With Admin current, start-up logs in without showing the page.
    u.current = 0;
  }));
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(w->DialogDepth(), 0);  // Admin logs in by itself
  bool placeholder = false, emptiedForAdmin = false;
  WhenDialog("Login", [&](QWidget* d) {
    auto* combo = Ctl<QComboBox>(d, "combo27Uzivatel");
    auto* heslo = Ctl<QLineEdit>(d, "edit27Heslo");
    EXPECT_EQ(combo->count(), 2);
    // The box shows user names in lower case: "admin", though the profile was added as "Admin".
    EXPECT_EQ(combo->currentText(), QStringLiteral("admin"));
    // petr remembers his password: the field shows the placeholder, which logs him in.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    placeholder = combo->currentText() == QStringLiteral("petr") && !heslo->text().isEmpty() &&
                  Ctl<QCheckBox>(d, "check27PamatovatHeslo")->isChecked();
    QTest::keyClick(combo, Qt::Key_Up);
    // Going back to Admin empties the field that the placeholder had filled.
    emptiedForAdmin = heslo->text().isEmpty();
    QTest::keyClick(combo, Qt::Key_Down);
    // Logging in with the placeholder left as it is switches to petr without any message box.
    Click(d, "btnUlozit");
  });
  // F9 on the main window opens the login page; the checks after it rely on the steps having run
  // by then.
  QTest::keyClick(w.get(), Qt::Key_F9);
  EXPECT_TRUE(placeholder);
  EXPECT_TRUE(emptiedForAdmin);
  EXPECT_EQ(kontext->users->current, 1);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(TNMessageBox::History().empty());
}

TEST_F(LoginTest, NewProfileIsCreatedCheckedAndPreselected) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  std::vector<TNMessageBox::Shown> boxes;
  std::string preselected;
  WhenDialog("Login", [&](QWidget* d) {
    // Registered inside the Login steps, so it waits for the page the link opens.
    WhenDialog("NovyUzivatel", [&](QWidget* n) {
      Type(Ctl<QLineEdit>(n, "edit28Username"), "ab");  // too short
      Click(n, "btnUlozit");
      Type(Ctl<QLineEdit>(n, "edit28Username"), "ADMIN");  // exists, in another case
      Click(n, "btnUlozit");
      Type(Ctl<QLineEdit>(n, "edit28Username"), "Jana.N");
      Type(Ctl<QLineEdit>(n, "edit28Jmeno"), "Jana N");
      Type(Ctl<QLineEdit>(n, "edit28Heslo"), "heslo12");
      Type(Ctl<QLineEdit>(n, "edit28HesloZnovu"), "heslo13");  // differs
      Click(n, "btnUlozit");
      Type(Ctl<QLineEdit>(n, "edit28HesloZnovu"), "heslo12");
      // Four boxes in all: three refusals, each leaving the page open for the next try, then the
      // success message.
      Click(n, "btnUlozit");
    });
    // The new-profile page runs inside this click on the link.
    QTest::mouseClick(Ctl<TNOdkaz>(d, "label27PridatUzivatele"), Qt::LeftButton);
    boxes = TNMessageBox::History();
    // After creation the list is reloaded with the new profile selected, in lower case.
    preselected = Ctl<QComboBox>(d, "combo27Uzivatel")->currentText().toStdString();
    // Logging in with the new password makes current 1, the new profile's index after Admin.
    Type(Ctl<QLineEdit>(d, "edit27Heslo"), "heslo12");
    Click(d, "btnUlozit");
  });
  QTest::keyClick(w.get(), Qt::Key_F9);
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].text,
            "Uživatelské jméno je příliš krátké!\nMinimální délka Uživatelského jména jsou 3 "
            "znaky.");
  EXPECT_EQ(boxes[1].caption, "Uživatel již existuje");
  EXPECT_EQ(boxes[1].text,
            "Uživatelské jméno ADMIN již existuje!\nZadejte jiné uživatelské jméno.\nPoznámka: "
            "Na velikosti písmen nezáleží!");
  EXPECT_EQ(boxes[2].caption, "Chyba");
  EXPECT_EQ(boxes[3].caption, "Dokončeno");
  EXPECT_EQ(boxes[3].text,
            "Nový lokální uživatelský účet Jana.N byl úspěšně vytvořen.\nNyní se můžete "
            "přihlásit.");
  EXPECT_EQ(preselected, "jana.n");
  EXPECT_EQ(kontext->users->current, 1);
  const auto u = StoredProfiles();
  ASSERT_EQ(u->Count(), 2);
  EXPECT_EQ(TNText::ToUtf8((*u)[1].displayName), "Jana N");
  // The stored copy accepts the password typed twice on the page.
  EXPECT_TRUE(u->CheckPassword(1, W("heslo12")));
}

TEST_F(LoginTest, ProfileSettingsAskForThePresentPassword) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(PrepareProfiles([](TNUsers& u) {
    TwoProfiles(u);
    u.current = 0;
  }));
  ASSERT_NO_FATAL_FAILURE(Start());
  std::vector<TNMessageBox::Shown> boxes;
  WhenDialog("Login", [&](QWidget* d) {
    auto* combo = Ctl<QComboBox>(d, "combo27Uzivatel");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);  // petr
    WhenDialog("NastaveniUzivatele", [&](QWidget* n) {
      // The wrong old password is refused first; the same page then takes the right one with the
      // new passwords still filled in.
      Type(Ctl<QLineEdit>(n, "edit29PuvodniHeslo"), "spatne1");
      Type(Ctl<QLineEdit>(n, "edit29NoveHeslo"), "nove12");
      Type(Ctl<QLineEdit>(n, "edit29NoveHesloZnovu"), "nove12");
      Click(n, "btnUlozit");
      Type(Ctl<QLineEdit>(n, "edit29PuvodniHeslo"), "tajne1");
      Click(n, "btnUlozit");
    });
    QTest::mouseClick(Ctl<TNOdkaz>(d, "label27ZmenitNastaveni"), Qt::LeftButton);
    // The list was loaded again, on the current profile.
    EXPECT_EQ(combo->currentText(), QStringLiteral("admin"));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    // Deleting: No changes nothing and says nothing more.
    WhenDialog("NastaveniUzivatele", [&](QWidget* n) {
      // Tab 3 holds the account deletion, confirmed here with the password set just before.
      Ctl<QTabWidget>(n, "pc29Nastaveni")->setCurrentIndex(3);
      Type(Ctl<QLineEdit>(n, "edit29HesloVymazat"), "nove12");
      // No turns down the deletion, and no further box follows: three boxes in all.
      TNMessageBox::PushAnswer(TNMsgResult::No);
      Click(n, "btnUlozit");
      Click(n, "btnZavrit");
    });
    QTest::mouseClick(Ctl<TNOdkaz>(d, "label27ZmenitNastaveni"), Qt::LeftButton);
    boxes = TNMessageBox::History();
    Click(d, "btnZavrit");
  });
  // Here the login page comes from the menu instead of F9.
  Menu("mnuLogin")->trigger();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "Zadali jste špatné Původní heslo!");
  EXPECT_EQ(boxes[0].caption, "Chyba");
  EXPECT_EQ(boxes[1].text, "Heslo bylo úspěšně změněno.");
  EXPECT_EQ(boxes[1].caption, "Hotovo");
  EXPECT_EQ(boxes[2].caption, "Vymazání uživatelského účtu");
  EXPECT_EQ(boxes[2].text,
            "Opravdu si přejete vymazat lokální uživatelský účet \"Petr Malý\"?\nVeškeré "
            "nastavení a data ve složce tohoto uživatelského účtu budou ztracena!");
  ASSERT_EQ(kontext->users->Count(), 2);
  // Both profiles remain, and petr's password in memory is now the new one.
  EXPECT_TRUE(kontext->users->CheckPassword(1, W("nove12")));
}

// A profile change is written at once: the success message means it is on the disk. A list
// that cannot be written is told instead, and the next change that can be written writes it.
TEST_F(LoginTest, AProfileChangeIsWrittenAtOnceOrToldWhenItCannotBe) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(PrepareProfiles([](TNUsers& u) {
    TwoProfiles(u);
    u.current = 0;
  }));
  ASSERT_NO_FATAL_FAILURE(Start());
  TNDirs dirs;
  dirs.company = "Quenlor";
  // The same folder settings that StoredProfiles loads from.
  const std::string folder = dirs.ToUsersFolder(false, false);
  const std::string path = folder + "users.dat";
  // A folder in the file's place stops the rename that replaces it, the superuser's too.
  namespace fs = std::filesystem;
  // The real file is moved aside so that a directory can take its name.
  fs::rename(path, path + ".away");
  struct Zpet {
    std::string path;
    // Only if the directory is still there when the test leaves, for example after a failed
    // assertion, is it removed and the file put back.
    ~Zpet() {
      std::error_code e;
      if (fs::is_directory(path, e)) {
        fs::remove_all(path, e);
        fs::rename(path + ".away", path, e);
      }
    }
  } zpet{path};
  ASSERT_TRUE(fs::create_directory(path));
  std::vector<TNMessageBox::Shown> blocked, written;
  WhenDialog("Login", [&](QWidget* d) {
    auto* combo = Ctl<QComboBox>(d, "combo27Uzivatel");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);  // petr
    WhenDialog("NastaveniUzivatele", [&](QWidget* n) {
      Type(Ctl<QLineEdit>(n, "edit29PuvodniHeslo"), "tajne1");
      Type(Ctl<QLineEdit>(n, "edit29NoveHeslo"), "nove12");
      Type(Ctl<QLineEdit>(n, "edit29NoveHesloZnovu"), "nove12");
      Click(n, "btnUlozit");
    });
    QTest::mouseClick(Ctl<TNOdkaz>(d, "label27ZmenitNastaveni"), Qt::LeftButton);
    // One box only: the failed save, with no success message.
    blocked = TNMessageBox::History();
    TNMessageBox::ClearHistory();
    // The directory is removed and the file restored, so the next change can be written.
    fs::remove(path);
    fs::rename(path + ".away", path);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    WhenDialog("NastaveniUzivatele", [&](QWidget* n) {
      // Tab 1 changes the hint, confirmed with nove12, the password from the change that never
      // reached the disk.
      Ctl<QTabWidget>(n, "pc29Nastaveni")->setCurrentIndex(1);
      Type(Ctl<QLineEdit>(n, "edit29HesloNapoveda"), "nove12");
      Type(Ctl<QLineEdit>(n, "edit29Napoveda"), "pes");
      Click(n, "btnUlozit");
    });
    QTest::mouseClick(Ctl<TNOdkaz>(d, "label27ZmenitNastaveni"), Qt::LeftButton);
    written = TNMessageBox::History();
    Click(d, "btnZavrit");
  });
  TNMessageBox::ClearHistory();
  Menu("mnuLogin")->trigger();
  ASSERT_EQ(blocked.size(), 1u);
  EXPECT_EQ(blocked[0].caption, "Chyba při ukládání");
  // The message shows the folder without its trailing '/', so the path is cut by one character.
  ASSERT_EQ(folder.back(), '/');
  EXPECT_EQ(blocked[0].text, "Seznam uživatelů se nepodařilo uložit do složky " +
                                 folder.substr(0, folder.size() - 1) +
                                 "!\nNa místě souboru je složka. Dokud to "
                                 "nenapravíte, změny platí jen do ukončení programu.");
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].text, "Návodný text byl úspěšně změněn.");
  // On the disk before the program ends: both changes.
  const auto u = StoredProfiles();
  ASSERT_EQ(u->Count(), 2);
  EXPECT_TRUE(u->CheckPassword(1, W("nove12")));
  EXPECT_EQ(TNText::ToUtf8((*u)[1].hint), "pes");
}

// What the user does to the window while the login page is open outlasts the login, which reads
// the settings stored just before the page opened; a window left alone keeps its stored place.
TEST_F(LoginTest, TheWindowKeepsWhatTheUserMadeOfItDuringTheLogin) {
  struct Case {
    const char* name;
    bool maximisedBefore;
    std::function<void(TfrmMain*)> during;
    QRect bounds;  // the normal bounds after the login
    bool maximised;
  } cases[] = {
      {"left alone", false, [](TfrmMain*) {}, QRect(20, 25, 770, 450), false},
      {"resized", false, [](TfrmMain* m) { m->resize(760, 500); }, QRect(20, 25, 760, 500), false},
      {"moved and resized", false, [](TfrmMain* m) { m->setGeometry(30, 40, 750, 520); },
       QRect(30, 40, 750, 520), false},
      {"maximised", false, [](TfrmMain* m) { m->showMaximized(); }, QRect(20, 25, 770, 450), true},
      {"maximised before, left alone", true, [](TfrmMain*) {}, QRect(20, 25, 770, 450), true},
      // Set back to normal for the login and maximised again after it, as it was.
      {"maximised before, resized", true, [](TfrmMain* m) { m->resize(760, 500); },
       QRect(20, 25, 770, 450), true},
  };
  // Each pass stores the bounds 20, 25, 770 by 450 and the maximised flag, then changes the window
  // while the login page is open.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Prepare([&](TNSetup& s) {
      s.SetInt("OknoX", 20);
      s.SetInt("OknoY", 25);
      s.SetInt("SirkaOkna", 770);
      s.SetInt("VyskaOkna", 450);
      s.SetBool("Maximalizovano", c.maximisedBefore);
      s.SetText("Podpis_Text", W("před"));
    }));
    ASSERT_NO_FATAL_FAILURE(PrepareProfiles(TwoProfiles));
    bool loggedIn = false;
    WhenDialog("Login", [&](QWidget* d) {
      // The change is made to the window behind the modal page; processEvents lets it take effect
      // before the settings file is written again.
      c.during(w.get());
      QApplication::processEvents();
      // The rest of the settings file is read again as it is now.
      ASSERT_NO_FATAL_FAILURE(Prepare([&](TNSetup& s) {
        s.SetInt("OknoX", 20);
        s.SetInt("OknoY", 25);
        s.SetInt("SirkaOkna", 770);
        s.SetInt("VyskaOkna", 450);
        s.SetBool("Maximalizovano", c.maximisedBefore);
        s.SetText("Podpis_Text", W("po"));
      }));
      // The profiles are written again too, so the login reads both files as they are now.
      ASSERT_NO_FATAL_FAILURE(PrepareProfiles(TwoProfiles));
      Type(Ctl<QLineEdit>(d, "edit27Heslo"), "tajne1");
      Click(d, "btnUlozit");
      loggedIn = !d->isVisible();
    });
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(WaitFor([&] { return loggedIn && w->DialogDepth() == 0; }));
    // The maximised state can change only after events are handled, so it is polled.
    EXPECT_TRUE(WaitFor([&] { return w->isMaximized() == c.maximised; }));
    // A maximised window's geometry is not its normal bounds, so the shown window is compared only
    // when normal; the stored bounds are checked below in every case.
    if (!c.maximised) {
      EXPECT_EQ(w->geometry(), c.bounds);
    }
    EXPECT_EQ(TNText::ToUtf8(kontext->setup->GetText("Podpis_Text")), "po");
    Stop();
    // Stored reads the settings that Stop wrote out.
    const auto s = Stored();
    EXPECT_EQ(QRect(s->GetInt("OknoX"), s->GetInt("OknoY"), s->GetInt("SirkaOkna"),
                    s->GetInt("VyskaOkna")),
              c.bounds);
    EXPECT_EQ(s->GetBool("Maximalizovano"), c.maximised);
  }
}

// With KURK3_SCREENSHOTS naming a folder, the login page and the two pages it opens are saved
// there for the docs.
TEST_F(LoginTest, ScreenshotWhenAsked) {
  const char* folder = std::getenv("KURK3_SCREENSHOTS");
  // Like Snimek, an unset or empty value skips the test.
  if (!folder || !*folder) GTEST_SKIP() << "KURK3_SCREENSHOTS is not set";
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(PrepareProfiles(TwoProfiles));
  bool saved = false;
  WhenDialog("Login", [&](QWidget* d) {
    QTest::qWait(50);
    saved = d->grab().save(QString::fromUtf8(folder) + QStringLiteral("/Login.png"));
    // The two pages it opens, to check that their texts fit.
    for (const char* link : {"label27PridatUzivatele", "label27ZmenitNastaveni"}) {
      // Each link's page is registered just before its click, so the right steps catch it.
      const char* page =
          std::string(link) == "label27PridatUzivatele" ? "NovyUzivatel" : "NastaveniUzivatele";
      WhenDialog(page, [&, page](QWidget* n) {
        QTest::qWait(50);
        // "&& saved" keeps an earlier failure, so one grab that cannot be saved leaves saved
        // false.
        saved = n->grab().save(QString::fromUtf8(folder) + QStringLiteral("/") +
                               QString::fromLatin1(page) + QStringLiteral(".png")) &&
                saved;
        // Closing goes back to the login page, which then logs in so that Start can finish.
        Click(n, "btnZavrit");
      });
      QTest::mouseClick(Ctl<TNOdkaz>(d, link), Qt::LeftButton);
    }
    Type(Ctl<QLineEdit>(d, "edit27Heslo"), "tajne1");
    Click(d, "btnUlozit");
  });
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(saved);
}

}  // namespace
}  // namespace kurk3uitest
