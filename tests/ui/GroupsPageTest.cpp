// SPDX-License-Identifier: GPL-3.0-or-later
// Contact groups in the window: the page "Groups" driven by keys and the mouse, the sidebar's
// group box, the contact editor's list of groups and a deleted contact leaving its groups.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "core/TNText.h"
#include "stores/TNKontakty.h"
#include "stores/TNSkupiny.h"
#include "tabledb/TNDatabase.h"
#include "ui/dialog/TfrmUnidlg.h"

namespace kurk3uitest {
namespace {

// Drives contact groups through the real main window. The fixture writes contacts, and groups when
// given, into the profile's contacts folder before start-up. It removes contacts.dat and
// groups.xml both at set-up and at tear-down. Steps run inside the Groups page or the contact
// editor once it is the modal window. Answers to message boxes are queued beforehand with
// PushAnswer, and the History of shown boxes is checked afterwards. The saved groups file is
// compared byte for byte, and the sidebar's list is read back through its model.
void Slozky(TNDirs& dirs) {
  dirs.company = "Quenlor";
  dirs.product = "KURK3";
  dirs.profile = "Admin";
}

// Joins the file name straight onto ToContactsFolder's result, the same folder Spust's stores
// write into.
std::string Cesta(const char* soubor) {
  TNDirs dirs;
  Slozky(dirs);
  return dirs.ToContactsFolder() + soubor;
}

// Sends each character as its own key event with Qt::Key_unknown and the character as text, so a
// handler that reacts per keystroke runs once per letter; the rename checks rely on this.
void Pis(QWidget* w, const QString& text) {
  for (const QChar ch : text)
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Item texts of a QListWidget in row order.
std::vector<std::string> Polozky(QListWidget* list) {
  std::vector<std::string> r;
  for (int i = 0; i < list->count(); ++i) r.push_back(list->item(i)->text().toStdString());
  return r;
}

// Display text of column 0 of each row of the view's model, so a filtered sidebar yields only the
// rows it shows.
std::vector<std::string> Polozky(QListView* list) {
  std::vector<std::string> r;
  for (int i = 0; i < list->model()->rowCount(); ++i)
    r.push_back(list->model()->index(i, 0).data().toString().toStdString());
  return r;
}

class GroupsPageTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Clearing the files before and after each test keeps one test's contacts and groups from
    // reaching the next.
    Vycisti();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    Vycisti();
  }
  static void Vycisti() {
    std::remove(Cesta("contacts.dat").c_str());
    std::remove(Cesta("groups.xml").c_str());
  }
  // Contacts numbered 0, 1, 2 ... in this order; groups with their members' numbers.
  void Spust(const std::vector<const char*>& jmena,
             const std::vector<std::pair<const char*, std::vector<int32_t>>>& skupiny = {}) {
    ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
      // Settings go into the file Prepare writes before the window starts; the 4 is stored with
      // the kSetupInt8 type tag.
      s.SetInt("PoziceSidebaru", 4, kSetupInt8);
      s.SetBool("ZobrazitMoznostiKontaktu", true);
    }));
    TNKontakty k;
    // Pridej's return value indexes the new contact at once; every contact gets the same mobile,
    // which the Groups page shows after the name.
    for (const char* j : jmena) k[k.Pridej(TNText::FromUtf8(j))].mobil = "601222333";
    TNDirs dirs;
    Slozky(dirs);
    ASSERT_TRUE(k.Uloz(dirs));
    // Groups are written only when asked for; without them no groups.xml exists at Start, since
    // Vycisti removed it.
    if (!skupiny.empty()) {
      TNDatabase db;
      TNSkupiny g(db);
      for (const auto& [jmeno, clenove] : skupiny) {
        g.Pridej(TNText::FromUtf8(jmeno));
        // Members are added by contact number under the group's name, so the name must match the
        // one just given to Pridej.
        for (int32_t c : clenove) g.PridejClena(c, TNText::FromUtf8(jmeno));
      }
      ASSERT_TRUE(g.Uloz(dirs));
    }
    ASSERT_NO_FATAL_FAILURE(Start());
  }
  template <typename T>
  static T* In(QWidget* d, const char* name) {
    return Ctl<T>(d, name);
  }
  static void Klik(QWidget* d, const char* tlacitko) {
    QTest::mouseClick(In<QPushButton>(d, tlacitko), Qt::LeftButton);
  }
  // Clicks the centre of the row's rectangle inside the viewport, so selection goes through the
  // mouse handling rather than through setCurrentRow.
  static void KlikNaRadek(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
  }
  std::vector<TNMessageBox::Shown> Zpravy() { return TNMessageBox::History(); }
  // Contact names as the sidebar's model currently lists them, after any group filter.
  std::vector<std::string> Sidebar() { return Polozky(Child<QListView>("listKontakty")); }
};

