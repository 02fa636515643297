// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog/TNStrankaAdresar.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "core/TNText.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "sending/TNComposer.h"
#include "stores/TNKontakty.h"
#include "ui/dialog/TNBarvaBrany.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/main/TNMessageBox.h"
#include "ui/main/TfrmMain.h"
#include "ui_TNStrankaAdresar.h"

namespace {

// Row height for both the delegate's size hint and the mouse handler's y-to-row arithmetic; the
// two stay in step only through this one constant.
constexpr int kVyskaRadku = 48;
const QColor kSvetla(239, 235, 215);  // selection without the focus, the rows' dividing line
const QColor kModra(49, 106, 197);    // selection with the focus

// Each row of the address book: the name, the number with its prefix and the gateway.
class TNKresleniKontaktu : public QStyledItemDelegate {
 public:
  TNKresleniKontaktu(QListWidget* list, TNKontext& kontext)
      : QStyledItemDelegate(list), list_(list), kontext_(kontext) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), kVyskaRadku};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect r = option.rect;
    // The current row is painted as chosen even when it is not selected, so the highlight follows
    // the current row as well as the selection.
    const bool vybrany =
        (option.state & QStyle::State_Selected) || index.row() == list_->currentRow();
    const bool fokus = list_->hasFocus();
    p->save();
    p->fillRect(r, vybrany ? (fokus ? kModra : kSvetla) : QColor(Qt::white));
    const TNKontakty& k = *kontext_.kontakty;
    const int row = index.row();
    // Only a row whose order entry names an existing contact draws text; any other row gets just
    // its background and the divider line.
    if (row >= 0 && row < static_cast<int>(k.poradi.size()) && k.poradi[row] >= 0 &&
        k.poradi[row] < k.Pocet()) {
      const TNKontakt& c = k[k.poradi[row]];
      const QColor text = vybrany && fokus ? QColor(Qt::white) : QColor(Qt::black);
      p->setPen(text);
      p->setFont(QFont(QStringLiteral("Arial"), 12));
      p->drawText(QRect(r.x() + 6, r.y() + 4, r.width() - 6, 22), Qt::AlignLeft | Qt::AlignTop,
                  QString::fromStdString(TNText::ToUtf8(c.jmeno)));
      const QFont cisloFont(QStringLiteral("Arial"), 10);
      p->setFont(cisloFont);
      const QString cislo = QString::fromStdString(TNSkladani::TextPredvolby(c.predvolba) + " " +
                                                   TNText::ToUtf8(c.mobil));
      p->drawText(QRect(r.x() + 8, r.y() + 25, r.width() - 8, 20), Qt::AlignLeft | Qt::AlignTop,
                  cislo);
      // Where the number text ends, measured with the same 10-point font, so the gateway's name
      // starts 14 pixels after it whatever the number's length.
      const int konec = r.x() + 8 + QFontMetrics(cisloFont).horizontalAdvance(cislo);
      p->setPen(kurk3ui::BarvaBrany(c.predvolba, c.brana, vybrany, fokus));
      p->setFont(QFont(QStringLiteral("Arial"), 8));
      p->drawText(QRect(konec + 14, r.y() + 26, r.right() - konec - 14, 18),
                  Qt::AlignLeft | Qt::AlignTop,
                  QString::fromStdString("(" + TNSkladani::NazevBrany(c.brana) + ")"));
    }
    p->setPen(kSvetla);
    p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p->restore();
  }

 private:
  QListWidget* list_;
  TNKontext& kontext_;
};

}  // namespace

