// SPDX-License-Identifier: GPL-3.0-or-later
// The address book: the contact editor, the address book page, the birthday and group pages
// and the contacts sidebar of the main window, driven through their controls.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>

#include "MainWindowFixture.h"
#include "core/TNText.h"
#include "sending/TNComposer.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"
#include "ui/dialog/TfrmUnidlg.h"

namespace kurk3uitest {
namespace {

// One seeded contact for the contacts file: a UTF-8 name, a mobile number and a gateway index. The
// struct holds raw pointers and owns nothing, so the strings must outlive the `Kontakty` call that
// reads them. The thousand-contact test keeps its names in a reserved vector for this reason.
struct Osoba {
  const char* jmeno;
  const char* mobil;
  int brana;
};

// Sets the three folder fields that `TNDirs` builds its paths from. Every helper here that touches
// the contacts file calls this first, so each of them resolves the same folder.
void Slozky(TNDirs& dirs) {
  dirs.company = "Quenlor";
  dirs.product = "KURK3";
  dirs.profile = "Admin";
}

// Types text key by key (Czech letters too, which have no key code of their own).
void Pis(QWidget* w, const QString& text) {
  // Each character goes out as its own key click with `Qt::Key_unknown` and the character as the
  // event text. The widget therefore receives it as typed input, and accented letters arrive
  // exactly as written.
  for (const QChar ch : text)
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Appends the file name directly to the contacts folder, which relies on `ToContactsFolder` ending
// in a separator. The unsaved-contact test asserts that trailing '/' before it builds its expected
// message.
std::string CestaKontaktu() {
  TNDirs dirs;
  Slozky(dirs);
  return dirs.ToContactsFolder() + "contacts.dat";
}

class AddressBookTest : public MainWindowTest {
 protected:
  // The file is removed after the base setup, so every test begins with no contacts file left over
  // from the previous one. `std::remove` on a missing file just fails, and that result is ignored.
  void SetUp() override {
    MainWindowTest::SetUp();
    std::remove(CestaKontaktu().c_str());
  }
  // The base teardown runs first, because closing the window can still write contacts (the
  // close-time save test depends on that). Removing the file afterwards also deletes whatever the
  // close wrote.
  void TearDown() override {
    MainWindowTest::TearDown();
    std::remove(CestaKontaktu().c_str());
    // The group page's test leaves its groups beside the contacts.
    std::remove((CestaKontaktu().substr(0, CestaKontaktu().rfind('/') + 1) + "groups.xml").c_str());
  }

  // The contacts file the next start reads.
  static void Kontakty(const std::vector<Osoba>& osoby) {
    // Builds a fresh in-memory store, adds one entry per person and writes it to disk through
    // `Uloz`. `ASSERT_TRUE` inside a void helper only returns from the helper, which is why
    // `Spust` wraps this call in `ASSERT_NO_FATAL_FAILURE`.
    TNKontakty k;
    for (const Osoba& o : osoby) {
      // `Pridej` returns the index of the new entry, and the number and gateway are set through
      // that index rather than through an assumed position.
      const int32_t i = k.Pridej(TNText::FromUtf8(o.jmeno));
      k[i].mobil = TNText::FromUtf8(o.mobil);
      k[i].brana = o.brana;
    }
    TNDirs dirs;
    Slozky(dirs);
    ASSERT_TRUE(k.Uloz(dirs));
  }
  // The contacts file as it is on disk now, by name.
  static std::map<std::string, TNKontakt> Ulozene() {
    // Reads the file with a separate store of its own, so the result shows only what has reached
    // disk and not what the running program holds in memory. A missing or unreadable file gives an
    // empty map.
    TNKontakty k;
    std::map<std::string, TNKontakt> r;
    if (!k.NactiSoubor(CestaKontaktu())) return r;
    // `operator[]` creates a default entry before it is copied into. Two contacts with the same
    // name collapse into one key, and the later one overwrites the earlier.
    for (int32_t i = 0; i < k.Pocet(); ++i) r[TNText::ToUtf8(k[i].jmeno)].KopirujZ(k[i]);
    return r;
  }
  // The order matters: settings through `Prepare`, then the contacts file, then `Start`, so the
  // program finds both when it starts. Each step is wrapped, so `Spust` stops at the first fatal
  // failure. Callers wrap `Spust` in turn so the test stops as well.
  void Spust(const std::vector<Osoba>& osoby) {
    ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
      s.SetInt("PoziceSidebaru", 4, kSetupInt8);
      s.SetBool("ZobrazitMoznostiKontaktu", true);
    }));
    ASSERT_NO_FATAL_FAILURE(Kontakty(osoby));
    ASSERT_NO_FATAL_FAILURE(Start());
  }

  // Looks up a named child of any type. When the child is missing, it records a nonfatal failure
  // and throws. Inside a dialog callback, that ends the callback at once instead of dereferencing
  // a null pointer.
  template <typename T>
  static T* In(QWidget* d, const char* name) {
    T* c = d->findChild<T*>(QString::fromLatin1(name));
    if (!c) {
      ADD_FAILURE() << "the dialog has no " << name;
      throw std::runtime_error(std::string("no control ") + name);
    }
    return c;
  }
  // Clicks the button named `btnUlozit`. The contact editor, the address book page and the group
  // page each have a button of that name, so one helper serves all three.
  static void Uloz(TfrmUnidlg* d) {
    QTest::mouseClick(In<QPushButton>(d, "btnUlozit"), Qt::LeftButton);
  }

  // The sidebar's names as shown.
  std::vector<std::string> Jmena() {
    // Reads column 0 of every row from the view's model. The result is what the sidebar offers,
    // whatever the file or store currently holds.
    std::vector<std::string> r;
    QListView* list = Child<QListView>("listKontakty");
    for (int i = 0; i < list->model()->rowCount(); ++i)
      r.push_back(list->model()->index(i, 0).data().toString().toStdString());
    return r;
  }
  // Returns the first exact match. A missing name records a failure and returns -1; handed to
  // `Stiskni`, that gives y = -1*18+9 = -9, which lies above the viewport.
  int Radek(const std::string& jmeno) {
    const auto j = Jmena();
    for (size_t i = 0; i < j.size(); ++i)
      if (j[i] == jmeno) return static_cast<int>(i);
    ADD_FAILURE() << "no row " << jmeno;
    return -1;
  }
  // A press of a mouse button on a row of the sidebar (18 px rows).
  void Stiskni(int row, Qt::MouseButton button = Qt::LeftButton) {
    // Aims at the vertical middle of a row: row 2 gives y = 2*18+9 = 45, inside the third 18 px
    // row. x = 20 lies inside the text.
    QTest::mouseClick(Child<QListView>("listKontakty")->viewport(), button, {},
                      QPoint(20, row * 18 + 9));
  }
  // Both helpers read the composer's state directly rather than a widget, so they show the
  // recipient and gateway that the composer itself holds.
  std::string Prijemce() { return kontext->composer->Stav().prijemce; }
  int Brana() { return kontext->composer->Stav().brana; }
  // Returns the whole message-box history. Tests clear it before an action so that sizes and
  // indexes refer only to what that action showed.
  std::vector<TNMessageBox::Shown> Zpravy() { return TNMessageBox::History(); }
};

// The exact text expected when one more contact is refused at the limit. It is compared byte for
// byte in the thousand-contact test.
const char kLimit[] =
    "Nelze přidat další kontakty do Adresáře!\nMaximální počet kontaktů je 1000.\n\nPokud Vám "
    "kapacita nestačí, kontaktujte, prosíme, naši technickou podporu.";

