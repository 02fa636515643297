// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology reads from the window: every control of the main window has a
// name, and the owner-drawn lists give each row the text it draws.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "core/TNDirs.h"
#include "core/TNText.h"
#include "stores/TNKontakty.h"

namespace kurk3uitest {
namespace {

QString Name(QObject* o) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
  return a ? a->text(QAccessible::Name) : QString();
}

// The names a screen reader reads for each row of a list.
std::vector<std::string> RowNames(QAbstractItemView* list) {
  std::vector<std::string> rows;
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
  QAccessibleTableInterface* table = a ? a->tableInterface() : nullptr;
  if (!table) return rows;
  for (int r = 0; r < table->rowCount(); ++r)
    if (QAccessibleInterface* cell = table->cellAt(r, 0))
      rows.push_back(cell->text(QAccessible::Name).toStdString());
  return rows;
}

void TwoContacts() {
  TNKontakty k;
  const int32_t a = k.Pridej(TNText::FromUtf8("Petr Svoboda"));
  k[a].mobil = TNText::FromUtf8("777123456");
  const int32_t b = k.Pridej(TNText::FromUtf8("Jana Nováková"));
  k[b].mobil = TNText::FromUtf8("601234567");
  TNDirs dirs;
  dirs.company = "Quenlor";
  dirs.product = "KURK3";
  dirs.profile = "Admin";
  ASSERT_TRUE(k.Uloz(dirs));
}

using AccessibilityTest = MainWindowTest;

TEST_F(AccessibilityTest, EveryControlOfTheWindowHasAName) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(TwoContacts());
  ASSERT_NO_FATAL_FAILURE(Start());
  std::vector<std::string> nameless;
  auto check = [&](QWidget* c) {
    if (!c->isVisibleTo(w.get()) || !c->isEnabled() || c->focusPolicy() == Qt::NoFocus) return;
    if (Name(c).trimmed().isEmpty())
      nameless.push_back(c->objectName().toStdString() + " (" + c->metaObject()->className() + ")");
  };
  for (auto* c : w->findChildren<QAbstractButton*>()) check(c);
  for (auto* c : w->findChildren<QLineEdit*>())
    if (!qobject_cast<QComboBox*>(c->parent())) check(c);
  for (auto* c : w->findChildren<QComboBox*>()) check(c);
  for (auto* c : w->findChildren<QPlainTextEdit*>()) check(c);
  for (auto* c : w->findChildren<QTextEdit*>()) check(c);
  for (auto* c : w->findChildren<QAbstractItemView*>()) check(c);
  EXPECT_EQ(nameless, std::vector<std::string>{});
  // The buttons by what they do: a caption is read as it is, an icon or a cross by its task.
  struct Case {
    const char* name;
    const char* spoken;
  } cases[] = {
      {"btnArchiv", "Archív odeslaných SMS"}, {"btnAdresarKontaktu2", "Adresář kontaktů"},
      {"btnMessage", "Psát zprávu"},          {"btnMail", "Archív odeslaných SMS"},
      {"btnContacts", "Adresář kontaktů"},    {"btnHome", "Domů"},
      {"btnInfoZavrit", "Zavřít informaci"},  {"btn0OdeslanoZavrit", "Zavřít"},
      {"listKontakty", "Kontakty"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Name(Child<QWidget>(c.name)).toStdString(), c.spoken) << c.name;
  // The sidebar's rows read as the names they draw, in the order shown.
  EXPECT_EQ(RowNames(Child<QListView>("listKontakty")),
            (std::vector<std::string>{"Jana Nováková", "Petr Svoboda"}));
  Stop();
}

TEST_F(AccessibilityTest, AddressBookRowsReadAsTheirNameNumberAndGateway) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(TwoContacts());
  ASSERT_NO_FATAL_FAILURE(Start());
  bool seen = false;
  WhenDialog("AdresarKontaktu", [&](TfrmUnidlg* d) {
    seen = true;
    auto* list = Ctl<QListWidget>(d, "list6Kontakty");
    EXPECT_EQ(Name(list).toStdString(), "Kontakty");
    const std::vector<std::string> rows = RowNames(list);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rfind("Jana Nováková, ", 0), 0u) << rows[0];
    EXPECT_NE(rows[0].find("601234567"), std::string::npos) << rows[0];
    EXPECT_EQ(rows[1].rfind("Petr Svoboda, ", 0), 0u) << rows[1];
    EXPECT_NE(rows[1].find("777123456"), std::string::npos) << rows[1];
    d->close();
  });
  Menu("mnuAdresarKontaktu")->trigger();
  EXPECT_TRUE(seen);
  Stop();
}

}  // namespace
}  // namespace kurk3uitest