TEST_F(GroupsPageTest, ThePageAddsMovesRenamesDeletesAndKeepsMembers) {
  ASSERT_NO_FATAL_FAILURE(Spust({"Jana", "Karel", "Petra"}));
  QAction* menu = Menu("mnuSkupiny");
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(menu->isEnabled());
  EXPECT_EQ(menu->text().toStdString(), "Upravit skupiny kontaktů...");

  bool zavreno = false;
  WhenDialog("Groups", [&](TfrmUnidlg* d) {
    auto* skupiny = In<QListWidget>(d, "list8Groups");
    auto* nova = In<QLineEdit>(d, "edit8New");
    auto* jmeno = In<QLineEdit>(d, "edit8Name");
    auto* poznamka = In<QLineEdit>(d, "edit8Note");
    auto* kontakty = In<QListWidget>(d, "list8Kontakty");
    EXPECT_EQ(skupiny->count(), 0);
    EXPECT_FALSE(In<QPushButton>(d, "btn8Delete")->isEnabled());
    EXPECT_FALSE(jmeno->isEnabled());
    EXPECT_EQ(In<QPushButton>(d, "btn8New")->text().toStdString(), "Přidat novou skupinu");

    // An empty name, then a new group, then the same name again.
    TNMessageBox::PushAnswer(TNMsgResult::Ok);
    // The queued Ok answers the box for the empty name; no group is added.
    Klik(d, "btn8New");
    Pis(nova, QStringLiteral("Rodina"));
    Klik(d, "btn8New");
    EXPECT_EQ(Polozky(skupiny), (std::vector<std::string>{"Rodina"}));
    EXPECT_EQ(skupiny->currentRow(), 0);
    EXPECT_EQ(jmeno->text().toStdString(), "Rodina");
    EXPECT_TRUE(nova->text().isEmpty());
    EXPECT_TRUE(jmeno->hasFocus());
    // The second "Rodina" is refused with a box, which this Ok answers.
    TNMessageBox::PushAnswer(TNMsgResult::Ok);
    Pis(nova, QStringLiteral("Rodina"));
    Klik(d, "btn8New");
    // The refused name stays in the field, so it is cleared before the next name is typed.
    nova->clear();
    // Enter in the field adds as the button does.
    Pis(nova, QStringLiteral("Škola"));
    QTest::keyClick(nova, Qt::Key_Return);
    EXPECT_EQ(Polozky(skupiny), (std::vector<std::string>{"Rodina", "Škola"}));
    EXPECT_EQ(skupiny->currentRow(), 1);
    // With the new group last, Up is enabled and Down is not.
    EXPECT_TRUE(In<QPushButton>(d, "btn8Up")->isEnabled());
    EXPECT_FALSE(In<QPushButton>(d, "btn8Down")->isEnabled());

    // Members: ticked with the space bar.
    ASSERT_EQ(Polozky(kontakty), (std::vector<std::string>{"Jana (601222333)", "Karel (601222333)",
                                                           "Petra (601222333)"}));
    kontakty->setFocus();
    kontakty->setCurrentRow(0);
    QTest::keyClick(kontakty, Qt::Key_Space);
    // Two Downs pass over Karel, so only Jana and Petra are ticked.
    QTest::keyClick(kontakty, Qt::Key_Down);
    QTest::keyClick(kontakty, Qt::Key_Down);
    QTest::keyClick(kontakty, Qt::Key_Space);
    EXPECT_EQ(kontakty->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(kontakty->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(kontakty->item(2)->checkState(), Qt::Checked);

    // Up: "Škola" first, still selected, its note typed.
    Klik(d, "btn8Up");
    EXPECT_EQ(Polozky(skupiny), (std::vector<std::string>{"Škola", "Rodina"}));
    EXPECT_EQ(skupiny->currentRow(), 0);
    EXPECT_FALSE(In<QPushButton>(d, "btn8Up")->isEnabled());
    EXPECT_EQ(kontakty->item(2)->checkState(), Qt::Checked);  // the members went along
    poznamka->setFocus();
    // The note goes to the selected group, Škola, which is the first row of the saved file.
    Pis(poznamka, QStringLiteral("třída 5.B"));

    // "Rodina" by the mouse: its members are its own; renamed in place.
    KlikNaRadek(skupiny, 1);
    EXPECT_EQ(jmeno->text().toStdString(), "Rodina");
    // Switching to Rodina reloads both the note field and the check marks, since Rodina has no
    // note and no members yet.
    EXPECT_TRUE(poznamka->text().isEmpty());
    EXPECT_EQ(kontakty->item(0)->checkState(), Qt::Unchecked);
    kontakty->setFocus();
    kontakty->setCurrentRow(1);
    // Space on row 1 makes Karel Rodina's only member.
    QTest::keyClick(kontakty, Qt::Key_Space);
    jmeno->setFocus();
    QTest::keyClick(jmeno, Qt::Key_End);
    Pis(jmeno, QStringLiteral(" a přátelé"));
    // The list row follows the name as it is typed, without leaving the field.
    EXPECT_EQ(skupiny->item(1)->text().toStdString(), "Rodina a přátelé");

    // A name taken by the other group, then an empty one: neither is taken over, both are told
    // when leaving the field, which gets the focus back. Typed letter by letter, the group keeps
    // the last name that was free ("Škol").
    TNMessageBox::ClearHistory();
    TNMessageBox::PushAnswer(TNMsgResult::Ok);
    jmeno->selectAll();
    Pis(jmeno, QStringLiteral("Škola"));
    QTest::keyClick(jmeno, Qt::Key_Tab);
    EXPECT_TRUE(jmeno->hasFocus());
    TNMessageBox::PushAnswer(TNMsgResult::Ok);
    jmeno->selectAll();
    // Delete on the selected text empties the field, the second refused case.
    QTest::keyClick(jmeno, Qt::Key_Delete);
    QTest::keyClick(jmeno, Qt::Key_Tab);
    EXPECT_TRUE(jmeno->hasFocus());
    EXPECT_EQ(skupiny->item(1)->text().toStdString(), "Škol");
    EXPECT_EQ(skupiny->item(0)->text().toStdString(), "Škola");
    const auto shown = Zpravy();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Takto pojmenovaná skupina již existuje!");
    EXPECT_EQ(shown[0].caption, "Skupina existuje");
    EXPECT_EQ(shown[0].icon, TNMsgIcon::Error);
    EXPECT_EQ(shown[1].text, "Skupina musí být pojmenována!");
    EXPECT_EQ(shown[1].caption, "Chyba");
    // Typing the full name again gives the group back its name before saving.
    Pis(jmeno, QStringLiteral("Rodina a přátelé"));

    // A third group deleted after a "No" and then a "Yes".
    Pis(nova, QStringLiteral("Pryč"));
    // The new group becomes the current row, which is the one Delete acts on.
    Klik(d, "btn8New");
    TNMessageBox::ClearHistory();
    TNMessageBox::PushAnswer(TNMsgResult::No);
    Klik(d, "btn8Delete");
    // After No, all three groups remain.
    EXPECT_EQ(skupiny->count(), 3);
    TNMessageBox::PushAnswer(TNMsgResult::Yes);
    Klik(d, "btn8Delete");
    EXPECT_EQ(Polozky(skupiny), (std::vector<std::string>{"Škola", "Rodina a přátelé"}));
    // Deleting the last row leaves the new last row, 1, selected.
    EXPECT_EQ(skupiny->currentRow(), 1);
    ASSERT_EQ(Zpravy().size(), 2u);
    EXPECT_EQ(Zpravy()[0].text,
              "Opravdu si přejete vymazat skupinu Pryč?\nKontakty ze skupiny zůstanou v adresáři.");
    EXPECT_EQ(Zpravy()[0].buttons, TNMsgButtons::YesNo);

    QTest::mouseClick(In<QPushButton>(d, "btnUlozit"), Qt::LeftButton);
    // Set inside the steps and checked after trigger returns: saving must hide the dialog.
    zavreno = !d->isVisible();
  });
  // The page runs modally inside trigger, so the steps above have finished when it returns.
  menu->trigger();
  EXPECT_TRUE(zavreno);

  // The groups in list order with their notes, then one member row per membership, grouped by
  // group and ordered by contact number within each, 0 and 2 for the first group and 1 for the
  // second; being compared byte for byte, both the order and the text encoding count.
  const std::string expected =
      "<groups version=\"1\">\n"
      "<table name=\"ConGroups\" rows=\"2\">\n<col>\n"
      "<item name=\"Name\" type=\"50\">Name</item>\n"
      "<item name=\"Note\" type=\"50\">Note</item>\n</col>\n"
      "<row><item>\x8Akola</item><item>t\xF8\xED\x64\x61 5.B</item></row>\n"
      "<row><item>Rodina a p\xF8\xE1tel\xE9</item><item></item></row>\n"
      "</table>\n"
      "<table name=\"ConGroupMembers\" rows=\"3\">\n<col>\n"
      "<item name=\"ContactID\" type=\"50\">ContactID</item>\n"
      "<item name=\"Name\" type=\"50\">Name</item>\n</col>\n"
      "<row><item>0</item><item>\x8Akola</item></row>\n"
      "<row><item>2</item><item>\x8Akola</item></row>\n"
      "<row><item>1</item><item>Rodina a p\xF8\xE1tel\xE9</item></row>\n"
      "</table>\n"
      "</groups>\n";
  EXPECT_EQ(kurk3test::ReadFileBytes(Cesta("groups.xml")), expected);

  // The sidebar's box lists the groups and narrows the list to one.
  auto* box = Child<QComboBox>("combo0Groups");
  // The all-groups entry comes first, then the groups in saved order.
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(0).toStdString(), "Všechny skupiny");
  EXPECT_EQ(box->itemText(1).toStdString(), "Škola");
  EXPECT_EQ(Sidebar(), (std::vector<std::string>{"Jana", "Karel", "Petra"}));
  box->setFocus();
  // Down picks Škola, whose members are Jana and Petra; the label counts only the narrowed rows.
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(Sidebar(), (std::vector<std::string>{"Jana", "Petra"}));
  EXPECT_EQ(Child<QLabel>("labelKontakty")->text().toStdString(), "Kontakty (2)");
  // A click on a narrowed row chooses that contact.
  auto* list = Child<QListView>("listKontakty");
  // The point lies in the second row of the narrowed list, Petra; SidebarSelection reports contact
  // 2, not row 1, so selection maps rows back to contact numbers.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 18 + 9));
  EXPECT_EQ(w->SidebarSelection().item, 2);
  // The next group has Karel as its only member.
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(Sidebar(), (std::vector<std::string>{"Karel"}));
  // Home goes back to the all-groups entry, which lists everyone again.
  QTest::keyClick(box, Qt::Key_Home);
  EXPECT_EQ(Sidebar(), (std::vector<std::string>{"Jana", "Karel", "Petra"}));
}

TEST_F(GroupsPageTest, TheEditorShowsAContactsGroupsAndADeletedContactLeavesThem) {
  ASSERT_NO_FATAL_FAILURE(
      Spust({"Jana", "Karel"}, {{"Rodina", {0, 1}}, {"Škola", {1}}, {"Práce", {}}}));
  std::string jany, karla;
  WhenDialog("NovyKontakt", [&](TfrmUnidlg* d) {
    jany = In<QLabel>(d, "label7SeznamSkupin")->text().toStdString();
    d->close();
  });
  // The last argument picks the contact; each WhenDialog is registered before the call that opens
  // its page.
  w->UniDialog("NovyKontakt", 0, 0);
  WhenDialog("NovyKontakt", [&](TfrmUnidlg* d) {
    karla = In<QLabel>(d, "label7SeznamSkupin")->text().toStdString();
    d->close();
  });
  w->UniDialog("NovyKontakt", 0, 1);
  EXPECT_EQ(jany, "Rodina");
  // A contact's groups are joined with ", " in the groups' order; Práce appears for nobody.
  EXPECT_EQ(karla, "Rodina, Škola");

  // Karel deleted from the sidebar: the groups stay, without him.
  TNMessageBox::PushAnswer(TNMsgResult::Yes);
  auto* list = Child<QListView>("listKontakty");
  // The same point as above picks the second row, Karel, before the delete button is clicked.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 18 + 9));
  QTest::mouseClick(Child<QPushButton>("btnVymazatKontakt"), Qt::LeftButton);
  EXPECT_EQ(Sidebar(), (std::vector<std::string>{"Jana"}));
  TNDatabase db;
  TNSkupiny g(db);
  // The file is read into a fresh store: all three groups remain, and Karel, number 1, is gone
  // from both groups he was in.
  ASSERT_TRUE(g.NactiSoubor(Cesta("groups.xml")));
  EXPECT_EQ(g.Pocet(), 3);
  EXPECT_EQ(g.Clenove(TNText::FromUtf8("Rodina")), (std::vector<int32_t>{0}));
  EXPECT_TRUE(g.Clenove(TNText::FromUtf8("Škola")).empty());
  // The file on disk equals what the loaded store writes out again.
  EXPECT_EQ(kurk3test::ReadFileBytes(Cesta("groups.xml")), g.Text());
}

TEST_F(GroupsPageTest, Screenshot) {
  const char* dir = std::getenv("KURK3_SCREENSHOTS");
  // Unlike DialogPageTest::Snimek, an empty value does not skip the test.
  if (!dir) GTEST_SKIP() << "KURK3_SCREENSHOTS names no folder";
  ASSERT_NO_FATAL_FAILURE(Spust({"Jana Nováková", "Karel Veselý", "Petra Svobodová"},
                                {{"Rodina", {0, 2}}, {"Škola", {1}}}));
  bool saved = false;
  WhenDialog("Groups", [&](TfrmUnidlg* d) {
    // The short wait lets pending layout and paint events run before grab.
    QTest::qWait(50);
    saved = d->grab().save(QString::fromStdString(std::string(dir) + "/groups.png"));
    d->close();
  });
  Menu("mnuSkupiny")->trigger();
  EXPECT_TRUE(saved);
}

}  // namespace
}  // namespace kurk3uitest