// Fills every field of the editor once and checks each one in the saved file. It also checks the
// sidebar count label before and after.
TEST_F(AddressBookTest, ANewContactIsStoredAndListed) {
  ASSERT_NO_FATAL_FAILURE(Spust({}));
  EXPECT_EQ(Child<QLabel>("labelKontakty")->text().toStdString(), "Kontakty (0)");
  std::string caption, title;
  // The callback is registered before the shortcut opens the editor. The checks after the shortcut
  // rely on the dialog having run and closed by the time `keySequence` returns.
  WhenDialog("NovyKontakt", [&](TfrmUnidlg* d) {
    caption = d->windowTitle().toStdString();
    Pis(In<QLineEdit>(d, "edit7CeleJmeno"), QStringLiteral("Jana Nováková"));
    Pis(In<QLineEdit>(d, "edit7MobilniTelefon"), QStringLiteral("601222333"));
    Pis(In<QLineEdit>(d, "edit7Email"), QStringLiteral("jana@example.cz"));
    // Index 1 of the box is what shows up as `pohlavi` 1 in the saved contact below.
    In<QComboBox>(d, "combo7Pohlavi")->setCurrentIndex(1);
    In<QDateEdit>(d, "date7DatumNarozeni")->setDate(QDate(1990, 7, 14));
    // A single click turns the check box on, which the file stores as `upozornovat` 1.
    QTest::mouseClick(In<QCheckBox>(d, "check7Upozornovat"), Qt::LeftButton);
    Pis(In<QPlainTextEdit>(d, "memo7Poznamka"), QStringLiteral("sousedka"));
    Uloz(d);
  });
  QTest::keySequence(w.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
  EXPECT_EQ(caption, "Přidat nový kontakt do adresáře");
  // Read back from disk, so this also proves that the save wrote the file, not just the store in
  // memory.
  const auto stored = Ulozene();
  ASSERT_EQ(stored.size(), 1u);
  const TNKontakt& k = stored.at("Jana Nováková");
  EXPECT_EQ(k.mobil.Str(), "601222333");
  // The number was typed but the gateway box was never touched, so the 2 here can only come from
  // the box following the typed prefix.
  EXPECT_EQ(k.brana, 2);  // followed the O2 prefix
  EXPECT_EQ(TNText::ToUtf8(k.email), "jana@example.cz");
  EXPECT_EQ(k.pohlavi, 1);
  EXPECT_EQ(k.narozeni.day, 14);
  EXPECT_EQ(k.narozeni.month, 7);
  EXPECT_EQ(k.narozeni.year, 1990);
  EXPECT_EQ(k.upozornovat, 1);
  EXPECT_EQ(TNText::ToUtf8(k.poznamka), "sousedka");
  EXPECT_EQ(k.cislo, 0);  // the first number the store handed out
  EXPECT_EQ(Jmena(), std::vector<std::string>{"Jana Nováková"});
  EXPECT_EQ(Child<QLabel>("labelKontakty")->text().toStdString(), "Kontakty (1)");
}

// A contacts folder that cannot be written: each change says so, nothing claims success, and
// the changes kept in memory reach the file with the first save that works.
TEST_F(AddressBookTest, AContactThatCannotBeSavedIsToldAndSavedLater) {
  // Starts with one saved contact, so there is something on disk to compare against later.
  ASSERT_NO_FATAL_FAILURE(Spust({{"Jana", "601222333", 2}}));
  TNDirs dirs;
  Slozky(dirs);
  std::string folder = dirs.ToContactsFolder();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // A file where the folder was stops every write, the superuser's too.
  namespace fs = std::filesystem;
  // The folder is moved aside and a plain file takes its path (see the write below). Every attempt
  // to create or replace the contacts file inside it then fails.
  fs::rename(folder, folder + ".away");
  // Restores the folder on every exit from the test, including an `ASSERT` return. It acts only
  // while the path is not a directory, so after the normal restore further down it does nothing.
  // The `error_code` overloads keep the destructor from throwing.
  struct Zpet {
    std::string folder;
    ~Zpet() {
      std::error_code e;
      if (!fs::is_directory(folder, e)) {
        fs::remove(folder, e);
        fs::rename(folder + ".away", folder, e);
      }
    }
  } zpet{folder};
  // Puts a one-byte file where the folder was.
  ASSERT_TRUE(kurk3test::WriteFileBytes(folder, "x"));
  // The expected message names the folder without its trailing separator. The next line confirms
  // the separator is there before `substr` drops exactly one character.
  const std::string contacts = dirs.ToContactsFolder();
  ASSERT_EQ(contacts.back(), '/');
  const std::string told =
      "Kontakty se nepodařilo uložit do složky " + contacts.substr(0, contacts.size() - 1) +
      "!\nDo složky nelze zapisovat. Dokud to nenapravíte, změny platí jen do ukončení programu.";
  // Registers the editor callback and opens the editor from the menu. The callback captures by
  // copy because it may run after `novy`'s arguments are gone; the pointers are literals that stay
  // valid.
  auto novy = [&](const char* jmeno, const char* cislo) {
    WhenDialog("NovyKontakt", [=](TfrmUnidlg* d) {
      Pis(In<QLineEdit>(d, "edit7CeleJmeno"), QString::fromUtf8(jmeno));
      Pis(In<QLineEdit>(d, "edit7MobilniTelefon"), QString::fromUtf8(cislo));
      Uloz(d);
    });
    Menu("mnuPridatKontakt")->trigger();
  };
  TNMessageBox::ClearHistory();
  novy("Petr", "777123456");
  auto shown = Zpravy();
  // Exactly one message per failed save: no success notice is shown alongside the error.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, told);
  EXPECT_EQ(shown[0].caption, "Chyba při ukládání");
  EXPECT_EQ(shown[0].icon, TNMsgIcon::Error);
  // Petr is listed although the save failed, because the change is kept in memory.
  EXPECT_EQ(Jmena(), (std::vector<std::string>{"Jana", "Petr"}));
  // Deleting is told the same way.
  TNMessageBox::ClearHistory();
  // The queued Yes answers the delete confirmation. That confirmation is history entry 0 and the
  // failed save is entry 1, which is why index 1 is checked.
  TNMessageBox::PushAnswer(TNMsgResult::Yes);
  Stiskni(Radek("Jana"));
  QTest::keyClick(Child<QListView>("listKontakty"), Qt::Key_Delete);
  shown = Zpravy();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text, told);

  // The folder back: the next change writes every change so far.
  fs::remove(folder);
  // The plain file was removed just before, so the rename puts the real folder back at its old
  // path.
  fs::rename(folder + ".away", folder);
  // Only Jana is on disk: neither the added Petr nor the deletion of Jana reached the file while
  // the folder was missing.
  EXPECT_EQ(Ulozene().count("Jana"), 1u);  // the file is as it was
  TNMessageBox::ClearHistory();
  // This save writes the whole in-memory state: Jana deleted, Petr and Ota added, which gives two
  // stored entries.
  novy("Ota", "730111222");
  EXPECT_TRUE(Zpravy().empty());
  const auto stored = Ulozene();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored.count("Petr"), 1u);
  EXPECT_EQ(stored.count("Ota"), 1u);
}

// A contact added while its folder cannot be written lives in memory only: the close writes it
// once the folder is back, so it is not lost.
TEST_F(AddressBookTest, AContactThatCouldNotBeSavedIsWrittenAtTheClose) {
  ASSERT_NO_FATAL_FAILURE(Spust({{"Jana", "601222333", 2}}));
  TNDirs dirs;
  Slozky(dirs);
  std::string folder = dirs.ToContactsFolder();
  // Drops the single trailing separator so the rename and the file creation target the folder path
  // itself.
  folder.pop_back();
  namespace fs = std::filesystem;
  fs::rename(folder, folder + ".away");
  ASSERT_TRUE(kurk3test::WriteFileBytes(folder, "x"));
  WhenDialog("NovyKontakt", [=](TfrmUnidlg* d) {
    Pis(In<QLineEdit>(d, "edit7CeleJmeno"), QStringLiteral("Petr"));
    Pis(In<QLineEdit>(d, "edit7MobilniTelefon"), QStringLiteral("777123456"));
    Uloz(d);
  });
  TNMessageBox::ClearHistory();
  Menu("mnuPridatKontakt")->trigger();
  // The failure is reported during the add, not deferred to the close.
  ASSERT_EQ(Zpravy().size(), 1u);  // told at once
  fs::remove(folder);
  fs::rename(folder + ".away", folder);
  // With the folder back, nothing has been written yet, so Petr is still absent from the file.
  EXPECT_EQ(Ulozene().count("Petr"), 0u);
  TNMessageBox::ClearHistory();
  // Closing the program must save silently (no message) and leave both Jana and Petr in the file.
  Stop();
  EXPECT_TRUE(TNMessageBox::History().empty());
  const auto stored = Ulozene();
  EXPECT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored.count("Petr"), 1u);
}

TEST_F(AddressBookTest, AContactNeedsAName) {
  ASSERT_NO_FATAL_FAILURE(Spust({}));
  // The queued Ok answers the missing-name error, so the box does not wait for a user.
  TNMessageBox::PushAnswer(TNMsgResult::Ok);
  bool open = false;
  QWidget* focus = nullptr;
  QWidget* nameField = nullptr;
  WhenDialog("NovyKontakt", [&](TfrmUnidlg* d) {
    Pis(In<QLineEdit>(d, "edit7MobilniTelefon"), QStringLiteral("601222333"));
    Uloz(d);
    // Sampled right after save. The dialog stayed open with focus on the name field, and it has to
    // be closed by hand afterwards.
    open = d->isVisible();
    focus = d->focusWidget();
    nameField = In<QLineEdit>(d, "edit7CeleJmeno");
    // What was typed is still there after the message.
    EXPECT_EQ(In<QLineEdit>(d, "edit7MobilniTelefon")->text(), QStringLiteral("601222333"));
    d->close();
  });
  Menu("mnuPridatKontakt")->trigger();
  EXPECT_TRUE(open);
  EXPECT_EQ(focus, nameField);
  const auto shown = Zpravy();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text,
            "Není vyplněna položka \"Celé jméno!\"\nTato položka je povinná.\nVyplňte ji a "
            "opakujte uložení kontaktu.");
  EXPECT_EQ(shown[0].caption, "Chyba");
  // The refused save wrote no file at all, and the sidebar stays empty.
  EXPECT_TRUE(Ulozene().empty());
  EXPECT_TRUE(Jmena().empty());
}

