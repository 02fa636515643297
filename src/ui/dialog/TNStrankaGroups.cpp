// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog/TNStrankaGroups.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QListWidgetItem>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

#include "core/TNText.h"
#include "online/TNKontext.h"
#include "stores/TNKontakty.h"
#include "stores/TNSkupiny.h"
#include "ui/TNQtText.h"
#include "ui/main/TNMessageBox.h"
#include "ui_TNStrankaGroups.h"

namespace {

using kurk3ui::Q;
using kurk3ui::T;

// The name limit applies to both the rename field and the new-group field; the note field has its
// own limit.
constexpr int kMaxJmeno = 255;
constexpr int kMaxPoznamka = 1000;

}  // namespace

TNStrankaGroups::TNStrankaGroups(TfrmUnidlg& dialog)
    : TNStranka(dialog), m_ui(std::make_unique<Ui::TNStrankaGroups>()) {
  m_ui->setupUi(this);
  m_ui->edit8Name->setMaxLength(kMaxJmeno);
  m_ui->edit8New->setMaxLength(kMaxJmeno);
  m_ui->edit8Note->setMaxLength(kMaxPoznamka);
  // The filter on the name field watches for FocusOut, which runs edit8NameExit.
  m_ui->edit8Name->installEventFilter(this);
  connect(m_ui->list8Groups, &QListWidget::currentRowChanged, this, [this] { list8GroupsClick(); });
  connect(m_ui->edit8Name, &QLineEdit::textChanged, this, [this] { edit8NameChange(); });
  connect(m_ui->edit8Note, &QLineEdit::textChanged, this, [this] { edit8NoteChange(); });
  connect(m_ui->btn8New, &QPushButton::clicked, this, [this] { btn8NewClick(); });
  // The filter on the new-group field turns Return or Enter into btn8NewClick.
  m_ui->edit8New->installEventFilter(this);
  connect(m_ui->btn8Delete, &QPushButton::clicked, this, [this] { btn8DeleteClick(); });
  // Up and Down share Posun, with a step of -1 or 1.
  connect(m_ui->btn8Up, &QPushButton::clicked, this, [this] { Posun(-1); });
  connect(m_ui->btn8Down, &QPushButton::clicked, this, [this] { Posun(1); });
  connect(m_ui->list8Kontakty, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { ClenZmenen(item); });
}

TNStrankaGroups::~TNStrankaGroups() = default;

void TNStrankaGroups::Aktivuj() {
  ShowActiveGroups();
  m_ui->edit8Name->setFocus();
}

// The groups are written here and again by Zavreno, so closing the page by either path stores
// them.
TNUlozeni TNStrankaGroups::Uloz() {
  Zapis();
  return {};
}

void TNStrankaGroups::Zavreno() {
  Zapis();
}

void TNStrankaGroups::Zapis() {
  Kontext().UlozSkupiny();
}

void TNStrankaGroups::ShowActiveGroups() {
  UpdateList(0);
}

// The signal blocker keeps clear and setCurrentRow from firing list8GroupsClick while the list is
// half filled; the page is then shown once, explicitly, at the end.
void TNStrankaGroups::UpdateList(int row) {
  const TNSkupiny& s = *Kontext().skupiny;
  QListWidget* list = m_ui->list8Groups;
  {
    const QSignalBlocker quiet(list);
    list->clear();
    for (int32_t i = 0; i < s.Pocet(); ++i) list->addItem(Q(s.Jmeno(i)));
    // Clamping: after the last of three groups is deleted, row 2 becomes 1 (count 2 minus 1); with
    // no groups left the row is -1 and nothing is selected.
    row = std::min(row, list->count() - 1);
    list->setCurrentRow(row);
  }
  // There is only an item to scroll to when a row is selected.
  if (row >= 0) list->scrollToItem(list->item(row));
  list8GroupsClick();
}