// The event filter on the viewport replaces the list's own mouse handling, and key presses go
// through the same filter; the delegate reads the contacts from the context each time it paints.
TNStrankaAdresar::TNStrankaAdresar(TfrmUnidlg& dialog)
    : TNStranka(dialog), m_ui(std::make_unique<Ui::TNStrankaAdresar>()) {
  m_ui->setupUi(this);
  QListWidget* list = m_ui->list6Kontakty;
  list->setItemDelegate(new TNKresleniKontaktu(list, Kontext()));
  list->setAccessibleName(QStringLiteral("Kontakty"));
  list->setUniformItemSizes(true);
  list->installEventFilter(this);
  list->viewport()->installEventFilter(this);
  list->viewport()->setMouseTracking(false);
  // Keyboard moves of the current row refresh the chosen item and repaint, since the delegate
  // draws the current row highlighted.
  connect(list, &QListWidget::currentRowChanged, this, [this] {
    VyberRychlyKontakt();
    m_ui->list6Kontakty->viewport()->update();
  });

  // Builds one menu with recipient, add, edit and delete; the add action is not handed back
  // because it is never disabled, while the other three are stored for NastavKontaktniPolozky.
  auto menu = [this](QMenu* m, const QString& prijemce, QAction** nastavit, QAction** upravit,
                     QAction** vymazat) {
    *nastavit = m->addAction(prijemce, this, [this] { mnuNastavitJakoPrijemceClick(); });
    m->addSeparator();
    m->addAction(QStringLiteral("Přidat nový kontakt..."), this, [this] {
       mnuPridatNovyKontaktClick();
     })->setObjectName(m->objectName() + QStringLiteral("Pridat"));
    *upravit = m->addAction(QStringLiteral("Upravit kontakt / Detail..."), this,
                            [this] { mnuUpravitKontaktClick(); });
    *vymazat =
        m->addAction(QStringLiteral("Vymazat kontakt"), this, [this] { mnuVymazatKontaktClick(); });
  };
  mnuKontakty = new QMenu(QStringLiteral("Kontakty"), this);
  mnuKontakty->setObjectName(QStringLiteral("mnuKontakty"));
  menu(mnuKontakty, QStringLiteral("Nastavit kontakt jako příjemce SMS"), &mnuNastavitJakoPrijemce,
       &mnuUpravitKontakt, &mnuVymazatKontakt);
  mnuNastavitJakoPrijemce->setObjectName(QStringLiteral("mnuNastavitJakoPrijemce"));
  mnuUpravitKontakt->setObjectName(QStringLiteral("mnuUpravitKontakt"));
  mnuVymazatKontakt->setObjectName(QStringLiteral("mnuVymazatKontakt"));
  // The popup carries the same commands for a right click on the list; only its add action gets an
  // object name.
  popupAdresar = new QMenu(this);
  popupAdresar->setObjectName(QStringLiteral("popupAdresar"));
  menu(popupAdresar, QStringLiteral("Nastavit jako příjemce SMS"), &popNastavitJakoPrijemce,
       &popUpravitKontakt, &popVymazatKontakt);

  connect(m_ui->btn6NovyKontakt, &QPushButton::clicked, this,
          [this] { mnuPridatNovyKontaktClick(); });
  connect(m_ui->btn6UpravitKontakt, &QPushButton::clicked, this,
          [this] { mnuUpravitKontaktClick(); });
  connect(m_ui->btn6VymazatKontakt, &QPushButton::clicked, this,
          [this] { mnuVymazatKontaktClick(); });
  connect(m_ui->btnNastavitJakoPrijeme, &QPushButton::clicked, this,
          [this] { mnuNastavitJakoPrijemceClick(); });
}

TNStrankaAdresar::~TNStrankaAdresar() = default;

// The selection belongs to the main window, so it survives this page being built again.
TNListSelection& TNStrankaAdresar::Selection() const {
  return Main().AddressBookSelection();
}

bool TNStrankaAdresar::Priprav() {
  NactiAdresarKontaktu();
  return true;
}