// Each row gives the box value before typing and after typing. A new contact's gateway follows a
// recognised prefix and keeps the box value for an unknown one. An existing contact keeps the
// gateway it was stored with, whatever number is typed.
TEST_F(AddressBookTest, OnlyANewContactsGatewayFollowsItsNumber) {
  struct Case {
    const char* name;
    bool existing;
    const char* typed;
    int before;  // the gateway box before typing
    int after;
  } cases[] = {
      {"new, O2 prefix", false, "601222333", 0, 2},
      {"new, T-Mobile prefix", false, "730111222", 0, 3},
      {"new, Vodafone prefix goes to SMSmanager", false, "777111222", 0, 5},
      {"new, unknown prefix keeps the box", false, "123456789", 0, 0},
      {"existing, O2 prefix", true, "601222333", 3, 3},
      {"existing, no gateway", true, "730111222", 0, 0},
  };
  // Every case restarts the program with a single contact, Petr, whose stored gateway is the
  // case's `before`, and stops it again at the end. No state carries over from one case to the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Spust({{"Petr", "", c.before}}));
    std::vector<int> seen;
    std::string caption;
    WhenDialog("NovyKontakt", [&](TfrmUnidlg* d) {
      caption = d->windowTitle().toStdString();
      auto* number = In<QLineEdit>(d, "edit7MobilniTelefon");
      auto* box = In<QComboBox>(d, "combo7Brana");
      // Only a new contact's box is preset here. An existing contact's editor opens with Petr's
      // stored gateway, so it should already show `before`. For example, "existing, O2 prefix"
      // opens on 3 and stays on 3 after 601222333 is typed.
      if (!c.existing) box->setCurrentIndex(c.before);
      seen.push_back(box->currentIndex());
      Pis(number, QString::fromLatin1(c.typed));
      seen.push_back(box->currentIndex());
      d->close();
    });
    // An existing contact is edited from the menu after pressing its row. A new one comes from the
    // sidebar button.
    if (c.existing) {
      Stiskni(Radek("Petr"));
      Menu("mnuUpravitKontakt")->trigger();
    } else {
      Child<QPushButton>("btnPridatKontakt")->click();
    }
    EXPECT_EQ(caption, c.existing ? "Upravit kontakt" : "Přidat nový kontakt do adresáře");
    EXPECT_EQ(seen, (std::vector<int>{c.before, c.after}));
    Stop();
  }
}

TEST_F(AddressBookTest, EditingAndDeletingFromTheSidebar) {
  // Two contacts with different numbers and gateways, so the editor can show it opened on the
  // pressed one rather than on the first.
  ASSERT_NO_FATAL_FAILURE(Spust({{"Jana", "601222333", 2}, {"Karel Veselý", "730111222", 3}}));
  // Edit: the dialog opens on the pressed contact and stores the change.
  std::string shownName;
  WhenDialog("NovyKontakt", [&](TfrmUnidlg* d) {
    shownName = In<QLineEdit>(d, "edit7CeleJmeno")->text().toStdString();
    EXPECT_EQ(In<QLineEdit>(d, "edit7MobilniTelefon")->text(), QStringLiteral("730111222"));
    EXPECT_EQ(In<QComboBox>(d, "combo7Brana")->currentIndex(), 3);
    QLineEdit* name = In<QLineEdit>(d, "edit7CeleJmeno");
    // Selecting all text first makes the typed name replace the old one instead of being appended
    // to it.
    name->selectAll();
    Pis(name, QStringLiteral("Karel Novotný"));
    Uloz(d);
  });
  Stiskni(Radek("Karel Veselý"));
  Child<QPushButton>("btnUpravitKontakt")->click();
  EXPECT_EQ(shownName, "Karel Veselý");
  auto stored = Ulozene();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored.count("Karel Novotný"), 1u);
  // Renaming keeps the number. The file still has two entries, so the edit replaced the contact
  // rather than adding a new one.
  EXPECT_EQ(stored.at("Karel Novotný").mobil.Str(), "730111222");
  EXPECT_EQ(Jmena().size(), 2u);
  EXPECT_GE(Radek("Karel Novotný"), 0);

  // Delete asks; No keeps the contact, Yes removes it from the file and the list.
  for (TNMsgResult answer : {TNMsgResult::No, TNMsgResult::Yes}) {
    SCOPED_TRACE(answer == TNMsgResult::Yes ? "Yes" : "No");
    TNMessageBox::ClearHistory();
    TNMessageBox::PushAnswer(answer);
    Stiskni(Radek("Jana"));
    QTest::keyClick(Child<QListView>("listKontakty"), Qt::Key_Delete);
    const auto shown = Zpravy();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Opravdu si přejete vymazat kontakt Jana?");
    EXPECT_EQ(shown[0].caption, "Vymazání kontaktu");
    EXPECT_EQ(shown[0].buttons, TNMsgButtons::YesNo);
  }
  stored = Ulozene();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.count("Karel Novotný"), 1u);
  EXPECT_EQ(Jmena(), std::vector<std::string>{"Karel Novotný"});
  EXPECT_EQ(Child<QLabel>("labelKontakty")->text().toStdString(), "Kontakty (1)");
}

TEST_F(AddressBookTest, AClickSetsTheRecipientArrowsOnlySelectEnterSets) {
  // Bohumil is stored with gateway 0, so the gateway expected for him below has to come from his
  // number's prefix.
  ASSERT_NO_FATAL_FAILURE(
      Spust({{"Alena", "601222333", 2}, {"Bohumil", "730111222", 0}, {"Cyril", "777000111", 6}}));
  QListView* list = Child<QListView>("listKontakty");
  const auto names = Jmena();
  ASSERT_EQ(names.size(), 3u);
  const std::map<std::string, std::pair<std::string, int>> expect = {
      {"Alena", {"601222333", 2}}, {"Bohumil", {"730111222", 3}}, {"Cyril", {"777000111", 6}}};
  // Each step acts, then checks the selected row and which contact is the recipient. A press sets
  // both. Arrow keys move only the selection, and Enter makes the selected contact the recipient.
  struct Step {
    const char* what;
    std::function<void()> act;
    int row;        // the row selected afterwards
    int recipient;  // the row whose contact is the recipient afterwards, -1 nobody
  } steps[] = {
      {"press on the first row", [&] { Stiskni(0); }, 0, 0},
      {"arrow down", [&] { QTest::keyClick(list, Qt::Key_Down); }, 1, 0},
      {"arrow down again", [&] { QTest::keyClick(list, Qt::Key_Down); }, 2, 0},
      {"Enter", [&] { QTest::keyClick(list, Qt::Key_Return); }, 2, 2},
      {"arrow up", [&] { QTest::keyClick(list, Qt::Key_Up); }, 1, 2},
      {"press on the second row", [&] { Stiskni(1); }, 1, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(list->currentIndex().row(), s.row);
    // `recipient` indexes the names as sorted in the sidebar, and that name gives the expected
    // number and gateway.
    const auto& [mobil, brana] = expect.at(names[static_cast<size_t>(s.recipient)]);
    EXPECT_EQ(Prijemce(), mobil);
    // A contact without a gateway gets the one of its number's prefix.
    EXPECT_EQ(Brana(), brana);
    EXPECT_EQ(Child<QComboBox>("combo0Prijemce")->currentText().toStdString(), mobil);
    // The edit button stays enabled throughout, because a row is selected after every step.
    EXPECT_TRUE(Child<QPushButton>("btnUpravitKontakt")->isEnabled());
  }
}

TEST_F(AddressBookTest, ARightPressSelectsAndOffersTheMenuWithoutChoosing) {
  ASSERT_NO_FATAL_FAILURE(Spust({{"Alena", "601222333", 2}, {"Bohumil", "730111222", 3}}));
  // A typed number that belongs to no contact, so a right press that wrongly chose its row would
  // be visible in the recipient check.
  Child<QComboBox>("combo0Prijemce")->setEditText(QStringLiteral("123456789"));
  Stiskni(1, Qt::RightButton);
  auto* popup = Child<QMenu>("popupRKontakty");
  EXPECT_TRUE(WaitFor([&] { return popup->isVisible(); }, 2000));
  std::vector<std::string> items;
  // Separators are skipped, so only the item texts are compared, in order.
  for (QAction* a : popup->actions())
    if (!a->isSeparator()) items.push_back(a->text().toStdString());
  EXPECT_EQ(items, (std::vector<std::string>{
                       "Nastavit jako příjemce SMS", "Poslat skupině",
                       "Otevřít Adresář kontaktů...", "Přidat nový kontakt...",
                       "Upravit kontakt / Detail...", "Vymazat kontakt", "O programu..."}));
  // No group is chosen above the list: nothing to send to.
  EXPECT_FALSE(Menu("mnuPoslatSkupine")->isEnabled());
  // Closing the menu chooses nothing. The pressed row is selected, but the typed recipient stays.
  popup->close();
  EXPECT_EQ(Child<QListView>("listKontakty")->currentIndex().row(), 1);
  EXPECT_EQ(Prijemce(), "123456789");
  // Its first item chooses the selected contact.
  Child<QAction>("popNastavitJakoPrijemce")->trigger();
  EXPECT_EQ(Prijemce(), "730111222");
}

TEST_F(AddressBookTest, AfterARightPressTheArrowKeysAndRefillsOnlyMoveThroughTheNames) {
  ASSERT_NO_FATAL_FAILURE(
      Spust({{"Alena", "601222331", 2}, {"Bohumil", "601222332", 2}, {"Cyril", "601222333", 2}}));
  auto* list = Child<QListView>("listKontakty");
  // The window must be exposed before events are sent through its handle, since those events go
  // the way the window system delivers them.
  ASSERT_TRUE(WaitFor([&] { return w->windowHandle() && w->windowHandle()->isExposed(); }));
  QLineEdit* box = Child<QComboBox>("combo0Prijemce")->lineEdit();
  box->setFocus();
  QTest::keyClicks(box, QStringLiteral("777123456"));
  // The press goes through the window as the window system sends it; the menu that opens
  // takes the release, as it does for a user.
  QTest::mousePress(w->windowHandle(), Qt::RightButton, {},
                    list->viewport()->mapTo(w.get(), QPoint(20, 18 + 9)));
  auto* popup = Child<QMenu>("popupRKontakty");
  ASSERT_TRUE(WaitFor([&] { return popup->isVisible(); }));
  // The release lands outside the menu at (-5, -5), so it picks no item, and the Escape that
  // follows closes the menu.
  QTest::mouseRelease(popup->windowHandle(), Qt::RightButton, {}, QPoint(-5, -5));
  QTest::keyClick(popup, Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return !popup->isVisible(); }));
  EXPECT_EQ(list->currentIndex().row(), 1);
  EXPECT_EQ(Prijemce(), "777123456");
  QTest::keyClick(list, Qt::Key_Down);
  // The arrow moves the selection to row 2, but the recipient stays the typed number.
  EXPECT_EQ(list->currentIndex().row(), 2);
  QTest::keyClick(list, Qt::Key_Up);
  EXPECT_EQ(Prijemce(), "777123456");
  // A refill after a dialog leaves the recipient too.
  WhenDialog("AdresarKontaktu", [&](TfrmUnidlg* d) { QTest::keyClick(d, Qt::Key_Escape); });
  // F5 opens the address book, which the callback closes at once with Escape. The sidebar is
  // refilled after the dialog, and the recipient is left alone.
  QTest::keyClick(w.get(), Qt::Key_F5);
  EXPECT_EQ(Prijemce(), "777123456");
  // A left click still chooses.
  QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {},
                    list->viewport()->mapTo(w.get(), QPoint(20, 2 * 18 + 9)));
  EXPECT_EQ(Prijemce(), "601222333");
}