// pozastaveno_ is raised while the fields are filled, so the textChanged signals from setText
// neither rename the group nor overwrite its note.
void TNStrankaGroups::list8GroupsClick() {
  const TNSkupiny& s = *Kontext().skupiny;
  TNKontakty& k = *Kontext().kontakty;
  const int row = m_ui->list8Groups->currentRow();
  const bool vybrana = row >= 0 && row < s.Pocet();
  pozastaveno_ = true;
  m_ui->edit8Name->setText(vybrana ? Q(s.Jmeno(row)) : QString());
  m_ui->edit8Note->setText(vybrana ? Q(s.Poznamka(row)) : QString());
  {
    QListWidget* list = m_ui->list8Kontakty;
    // Blocking the contact list keeps setCheckState from reaching ClenZmenen, which would
    // otherwise add or remove members while the list is being built.
    const QSignalBlocker quiet(list);
    list->clear();
    if (vybrana) {
      // The contacts are re-sorted when a sort is pending or when poradi no longer matches the
      // number of contacts.
      if (k.nutnoRadit || static_cast<int32_t>(k.poradi.size()) != k.Pocet())
        k.Serad(k.pozadovaneRazeni, k.pozadovaneSestupne);
      // Members are looked up by the group's name and matched against each contact's cislo.
      const std::vector<int32_t> clenove = s.Clenove(s.Jmeno(row));
      for (int32_t i : k.poradi) {
        // Indexes in poradi that fall outside the contacts are skipped.
        if (i < 0 || i >= k.Pocet()) continue;
        QString text = Q(k[i].jmeno);
        if (!k[i].mobil.IsEmpty()) text += QStringLiteral(" (") + Q(k[i].mobil) + QChar(u')');
        auto* item = new QListWidgetItem(text, list);
        // The contact's cislo is stored in UserRole, and ClenZmenen reads it back from there.
        item->setData(Qt::UserRole, k[i].cislo);
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        const bool clen = std::find(clenove.begin(), clenove.end(), k[i].cislo) != clenove.end();
        item->setCheckState(clen ? Qt::Checked : Qt::Unchecked);
      }
    }
  }
  // With no group selected, the name, note and member list are disabled and left empty.
  for (QWidget* w :
       std::initializer_list<QWidget*>{m_ui->edit8Name, m_ui->edit8Note, m_ui->list8Kontakty})
    w->setEnabled(vybrana);
  pozastaveno_ = false;
  SetListButtons();
}

// Delete needs any selection, Up any row but the first, and Down any row but the last; for
// example, with n = 3 and row 2, Down is off.
void TNStrankaGroups::SetListButtons() {
  const int row = m_ui->list8Groups->currentRow();
  const int n = m_ui->list8Groups->count();
  m_ui->btn8Delete->setEnabled(row >= 0);
  m_ui->btn8Up->setEnabled(row > 0);
  m_ui->btn8Down->setEnabled(row >= 0 && row < n - 1);
}

void TNStrankaGroups::edit8NameChange() {
  if (pozastaveno_) return;
  TNSkupiny& s = *Kontext().skupiny;
  const int row = m_ui->list8Groups->currentRow();
  if (row < 0 || row >= s.Pocet()) return;
  // An empty name or one another group has is not taken over: the members follow the group
  // by its name. Leaving the field says why.
  if (s.Prejmenuj(row, T(m_ui->edit8Name->text())))
    m_ui->list8Groups->item(row)->setText(Q(s.Jmeno(row)));
}

// The note is taken over on every keystroke; the only guard is pozastaveno_, which covers the
// page's own fills.
void TNStrankaGroups::edit8NoteChange() {
  if (pozastaveno_) return;
  const int row = m_ui->list8Groups->currentRow();
  Kontext().skupiny->NastavPoznamku(row, T(m_ui->edit8Note->text()));
}

// hlasi_ blocks a second check while one of the message boxes is showing. The refused text stays
// in the field, and the focus is put back there so it can be corrected.
bool TNStrankaGroups::edit8NameExit() {
  TNSkupiny& s = *Kontext().skupiny;
  const int row = m_ui->list8Groups->currentRow();
  if (row < 0 || row >= s.Pocet() || hlasi_) return true;
  const TNString jmeno = T(m_ui->edit8Name->text());
  // jina != row: a group that keeps its own name is not a clash.
  const int32_t jina = s.Najdi(jmeno);
  hlasi_ = true;
  bool ok = true;
  if (jmeno.IsEmpty()) {
    TNMessageBox::Box("Skupina musí být pojmenována!", "Chyba", TNMsgIcon::Error);
    ok = false;
  } else if (jina >= 0 && jina != row) {
    TNMessageBox::Box("Takto pojmenovaná skupina již existuje!", "Skupina existuje",
                      TNMsgIcon::Error);
    ok = false;
  }
  hlasi_ = false;
  if (!ok) m_ui->edit8Name->setFocus();
  return ok;
}