void TNStrankaAdresar::NactiAdresarKontaktu(int32_t kontakt) {
  QListWidget* list = m_ui->list6Kontakty;
  TNKontakty& k = *Kontext().kontakty;
  // Sorting by name moves the contacts themselves, so the edited one is known by its record.
  const TNKontakt* upraveny = kontakt >= 0 && kontakt < k.Pocet() ? &k[kontakt] : nullptr;
  // With the list's signals blocked, clearing and refilling do not run VyberRychlyKontakt on a
  // half-built list; the explicit call below does that once the row is set.
  const QSignalBlocker quiet(list);
  list->clear();
  // Sorts again when the store asks for it or when the order no longer has exactly one entry per
  // contact.
  if (k.nutnoRadit || static_cast<int32_t>(k.poradi.size()) != k.Pocet())
    k.Serad(k.pozadovaneRazeni, k.pozadovaneSestupne);
  QStringList names;
  // One name per order entry, empty for an entry naming no contact, so list row r always stands
  // for poradi[r].
  for (int32_t i : k.poradi)
    names.append(i >= 0 && i < k.Pocet() ? QString::fromStdString(TNText::ToUtf8(k[i].jmeno))
                                         : QString());
  list->addItems(names);
  // What each row draws, for screen readers: the name, the number and the gateway.
  for (int row = 0; row < list->count(); ++row) {
    const int32_t i = k.poradi[row];
    if (i < 0 || i >= k.Pocet()) continue;
    list->item(row)->setData(Qt::AccessibleTextRole,
                             QString::fromStdString(TNText::ToUtf8(k[i].jmeno) + ", " +
                                                    TNSkladani::TextPredvolby(k[i].predvolba) +
                                                    " " + TNText::ToUtf8(k[i].mobil) + " (" +
                                                    TNSkladani::NazevBrany(k[i].brana) + ")"));
  }
  // The remembered row again, so that the selected contact is the one the user sees chosen
  // (a changed name may have moved every contact).
  int32_t pozice = Selection().row;
  // An edited contact may have moved with its new name: the selection goes with it, or
  // "Vymazat" would ask about whoever took its row.
  if (upraveny)
    for (int r = 0; r < static_cast<int>(k.poradi.size()); ++r)
      if (k.poradi[r] >= 0 && k.poradi[r] < k.Pocet() && &k[k.poradi[r]] == upraveny) pozice = r;
  // A remembered row past the end stays stored but sets no current row; VyberRychlyKontakt then
  // finds none and disables the commands.
  Selection().row = pozice;
  if (pozice >= 0 && pozice < list->count()) list->setCurrentRow(pozice);
  VyberRychlyKontakt();
  list->viewport()->update();
  m_ui->label6StatusText->setText(
      QStringLiteral("Počet kontaktů ve Vašem adresáři: %1").arg(list->count()));
}

// Maps the list's current row to a store index through the order, leaving Selection().row as it
// is; the index may still name no contact, which Vybrany checks.
void TNStrankaAdresar::VyberRychlyKontakt() {
  TNKontakty& k = *Kontext().kontakty;
  const int row = m_ui->list6Kontakty->currentRow();
  if (row >= 0 && row < static_cast<int>(k.poradi.size())) {
    Selection().item = k.poradi[row];
    NastavKontaktniPolozky(true);
  } else {
    Selection().item = -1;
    NastavKontaktniPolozky(false);
  }
}

// Toggles the recipient, edit and delete commands in both menus, their three buttons and the
// dialog's Save; adding a contact stays available.
void TNStrankaAdresar::NastavKontaktniPolozky(bool enabled) {
  for (QAction* a : {mnuNastavitJakoPrijemce, mnuUpravitKontakt, mnuVymazatKontakt,
                     popNastavitJakoPrijemce, popUpravitKontakt, popVymazatKontakt})
    a->setEnabled(enabled);
  m_ui->btn6UpravitKontakt->setEnabled(enabled);
  m_ui->btn6VymazatKontakt->setEnabled(enabled);
  m_ui->btnNastavitJakoPrijeme->setEnabled(enabled);
  Dialog().PovolUlozit(enabled);
}

// An out-of-range remembered row makes row 0 current while Selection().row keeps its old value;
// signals are blocked, so the explicit VyberRychlyKontakt takes the item.
void TNStrankaAdresar::Aktivuj() {
  QListWidget* list = m_ui->list6Kontakty;
  if (list->count() > 0) {
    int pozice = Selection().row;
    if (pozice < 0 || pozice >= list->count()) pozice = 0;
    const QSignalBlocker quiet(list);
    list->setCurrentRow(pozice);
  }
  list->setFocus();
  VyberRychlyKontakt();
  list->viewport()->update();
}

// True only when the chosen item is a valid store index and also below the list's row count.
bool TNStrankaAdresar::Vybrany(int32_t& index) const {
  const TNKontakty& k = *Kontext().kontakty;
  index = Selection().item;
  return index >= 0 && index < k.Pocet() && index < m_ui->list6Kontakty->count();
}

// Returns the default result, so the dialog closes and nothing is written; ZrusVyberKontaktu and
// PozadavekFocusu run on the main window even when nobody was chosen.
TNUlozeni TNStrankaAdresar::Uloz() {
  int32_t index = -1;
  // Nobody chosen (Enter on an empty list): the recipient stays as it was.
  if (Vybrany(index)) Kontext().global->VyberKontakt(index);
  Main().ZrusVyberKontaktu();
  Main().PozadavekFocusu();
  return {};
}

// Opens the contact page with -1 for a new contact, then reloads with no contact to follow, so the
// remembered row keeps the selection.
void TNStrankaAdresar::mnuPridatNovyKontaktClick() {
  if (!Kontext().global->MuzePridatKontakt()) return;
  Dialog().UniDialog(TNStrankaDialogu::NovyKontakt, 0, -1);
  NactiAdresarKontaktu();
}