TEST_F(AddressBookTest, UsingAnArchivedMessageKeepsItsRecipientAfterARightPress) {
  ASSERT_NO_FATAL_FAILURE(Spust({{"Alena", "601222331", 2}, {"Bohumil", "601222332", 2}}));
  TNArchiv& a = *kontext->archiv;
  // Clears the archive so the page offers exactly the one message added next.
  a.Vymaz();  // only this message, whatever earlier tests archived
  a.Pridej(0, TNText::FromUtf8("731000111"), false, TNText::FromUtf8("ahoj"),
           TNText::FromUtf8("Cyril"), 3);
  auto* list = Child<QListView>("listKontakty");
  ASSERT_TRUE(WaitFor([&] { return w->windowHandle() && w->windowHandle()->isExposed(); }));
  // The right press on row 0 (y = 9) selects Alena without choosing her. The message used from the
  // archive must then win.
  QTest::mousePress(w->windowHandle(), Qt::RightButton, {},
                    list->viewport()->mapTo(w.get(), QPoint(20, 9)));
  auto* popup = Child<QMenu>("popupRKontakty");
  ASSERT_TRUE(WaitFor([&] { return popup->isVisible(); }));
  QTest::keyClick(popup, Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return !popup->isVisible(); }));
  WhenDialog("Archiv", [&](TfrmUnidlg* d) {
    QTest::mouseClick(In<QPushButton>(d, "btn12PouzitJakoNovouZpravu"), Qt::LeftButton);
  });
  // F8 opens the archive page. Using the message makes its number the recipient and leaves no row
  // selected in the sidebar.
  QTest::keyClick(w.get(), Qt::Key_F8);
  EXPECT_EQ(Prijemce(), "731000111");
  EXPECT_EQ(list->currentIndex().row(), -1);
}

TEST_F(AddressBookTest, TheEditorTakesACopiedNumberAndRefusesOneThatCannotBeSent) {
  ASSERT_NO_FATAL_FAILURE(Spust({{"Alena", "601222331", 2}}));
  struct Case {
    const char* typed;
    const char* stored;  // nullptr: refused with the message
  };
  // Country prefixes and separators are stripped to nine digits: "+420 777 123 456" becomes
  // 777123456. Five digits and another country's prefix are refused with the message below.
  const Case cases[] = {{"+420 777 123 456", "777123456"},
                        {"00420-601-234-567", "601234567"},
                        {"12345", nullptr},
                        {"+421 777 123 456", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TNMessageBox::ClearHistory();
    // An Ok answer is queued only when a refusal message is expected.
    if (!c.stored) TNMessageBox::PushAnswer(TNMsgResult::Ok);
    WhenDialog("NovyKontakt", [&](TfrmUnidlg* d) {
      auto* cislo = In<QLineEdit>(d, "edit7MobilniTelefon");
      // Clearing first means each case types into an empty field, whatever the previous case left
      // behind.
      cislo->clear();
      cislo->setFocus();
      QTest::keyClicks(cislo, QString::fromUtf8(c.typed));
      Uloz(d);
      // A refused save leaves the editor open, so it is closed with its close button.
      if (d->isVisible()) QTest::mouseClick(In<QPushButton>(d, "btnZavrit"), Qt::LeftButton);
    });
    // Opens the editor directly. A success is checked on entry 0 of the running program's store,
    // not on the file.
    w->UniDialog("NovyKontakt", 0, 0);
    if (c.stored) {
      EXPECT_EQ(TNText::ToUtf8((*kontext->kontakty)[0].mobil), c.stored);
    } else {
      const auto shown = Zpravy();
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].text, std::string("Číslo \"") + c.typed +
                                   "\" není devítimístné číslo mobilního telefonu.");
    }
  }
}

TEST_F(AddressBookTest, AContactRenamedInTheSidebarStaysSelectedAndNamedBesideTheRecipient) {
  ASSERT_NO_FATAL_FAILURE(
      Spust({{"Alena", "601222331", 2}, {"Bohumil", "601222332", 2}, {"Cyril", "601222333", 2}}));
  auto* list = Child<QListView>("listKontakty");
  auto* jmeno = Child<QLabel>("label0RecipientName");
  // Pressing Alena makes her both the selected row and the recipient, whose name appears in
  // brackets beside the number.
  Stiskni(Radek("Alena"));
  ASSERT_EQ(Prijemce(), "601222331");
  ASSERT_EQ(jmeno->text(), QStringLiteral("[Alena]"));
  // Renamed so that it sorts last: the row it had now shows Bohumil.
  WhenDialog("NovyKontakt", [&](TfrmUnidlg* d) {
    QLineEdit* name = In<QLineEdit>(d, "edit7CeleJmeno");
    name->setFocus();
    name->selectAll();
    // "Zdeněk" sorts after Bohumil and Cyril, so the renamed contact moves from row 0 to row 2.
    Pis(name, QStringLiteral("Zdeněk"));
    Uloz(d);
  });
  QTest::mouseClick(Child<QPushButton>("btnUpravitKontakt"), Qt::LeftButton);
  ASSERT_EQ(Jmena(), (std::vector<std::string>{"Bohumil", "Cyril", "Zdeněk"}));
  // The selection follows the contact to row 2, and the name label follows the rename. The
  // recipient number stays the same.
  EXPECT_EQ(list->currentIndex().row(), 2);
  EXPECT_EQ(jmeno->text(), QStringLiteral("[Zdeněk]"));
  EXPECT_EQ(Prijemce(), "601222331");
  // Delete asks about the contact the user edited.
  TNMessageBox::ClearHistory();
  TNMessageBox::PushAnswer(TNMsgResult::No);
  // Delete acts on the renamed contact in row 2 rather than on the Bohumil who now sits in row 0.
  // The No answer keeps it.
  QTest::keyClick(list, Qt::Key_Delete);
  auto shown = Zpravy();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Opravdu si přejete vymazat kontakt Zdeněk?");

  // Renumbered: the recipient's number belongs to nobody now, and the label says so.
  WhenDialog("NovyKontakt", [&](TfrmUnidlg* d) {
    QLineEdit* cislo = In<QLineEdit>(d, "edit7MobilniTelefon");
    cislo->setFocus();
    cislo->selectAll();
    // Once the number changes, the recipient's number belongs to no contact. The label then shows
    // the text it uses for an unknown number, as the name-label test also expects, and the
    // selection stays on row 2.
    Pis(cislo, QStringLiteral("601999888"));
    Uloz(d);
  });
  QTest::mouseClick(Child<QPushButton>("btnUpravitKontakt"), Qt::LeftButton);
  EXPECT_EQ(Prijemce(), "601222331");
  EXPECT_EQ(jmeno->text(), QStringLiteral("[Uložit]"));
  EXPECT_EQ(list->currentIndex().row(), 2);
}