bool TNStrankaGroups::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_ui->edit8New && event->type() == QEvent::KeyPress) {
    // Enter adds the group typed; it does not reach the dialog's Save.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      btn8NewClick();
      return true;
    }
  }
  if (watched == m_ui->edit8Name && event->type() == QEvent::FocusOut) {
    // Only a move within the dialog: another window or a box of our own taking the focus
    // leaves the field as it is.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) edit8NameExit();
  }
  // Every event except the Enter that was handled above still goes on, so the field also receives
  // its own focus-out.
  return TNStranka::eventFilter(watched, event);
}

void TNStrankaGroups::btn8NewClick() {
  TNSkupiny& s = *Kontext().skupiny;
  const TNString jmeno = T(m_ui->edit8New->text());
  if (jmeno.IsEmpty()) {
    TNMessageBox::Box("Vyplňte název skupiny!", "Chyba", TNMsgIcon::Error);
    return;
  }
  if (s.Najdi(jmeno) >= 0) {
    TNMessageBox::Box("Takto pojmenovaná skupina již existuje!", "Skupina existuje",
                      TNMsgIcon::Error);
    return;
  }
  // Pridej returns the new group's index, or a negative value on failure; the new group is then
  // selected, its name field focused, and the groups written.
  const int32_t i = s.Pridej(jmeno);
  if (i < 0) {
    TNMessageBox::Box("Skupinu se nepodařilo přidat!\nNedostatek paměti.", "Chyba",
                      TNMsgIcon::Error);
    return;
  }
  m_ui->edit8New->clear();
  UpdateList(i);
  m_ui->edit8Name->setFocus();
  Zapis();
}

void TNStrankaGroups::btn8DeleteClick() {
  TNSkupiny& s = *Kontext().skupiny;
  const int row = m_ui->list8Groups->currentRow();
  if (row < 0 || row >= s.Pocet()) return;
  const std::string otazka = "Opravdu si přejete vymazat skupinu " + TNText::ToUtf8(s.Jmeno(row)) +
                             "?\nKontakty ze skupiny zůstanou v adresáři.";
  if (TNMessageBox::Box(otazka, "Vymazání skupiny", TNMsgIcon::Question, TNMsgButtons::YesNo) !=
      TNMsgResult::Yes)
    return;
  // UpdateList(row) selects the group that moved up into the freed row, or the new last one after
  // clamping.
  s.Vymaz(row);
  UpdateList(row);
  Zapis();
}

// Swaps the selected group with its neighbour; for example, row 0 with smer -1 gives cil -1, and
// nothing happens.
void TNStrankaGroups::Posun(int smer) {
  TNSkupiny& s = *Kontext().skupiny;
  const int row = m_ui->list8Groups->currentRow();
  const int cil = row + smer;
  if (row < 0 || cil < 0 || cil >= s.Pocet()) return;
  s.Prohod(row, cil);
  // The selection follows the moved group to its new row.
  UpdateList(cil);
  Zapis();
}

// Ticks made while the page is filling the list are ignored. Membership changes by the contact's
// cislo and the group's name, and the groups are written at once.
void TNStrankaGroups::ClenZmenen(QListWidgetItem* item) {
  if (pozastaveno_ || item == nullptr) return;
  TNSkupiny& s = *Kontext().skupiny;
  const int row = m_ui->list8Groups->currentRow();
  if (row < 0 || row >= s.Pocet()) return;
  const int32_t cislo = item->data(Qt::UserRole).toInt();
  const TNString skupina = s.Jmeno(row);
  if (item->checkState() == Qt::Checked)
    s.PridejClena(cislo, skupina);
  else
    s.OdeberClena(cislo, skupina);
  Zapis();
}