void TNStrankaAdresar::mnuUpravitKontaktClick() {
  int32_t index = -1;
  if (!Vybrany(index)) {
    TNMessageBox::Box(
        "Není vybrán žádný kontakt k úpravě!\nKliknutím v okně Kontakty vyberte kontakt a akci "
        "opakujte.",
        "Vyberte kontakt", TNMsgIcon::Info);
    return;
  }
  // Passes the store index so the reload can follow the edited contact if its new name moves it to
  // another row.
  Dialog().UniDialog(TNStrankaDialogu::NovyKontakt, 0, index);
  NactiAdresarKontaktu(index);
}

void TNStrankaAdresar::mnuVymazatKontaktClick() {
  int32_t index = -1;
  if (!Vybrany(index)) {
    TNMessageBox::Box(
        "Není vybrán žádný kontakt k vymazání!\nKliknutím v okně Kontakty vyberte kontakt a akci "
        "opakujte.",
        "Vyberte kontakt", TNMsgIcon::Info);
    return;
  }
  // After the reload the remembered row is kept, so whichever contact now fills that row becomes
  // the chosen one.
  Kontext().global->VymazKontakt(index);
  NactiAdresarKontaktu();
}

// Goes through the dialog's Save button, whose action is this page's Uloz.
void TNStrankaAdresar::mnuNastavitJakoPrijemceClick() {
  Dialog().btnUlozitClick();
}

void TNStrankaAdresar::list6KontaktyMouseDown(Qt::MouseButton button, const QPoint& pos) {
  QListWidget* list = m_ui->list6Kontakty;
  TNKontakty& k = *Kontext().kontakty;
  const int top = list->verticalScrollBar()->value();
  // The row is the pixel row divided by the row height plus the scroll bar's value, which is taken
  // as a row count: y = 100 with the bar at 3 gives 100 / 48 + 3 = 5.
  const int row = pos.y() / kVyskaRadku + top;
  {
    // Signals stay blocked so currentRowChanged does not run; the selection, item and commands are
    // set here directly, and a press below the last row clears them all.
    const QSignalBlocker quiet(list);
    if (button != Qt::LeftButton) list->clearSelection();
    if (row >= 0 && row < list->count()) {
      list->setCurrentRow(row);
      list->item(row)->setSelected(true);
      Selection().row = row;
      Selection().item = row < static_cast<int>(k.poradi.size()) ? k.poradi[row] : -1;
      NastavKontaktniPolozky(true);
    } else {
      list->clearSelection();
      list->setCurrentRow(-1);
      Selection().row = -1;
      Selection().item = -1;
      NastavKontaktniPolozky(false);
    }
  }
  list->setFocus(Qt::MouseFocusReason);
  list->viewport()->update();
  // The popup opens after the commands are enabled or disabled, so it shows the state of the row
  // just pressed.
  if (button == Qt::RightButton) popupAdresar->popup(list->viewport()->mapToGlobal(pos));
}

// The press before a double click has already set the row, so a double click on empty space adds a
// contact and one on a row sets it as recipient.
void TNStrankaAdresar::list6KontaktyDblClick() {
  if (Selection().row < 0)
    mnuPridatNovyKontaktClick();
  else
    mnuNastavitJakoPrijemceClick();
}

bool TNStrankaAdresar::eventFilter(QObject* watched, QEvent* event) {
  QListWidget* list = m_ui->list6Kontakty;
  // Every mouse press, double click, move and release on the viewport is consumed, so QListWidget
  // never changes the selection on its own; moves only repaint while a button is held.
  if (watched == list->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const auto* m = static_cast<QMouseEvent*>(event);
        list6KontaktyMouseDown(m->button(), m->position().toPoint());
        return true;
      }
      case QEvent::MouseButtonDblClick:
        list6KontaktyDblClick();
        return true;
      case QEvent::MouseMove:
        if (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton) list->viewport()->update();
        return true;
      case QEvent::MouseButtonRelease:
        return true;
      default:
        break;
    }
  } else if (watched == list && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Runs before the list handles the key, so Enter and Delete act on the current row; arrow keys
    // still reach the list and update through currentRowChanged.
    VyberRychlyKontakt();
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      Dialog().btnUlozitClick();
      return true;
    }
    if (key->key() == Qt::Key_Delete) {
      mnuVymazatKontaktClick();
      return true;
    }
  }
  return TNStranka::eventFilter(watched, event);
}