TEST_F(AddressBookTest, AContactRenamedInTheAddressBookStaysSelectedThere) {
  ASSERT_NO_FATAL_FAILURE(
      Spust({{"Alena", "601222331", 2}, {"Bohumil", "601222332", 2}, {"Cyril", "601222333", 2}}));
  Stiskni(Radek("Alena"));
  ASSERT_EQ(Child<QLabel>("label0RecipientName")->text(), QStringLiteral("[Alena]"));
  int row = -2;
  std::vector<std::string> names;
  WhenDialog("AdresarKontaktu", [&](TfrmUnidlg* d) {
    auto* list = In<QListWidget>(d, "list6Kontakty");
    // The address book's rows are 48 px high: row 0 is pressed at y = 0*48+20 = 20.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(30, 0 * 48 + 20));
    ASSERT_EQ(list->currentItem()->text(), QStringLiteral("Alena"));
    // The nested callback is registered inside the outer one, before the edit button opens the
    // editor on top of the address book.
    WhenDialog("NovyKontakt", [&](TfrmUnidlg* n) {
      QLineEdit* name = In<QLineEdit>(n, "edit7CeleJmeno");
      name->setFocus();
      name->selectAll();
      Pis(name, QStringLiteral("Zdeněk"));
      Uloz(n);
    });
    QTest::mouseClick(In<QPushButton>(d, "btn6UpravitKontakt"), Qt::LeftButton);
    for (int i = 0; i < list->count(); ++i) names.push_back(list->item(i)->text().toStdString());
    // Read after the rename: Zdeněk sorts last, so row 2 is current.
    row = list->currentRow();
    TNMessageBox::ClearHistory();
    TNMessageBox::PushAnswer(TNMsgResult::No);
    // The delete button asks about the renamed contact, and the queued No keeps it.
    QTest::mouseClick(In<QPushButton>(d, "btn6VymazatKontakt"), Qt::LeftButton);
    d->close();
  });
  Menu("mnuAdresarKontaktu")->trigger();
  EXPECT_EQ(names, (std::vector<std::string>{"Bohumil", "Cyril", "Zdeněk"}));
  EXPECT_EQ(row, 2);
  const auto shown = Zpravy();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Opravdu si přejete vymazat kontakt Zdeněk?");
  // The composer names the recipient as the contact is called now.
  EXPECT_EQ(Prijemce(), "601222331");
  // The recipient number is unchanged, but its label picks up the new name.
  EXPECT_EQ(Child<QLabel>("label0RecipientName")->text(), QStringLiteral("[Zdeněk]"));
}

TEST_F(AddressBookTest, TheAddressBooksSetAsRecipientButtonNeedsASelectedContact) {
  ASSERT_NO_FATAL_FAILURE(Spust({{"Alena", "601222333", 2}}));
  // A typed recipient, so the button's effect is visible only once it actually chooses Alena.
  Child<QComboBox>("combo0Prijemce")->setEditText(QStringLiteral("730111222"));
  std::vector<bool> enabled;
  bool stayed = false;
  WhenDialog("AdresarKontaktu", [&](TfrmUnidlg* d) {
    auto* list = In<QListWidget>(d, "list6Kontakty");
    auto* set = In<QPushButton>(d, "btnNastavitJakoPrijeme");
    enabled.push_back(set->isEnabled());
    // A press below the names selects nobody; the button's click then does nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(30, 48 * 3 + 10));
    enabled.push_back(set->isEnabled());
    // A click on the disabled button does nothing, and the dialog stays open.
    QTest::mouseClick(set, Qt::LeftButton);
    stayed = d->isVisible();
    // A name again: the button chooses it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(30, 20));
    enabled.push_back(set->isEnabled());
    // With row 0 selected again, the button sets Alena as the recipient and closes the page. The
    // `if` covers the case where it did not close.
    QTest::mouseClick(set, Qt::LeftButton);
    if (d->isVisible()) d->close();
  });
  Menu("mnuAdresarKontaktu")->trigger();
  EXPECT_EQ(enabled, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(Prijemce(), "601222333");
}

TEST_F(AddressBookTest, TheSidebarHeaderShowsItsIconAndCaptionOverAShadow) {
  ASSERT_NO_FATAL_FAILURE(Spust({{"Alena", "601222331", 2}, {"Bohumil", "601222332", 2}}));
  ASSERT_TRUE(WaitFor([&] { return w->windowHandle() && w->windowHandle()->isExposed(); }));
  auto* header = Child<QWidget>("pMenuNadpis");
  auto* icon = Child<QLabel>("imgKontakty");
  auto* caption = Child<QLabel>("labelKontakty");
  auto* shadow = Child<QLabel>("labelKontaktyStin");
  auto* groups = Child<QWidget>("p0ContactsGroups");
  auto* combo = Child<QComboBox>("combo0Groups");
  // Every part of the header and the group panel has to be visible in the shown window.
  for (QWidget* c : std::initializer_list<QWidget*>{icon, caption, shadow, groups, combo})
    EXPECT_TRUE(c->isVisible()) << c->objectName().toStdString();
  // The icon in the header, left of the caption.
  EXPECT_EQ(icon->parentWidget(), header);
  EXPECT_FALSE(icon->pixmap().isNull());
  // The icon is 16×16 and ends before the caption begins.
  EXPECT_EQ(icon->size(), QSize(16, 16));
  EXPECT_LT(icon->geometry().right(), caption->geometry().left());
  // The shadow: the caption's text in white, one pixel down and right, behind the caption.
  EXPECT_EQ(shadow->parentWidget(), caption->parentWidget());
  // The shadow shares the caption's parent and sits exactly 1 px right and 1 px down, with white
  // text.
  EXPECT_EQ(shadow->geometry(), caption->geometry().translated(1, 1));
  EXPECT_EQ(shadow->palette().color(QPalette::WindowText), QColor(Qt::white));
  const QObjectList order = header->children();
  // Qt paints siblings in child order, so the shadow being earlier in the list means it is drawn
  // underneath the caption.
  EXPECT_LT(order.indexOf(shadow), order.indexOf(caption));
  for (QLabel* l : {caption, shadow}) EXPECT_EQ(l->text(), QStringLiteral("Kontakty (2)"));
  // It follows the count.
  WhenDialog("NovyKontakt", [&](TfrmUnidlg* d) {
    Pis(In<QLineEdit>(d, "edit7CeleJmeno"), QStringLiteral("Cyril"));
    Pis(In<QLineEdit>(d, "edit7MobilniTelefon"), QStringLiteral("601222333"));
    Uloz(d);
  });
  QTest::keySequence(w.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
  for (QLabel* l : {caption, shadow}) EXPECT_EQ(l->text(), QStringLiteral("Kontakty (3)"));
  // After the count changes, both labels show the new text, and the shadow's offset still holds.
  EXPECT_EQ(shadow->geometry(), caption->geometry().translated(1, 1));
  // The group box fills its panel, which is one pixel higher, between header and list.
  EXPECT_EQ(combo->parentWidget(), groups);
  EXPECT_EQ(combo->width(), groups->width());
  // The combo box is as wide as its panel, and the panel is one pixel taller than the combo box.
  EXPECT_EQ(groups->height(), combo->height() + 1);
  // Compares tops in window coordinates, because header, panel and list have different parents.
  auto top = [&](QWidget* c) { return c->mapTo(w.get(), QPoint(0, 0)).y(); };
  EXPECT_LT(top(header), top(groups));
  EXPECT_LT(top(groups), top(Child<QListView>("listKontakty")));
}

TEST_F(AddressBookTest, AnEntryWhoseContactIsGoneIsMarkedAsAnError) {
  // "CHYBA APLIKACE!" sorts first; the second row loses its contact behind the list's back.
  ASSERT_NO_FATAL_FAILURE(Spust({{"CHYBA APLIKACE!", "601222333", 2}, {"Zuzana", "730111222", 3}}));
  ASSERT_EQ(Jmena(), (std::vector<std::string>{"CHYBA APLIKACE!", "Zuzana"}));
  // Removes the second entry straight from the running store: all marks are cleared, index 1 is
  // marked, marked entries are removed. The list still has two rows, and the second one now has no
  // contact.
  TNKontakty& k = *kontext->kontakty;
  k.OznacVse(0);
  k[1].oznaceni = 1;
  k.OdstranOznacene();
  QListView* list = Child<QListView>("listKontakty");
  ASSERT_EQ(list->model()->rowCount(), 2);
  // No row is current, so a highlight on either row cannot make the two pictures differ.
  ASSERT_EQ(list->currentIndex().row(), -1);
  const QImage shown = list->viewport()->grab().toImage();
  const QImage first = shown.copy(0, 0, shown.width(), 18);
  const QImage second = shown.copy(0, 18, shown.width(), 18);
  // The second row's pixels equal those of a row whose contact is named "CHYBA APLIKACE!". The
  // third band is empty, and it must differ so that equality does not just mean blank rows.
  EXPECT_EQ(first, second);
  EXPECT_NE(first, shown.copy(0, 36, shown.width(), 18));  // an empty stretch looks different
}

TEST_F(AddressBookTest, TheGatewayNameCanBeReadOnEveryItem) {
  // Gateways without a colour of their own: the first row is chosen when the book opens.
  ASSERT_NO_FATAL_FAILURE(Spust({{"Alena", "601222333", 0}, {"Bohumil", "730111222", 5}}));
  // Dark pixels where the row's gateway name stands, right of its number.
  auto inked = [](QListWidget* list, int row) {
    // Grabs the viewport and counts pixels darker than gray 128 in one row of the address book.
    const QImage shown = list->viewport()->grab().toImage();
    // Starts right of where the number text would end: 8 px plus the width of "+420 601222333" in
    // 10 pt Arial.
    const int x0 = 8 + QFontMetrics(QFont(QStringLiteral("Arial"), 10))
                           .horizontalAdvance(QStringLiteral("+420 601222333"));
    int dark = 0;
    // For row 1 the band covers y from 1*48+26 = 74 up to 91, the lower part of the 48 px row.
    for (int y = row * 48 + 26; y < row * 48 + 44; ++y)
      for (int x = x0; x < shown.width(); ++x)
        if (qGray(shown.pixel(x, y)) < 128) ++dark;
    return dark;
  };
  int unchosen = 0, chosenWithoutFocus = 0;
  WhenDialog("AdresarKontaktu", [&](TfrmUnidlg* d) {
    auto* list = In<QListWidget>(d, "list6Kontakty");
    // Neither contact's gateway has its own colour (as the comment above notes). The first row is
    // current when the page opens.
    EXPECT_EQ(list->currentRow(), 0);
    unchosen = inked(list, 1);
    // Focus moves off the list, so row 0 is selected but unfocused when it is measured.
    In<QPushButton>(d, "btn6NovyKontakt")->setFocus();
    chosenWithoutFocus = inked(list, 0);
    d->close();
  });
  Menu("mnuAdresarKontaktu")->trigger();
  EXPECT_GT(unchosen, 0);
  EXPECT_GT(chosenWithoutFocus, 0);
}

TEST_F(AddressBookTest, APressOutsideTheNamesDisablesTheContactCommands) {
  struct Case {
    const char* name;
    std::vector<Osoba> osoby;
  } cases[] = {{"empty list", {}}, {"below the last row", {{"Alena", "601222333", 2}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Spust(c.osoby));
    // With a contact, row 0 is pressed first, so the press outside has a selection to clear.
    if (!c.osoby.empty()) Stiskni(0);
    // Row 5 means y = 5*18+9 = 99, below any row in both cases.
    Stiskni(5);
    for (const char* b : {"btnUpravitKontakt", "btnVymazatKontakt"}) {
      EXPECT_FALSE(Child<QPushButton>(b)->isEnabled()) << b;
      // Disabled buttons must also show gray text.
      EXPECT_EQ(Child<QPushButton>(b)->palette().color(QPalette::ButtonText), QColor(Qt::gray));
    }
    EXPECT_FALSE(Menu("mnuUpravitKontakt")->isEnabled());
    EXPECT_FALSE(Menu("mnuVymazatKontakt")->isEnabled());
    EXPECT_EQ(Child<QListView>("listKontakty")->currentIndex().row(), -1);
    // Edit without a selection names what is missing.
    TNMessageBox::ClearHistory();
    // The button is enabled by force so that its click reaches the handler, which must report that
    // no contact is selected.
    Child<QPushButton>("btnUpravitKontakt")->setEnabled(true);
    Child<QPushButton>("btnUpravitKontakt")->click();
    auto shown = Zpravy();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "Není vybrán žádný kontakt k úpravě!\nKliknutím v okně Kontakty vyberte kontakt a "
              "akci opakujte.");
    EXPECT_EQ(shown[0].caption, "Vyberte kontakt");
    // A double click there offers a new contact.
    bool opened = false;
    WhenDialog("NovyKontakt", [&](TfrmUnidlg* d) {
      opened = d->windowTitle() == QStringLiteral("Přidat nový kontakt do adresáře");
      d->close();
    });
    // A double click on the same empty spot opens the editor as a new contact, recognised by its
    // title.
    QTest::mouseDClick(Child<QListView>("listKontakty")->viewport(), Qt::LeftButton, {},
                       QPoint(20, 5 * 18 + 9));
    EXPECT_TRUE(opened);
    Stop();
  }
}

TEST_F(AddressBookTest, TheThousandFirstContactIsRefused) {
  std::vector<std::string> names;
  std::vector<Osoba> osoby;
  // Reserving space before the pushes keeps the strings from moving, so the `c_str` pointers
  // stored in `osoby` stay valid.
  names.reserve(1000);
  for (int i = 0; i < 1000; ++i) names.push_back("Kontakt " + std::to_string(i));
  for (int i = 0; i < 1000; ++i) osoby.push_back({names[static_cast<size_t>(i)].c_str(), "", 0});
  ASSERT_NO_FATAL_FAILURE(Spust(osoby));
  EXPECT_EQ(Child<QLabel>("labelKontakty")->text().toStdString(), "Kontakty (1000)");
  // A recipient who is not a contact: the name label offers to store it.
  Child<QComboBox>("combo0Prijemce")->setEditText(QStringLiteral("601999888"));
  // Asserts the composer's contact state for a typed number before any of the three ways to add a
  // contact is tried.
  ASSERT_EQ(kontext->composer->Stav().kontakt, -2);
  struct Way {
    const char* name;
    std::function<void()> act;
  } ways[] = {
      {"menu", [&] { Menu("mnuPridatKontakt")->trigger(); }},
      {"button", [&] { Child<QPushButton>("btnPridatKontakt")->click(); }},
      {"name label",
       [&] { QTest::mouseClick(Child<QLabel>("label0RecipientName"), Qt::LeftButton); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    TNMessageBox::ClearHistory();
    bool opened = false;
    // The timer fires every 5 ms while the action runs. Any modal `TfrmUnidlg` that appears is
    // recorded and closed, so an editor that wrongly opened could not block the test. The timer is
    // deleted before the next way.
    auto* poll = new QTimer(w.get());
    QObject::connect(poll, &QTimer::timeout, w.get(), [&] {
      if (auto* d = qobject_cast<TfrmUnidlg*>(QApplication::activeModalWidget())) {
        opened = true;
        d->close();
      }
    });
    poll->start(5);
    way.act();
    delete poll;
    // No editor opened. The action showed only the limit message, with the info icon.
    EXPECT_FALSE(opened);
    const auto shown = Zpravy();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, kLimit);
    EXPECT_EQ(shown[0].caption, "Nelze přidat další kontakty");
    EXPECT_EQ(shown[0].icon, TNMsgIcon::Info);
  }
  // The file still holds exactly the thousand seeded contacts.
  EXPECT_EQ(Ulozene().size(), 1000u);
}

TEST_F(AddressBookTest, ANewContactFromTheRecipientLabelStartsEmpty) {
  ASSERT_NO_FATAL_FAILURE(Spust({{"Jana", "601222333", 2}}));
  // First another contact is opened for editing (the edit buffer holds it).
  WhenDialog("NovyKontakt", [&](TfrmUnidlg* d) {
    EXPECT_EQ(In<QLineEdit>(d, "edit7CeleJmeno")->text(), QStringLiteral("Jana"));
    d->close();
  });
  // Editing Jana first fills the edit buffer, so the new contact opened later has something it
  // could wrongly inherit.
  Stiskni(0);
  Menu("mnuUpravitKontakt")->trigger();
  // A number that is no contact's, on a gateway the user chose.
  Child<QComboBox>("combo0Prijemce")->setEditText(QStringLiteral("123456789"));
  // Gateway 6 is chosen by hand beside a number that belongs to nobody. The label then offers to
  // store that number.
  Child<QComboBox>("combo0Brana")->setCurrentIndex(6);
  ASSERT_EQ(Child<QLabel>("label0RecipientName")->text(), QStringLiteral("[Uložit]"));
  std::map<std::string, std::string> fields;
  int gateway = -1;
  WhenDialog("NovyKontakt", [&](TfrmUnidlg* d) {
    for (const char* f : {"edit7CeleJmeno", "edit7MobilniTelefon", "edit7Email"})
      fields[f] = In<QLineEdit>(d, f)->text().toStdString();
    fields["memo7Poznamka"] = In<QPlainTextEdit>(d, "memo7Poznamka")->toPlainText().toStdString();
    gateway = In<QComboBox>(d, "combo7Brana")->currentIndex();
    Pis(In<QLineEdit>(d, "edit7CeleJmeno"), QStringLiteral("Ota"));
    Uloz(d);
  });
  QTest::mouseClick(Child<QLabel>("label0RecipientName"), Qt::LeftButton);
  // Only the number comes from the recipient. The name, e-mail and note start empty, while the
  // gateway box carries the chosen 6.
  EXPECT_EQ(fields, (std::map<std::string, std::string>{{"edit7CeleJmeno", ""},
                                                        {"edit7MobilniTelefon", "123456789"},
                                                        {"edit7Email", ""},
                                                        {"memo7Poznamka", ""}}));
  EXPECT_EQ(gateway, 6);
  const auto stored = Ulozene();
  ASSERT_EQ(stored.count("Ota"), 1u);
  EXPECT_EQ(stored.at("Ota").mobil.Str(), "123456789");
  // The saved contact keeps the typed number and the chosen gateway.
  EXPECT_EQ(stored.at("Ota").brana, 6);
  // The recipient is now that contact.
  EXPECT_EQ(Child<QLabel>("label0RecipientName")->text(), QStringLiteral("[Ota]"));
  EXPECT_EQ(Jmena().size(), 2u);
}

TEST_F(AddressBookTest, TheNameLabelLooksLikeALinkUnderThePointer) {
  ASSERT_NO_FATAL_FAILURE(Spust({}));
  QLabel* label = Child<QLabel>("label0RecipientName");
  // Enter and Leave are sent straight to the label, so no real pointer movement is needed.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(label, &enter);
  EXPECT_TRUE(label->font().underline());
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(label, &leave);
  EXPECT_FALSE(label->font().underline());
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
}

// --- the address book page ---------------------------------------------------------------

TEST_F(AddressBookTest, TheAddressBookSelectsItsRememberedRowOrTheFirst) {
  struct Case {
    int remembered;
    int row;
  } cases[] = {{1, 1}, {7, 0}, {-1, 0}};
  ASSERT_NO_FATAL_FAILURE(Spust({{"Alena", "601222333", 2}, {"Bohumil", "730111222", 3}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remembered);
    // The remembered row is set on the window itself before the page opens.
    w->AddressBookSelection().row = c.remembered;
    int row = -2;
    bool saveEnabled = false;
    std::string status;
    WhenDialog("AdresarKontaktu", [&](TfrmUnidlg* d) {
      auto* list = In<QListWidget>(d, "list6Kontakty");
      row = list->currentRow();
      saveEnabled = In<QPushButton>(d, "btnUlozit")->isEnabled();
      status = In<QLabel>(d, "label6StatusText")->text().toStdString();
      EXPECT_EQ(d->focusWidget(), list);
      d->close();
    });
    Menu("mnuAdresarKontaktu")->trigger();
    EXPECT_EQ(row, c.row);
    EXPECT_TRUE(saveEnabled);
    EXPECT_EQ(status, "Počet kontaktů ve Vašem adresáři: 2");
    // After opening, the window's remembered item is the contact shown in the selected row.
    EXPECT_EQ(w->AddressBookSelection().item,
              kontext->kontakty->poradi[static_cast<size_t>(c.row)]);
  }
}

// The row pressed last is where the address book opens again; the window keeps it, not the
// contacts store.
TEST_F(AddressBookTest, TheAddressBookOpenedAgainFindsTheRowPressedLast) {
  ASSERT_NO_FATAL_FAILURE(
      Spust({{"Alena", "601222333", 2}, {"Bohumil", "730111222", 3}, {"Cyril", "777000111", 5}}));
  struct Opening {
    int pressed;  // the row pressed before closing, -1 none
    int shown;    // the row current when it opens
  } openings[] = {{2, 0}, {-1, 2}, {1, 2}, {-1, 1}};
  for (const Opening& o : openings) {
    SCOPED_TRACE(o.shown);
    int row = -2;
    WhenDialog("AdresarKontaktu", [&](TfrmUnidlg* d) {
      auto* list = In<QListWidget>(d, "list6Kontakty");
      row = list->currentRow();
      if (o.pressed >= 0)
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(30, o.pressed * 48 + 20));
      d->close();
    });
    Menu("mnuAdresarKontaktu")->trigger();
    EXPECT_EQ(row, o.shown);
  }
  // The selection kept by the window ends on row 1, which is the last row pressed.
  EXPECT_EQ(w->AddressBookSelection().row, 1);
  EXPECT_EQ(w->AddressBookSelection().item, kontext->kontakty->poradi[1]);
}

TEST_F(AddressBookTest, TheAddressBookSetsTheRecipient) {
  ASSERT_NO_FATAL_FAILURE(Spust({{"Alena", "601222333", 0}, {"Bohumil", "730111222", 6}}));
  // A sidebar row is selected first, so the check below shows that choosing in the address book
  // clears it.
  Stiskni(0);  // the sidebar's selection goes once the address book chooses
  const int bohumil = Radek("Bohumil");
  struct Way {
    const char* name;
    std::function<void(TfrmUnidlg*, QListWidget*)> act;
  } ways[] = {
      {"Save button", [](TfrmUnidlg* d, QListWidget*) { Uloz(d); }},
      {"Enter", [](TfrmUnidlg*, QListWidget* l) { QTest::keyClick(l, Qt::Key_Return); }},
      {"double click",
       [bohumil](TfrmUnidlg*, QListWidget* l) {
         QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, QPoint(30, bohumil * 48 + 20));
       }},
      {"menu",
       [](TfrmUnidlg* d, QListWidget*) {
         // Called only for its check that the page has its menu bar.
         In<QMenuBar>(d, "JvMainMenu1");
         In<QAction>(d, "mnuNastavitJakoPrijemce")->trigger();
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // The recipient is cleared before each way, so the number seen afterwards comes from that way.
    Child<QComboBox>("combo0Prijemce")->setEditText(QString());
    bool closed = false;
    WhenDialog("AdresarKontaktu", [&](TfrmUnidlg* d) {
      auto* list = In<QListWidget>(d, "list6Kontakty");
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(30, bohumil * 48 + 20));
      way.act(d, list);
      // Sampled right after the action, while the callback is still running.
      closed = !d->isVisible();
    });
    Child<QPushButton>("btnOtevritAdresar")->click();
    EXPECT_TRUE(closed);
    EXPECT_EQ(Prijemce(), "730111222");
    EXPECT_EQ(Brana(), 6);
    EXPECT_EQ(Child<QListView>("listKontakty")->currentIndex().row(), -1);
  }
}

TEST_F(AddressBookTest, EnterOnAnEmptyAddressBookClosesItAndSetsNobody) {
  ASSERT_NO_FATAL_FAILURE(Spust({}));
  Child<QComboBox>("combo0Prijemce")->setEditText(QStringLiteral("601222333"));
  bool closed = false, saveEnabled = true;
  WhenDialog("AdresarKontaktu", [&](TfrmUnidlg* d) {
    // Save is disabled when there are no contacts.
    saveEnabled = In<QPushButton>(d, "btnUlozit")->isEnabled();
    // Enter on an empty list closes the page, keeps the typed recipient and shows no message.
    QTest::keyClick(In<QListWidget>(d, "list6Kontakty"), Qt::Key_Return);
    closed = !d->isVisible();
  });
  Menu("mnuAdresarKontaktu")->trigger();
  EXPECT_FALSE(saveEnabled);
  EXPECT_TRUE(closed);
  EXPECT_EQ(Prijemce(), "601222333");
  EXPECT_TRUE(Zpravy().empty());
}

TEST_F(AddressBookTest, TheAddressBookAddsEditsAndDeletes) {
  ASSERT_NO_FATAL_FAILURE(Spust({{"Alena", "601222333", 2}}));
  std::vector<std::string> statuses;
  WhenDialog("AdresarKontaktu", [&](TfrmUnidlg* d) {
    auto* status = In<QLabel>(d, "label6StatusText");
    auto* list = In<QListWidget>(d, "list6Kontakty");
    statuses.push_back(status->text().toStdString());
    // A new contact through a nested dialog.
    WhenDialog("NovyKontakt", [&](TfrmUnidlg* n) {
      // The editor opened from the address book reports nesting level 1.
      EXPECT_EQ(n->Level(), 1);
      Pis(In<QLineEdit>(n, "edit7CeleJmeno"), QStringLiteral("Zdeněk"));
      Pis(In<QLineEdit>(n, "edit7MobilniTelefon"), QStringLiteral("730111222"));
      Uloz(n);
    });
    QTest::mouseClick(In<QPushButton>(d, "btn6NovyKontakt"), Qt::LeftButton);
    statuses.push_back(status->text().toStdString());
    EXPECT_EQ(list->count(), 2);
    // Delete both through the list's key, answering Yes.
    for (int i = 0; i < 2; ++i) {
      TNMessageBox::PushAnswer(TNMsgResult::Yes);
      // Each pass presses the top row (y = 20) and deletes it with a queued Yes. Two passes empty
      // the list.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(30, 20));
      QTest::keyClick(list, Qt::Key_Delete);
      statuses.push_back(status->text().toStdString());
    }
    // With nothing left, edit and save are disabled.
    EXPECT_FALSE(In<QPushButton>(d, "btn6UpravitKontakt")->isEnabled());
    EXPECT_FALSE(In<QPushButton>(d, "btnUlozit")->isEnabled());
    d->close();
  });
  Menu("mnuAdresarKontaktu")->trigger();
  // One status per step: on opening, after the add and after each delete.
  EXPECT_EQ(statuses,
            (std::vector<std::string>{
                "Počet kontaktů ve Vašem adresáři: 1", "Počet kontaktů ve Vašem adresáři: 2",
                "Počet kontaktů ve Vašem adresáři: 1", "Počet kontaktů ve Vašem adresáři: 0"}));
  EXPECT_TRUE(Ulozene().empty());
  EXPECT_TRUE(Jmena().empty());
  EXPECT_EQ(Child<QLabel>("labelKontakty")->text().toStdString(), "Kontakty (0)");
}

TEST_F(AddressBookTest, TheAddressBookMenuAndPopUpFollowTheSelection) {
  ASSERT_NO_FATAL_FAILURE(Spust({{"Alena", "601222333", 2}}));
  std::vector<bool> enabled;
  WhenDialog("AdresarKontaktu", [&](TfrmUnidlg* d) {
    auto* list = In<QListWidget>(d, "list6Kontakty");
    auto* bar = In<QMenuBar>(d, "JvMainMenu1");
    std::vector<std::string> menus;
    for (QAction* a : bar->actions()) menus.push_back(a->text().toStdString());
    EXPECT_EQ(menus, (std::vector<std::string>{"Soubor", "Kontakty", "Nápověda"}));
    // Records three flags per call: the edit menu item, the delete button and the save button.
    auto state = [&] {
      enabled.push_back(In<QAction>(d, "mnuUpravitKontakt")->isEnabled());
      enabled.push_back(In<QPushButton>(d, "btn6VymazatKontakt")->isEnabled());
      enabled.push_back(In<QPushButton>(d, "btnUlozit")->isEnabled());
    };
    state();
    // A right press below the names: nothing selected, the pop-up opens.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(30, 48 * 3 + 10));
    auto* popup = In<QMenu>(d, "popupAdresar");
    EXPECT_TRUE(WaitFor([&] { return popup->isVisible(); }, 2000));
    state();
    popup->close();
    d->close();
  });
  Menu("mnuAdresarKontaktu")->trigger();
  // The first three flags come from opening, when the first row is current, and the last three
  // from after the press below the names.
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, false, false, false}));
}

// --- birthday and group pages -------------------------------------------------------------

TEST_F(AddressBookTest, TheBirthdayPageNeedsAContactAndWritesToIt) {
  ASSERT_NO_FATAL_FAILURE(Spust({{"Alena", "601222333", 0}}));
  TNMessageBox::PushAnswer(TNMsgResult::Ok);
  // With these arguments the page cannot initialise, and it reports that with the message checked
  // below.
  w->UniDialog("Narozeniny", 0, 3);
  auto shown = Zpravy();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Chyba při inicializaci dialogového okna!");

  std::string name, fixed, date;
  bool focused = false;
  WhenDialog("Narozeniny", [&](TfrmUnidlg* d) {
    name = In<QLabel>(d, "label10CeleJmeno")->text().toStdString();
    fixed = In<QLabel>(d, "label10MaNarozeniny")->text().toStdString();
    date = In<QLabel>(d, "label10Datum")->text().toStdString();
    // The send button has focus when the page opens.
    focused = d->focusWidget() == In<QPushButton>(d, "btn10PoslatSMS");
    EXPECT_FALSE(In<QLabel>(d, "img10Balonky")->pixmap().isNull());
    // Sending makes Alena's number the recipient. Her stored gateway is 0, so the 2 checked below
    // comes from her number.
    QTest::mouseClick(In<QPushButton>(d, "btn10PoslatSMS"), Qt::LeftButton);
  });
  w->UniDialog("Narozeniny", 0, 0);
  EXPECT_EQ(name, "Alena");
  EXPECT_EQ(fixed, "má dnes narozeniny!");
  // The date is today's in d.M.yyyy form, so a single-digit day or month has no leading zero.
  EXPECT_EQ(date,
            "Dnes je " + QDate::currentDate().toString(QStringLiteral("d.M.yyyy")).toStdString());
  EXPECT_TRUE(focused);
  EXPECT_EQ(Prijemce(), "601222333");
  EXPECT_EQ(Brana(), 2);

  // Its edit button opens the contact and shows the new name afterwards.
  std::string after;
  WhenDialog("Narozeniny", [&](TfrmUnidlg* d) {
    WhenDialog("NovyKontakt", [&](TfrmUnidlg* n) {
      QLineEdit* e = In<QLineEdit>(n, "edit7CeleJmeno");
      e->selectAll();
      Pis(e, QStringLiteral("Alena Malá"));
      Uloz(n);
    });
    // The edit button opens the editor on Alena. After saving, the page's name label shows the new
    // name, and the file holds it.
    QTest::mouseClick(In<QPushButton>(d, "btn10UpravitKontakt"), Qt::LeftButton);
    after = In<QLabel>(d, "label10CeleJmeno")->text().toStdString();
    d->close();
  });
  w->UniDialog("Narozeniny", 0, 0);
  EXPECT_EQ(after, "Alena Malá");
  EXPECT_EQ(Ulozene().count("Alena Malá"), 1u);
}

TEST_F(AddressBookTest, SaveOnTheGroupPageClosesItAndLeavesTheContactsAlone) {
  ASSERT_NO_FATAL_FAILURE(Spust({{"Alena", "601222333", 0}}));
  // Reads the contacts file's bytes first, so it can be compared unchanged after the group page
  // saves.
  const std::string before = kurk3test::ReadFileBytes(CestaKontaktu());
  int groups = -1;
  bool saved = false;
  WhenDialog("Groups", [&](TfrmUnidlg* d) {
    groups = In<QListWidget>(d, "list8Groups")->count();
    Pis(In<QLineEdit>(d, "edit8New"), QStringLiteral("Rodina"));
    QTest::mouseClick(In<QPushButton>(d, "btn8New"), Qt::LeftButton);
    // Adding a group shows it in the list and enables the delete button.
    EXPECT_EQ(In<QListWidget>(d, "list8Groups")->count(), 1);
    EXPECT_TRUE(In<QPushButton>(d, "btn8Delete")->isEnabled());
    // Saving closes the page. The contacts file stays byte for byte the same, and no message
    // appears.
    Uloz(d);
    saved = !d->isVisible();
  });
  w->UniDialog("Groups");
  EXPECT_EQ(groups, 0);
  EXPECT_TRUE(saved);
  EXPECT_EQ(kurk3test::ReadFileBytes(CestaKontaktu()), before);
  EXPECT_TRUE(Zpravy().empty());
}

// --- screenshots for the documentation ----------------------------------------------------

TEST_F(AddressBookTest, Screenshots) {
  const char* dir = std::getenv("KURK3_SCREENSHOTS");
  // Without `KURK3_SCREENSHOTS` set, the test is skipped rather than failed.
  if (!dir) GTEST_SKIP() << "KURK3_SCREENSHOTS names no folder";
  ASSERT_NO_FATAL_FAILURE(Spust({{"Jana Nováková", "601222333", 2},
                                 {"Karel Veselý", "730111222", 3},
                                 {"Petra Svobodová", "777123456", 5},
                                 {"Tomáš Dvořák", "608555444", 1}}));
  const std::string folder = std::string(dir) + "/";
  bool a = false, b = false;
  WhenDialog("AdresarKontaktu", [&](TfrmUnidlg* d) {
    auto* list = In<QListWidget>(d, "list6Kontakty");
    // Selects the second row, y = 48+20 = 68, before the picture is taken.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(30, 48 + 20));
    // Waits 50 ms so the selection is painted before the grab.
    QTest::qWait(50);
    a = d->grab().save(QString::fromStdString(folder + "address-book.png"));
    WhenDialog("NovyKontakt", [&](TfrmUnidlg* n) {
      QTest::qWait(50);
      b = n->grab().save(QString::fromStdString(folder + "contact-editor.png"));
      n->close();
    });
    // The edit button opens the editor on the selected contact. Its callback saves the second
    // picture and closes it, and then the address book is closed as well.
    QTest::mouseClick(In<QPushButton>(d, "btn6UpravitKontakt"), Qt::LeftButton);
    d->close();
  });
  Menu("mnuAdresarKontaktu")->trigger();
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
}

}  // namespace
}  // namespace kurk3uitest
