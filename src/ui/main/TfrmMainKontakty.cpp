// SPDX-License-Identifier: GPL-3.0-or-later
// The contacts sidebar of the main window: the list of names, its mouse and key rules, its
// menu and buttons, the window's contact commands and the recipient's name label.
#include <QAbstractListModel>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <functional>

#include "core/TNText.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "sending/TNComposer.h"
#include "stores/TNKontakty.h"
#include "stores/TNSkupiny.h"
#include "ui/main/TNMessageBox.h"
#include "ui/main/TNObrazky.h"
#include "ui/main/TfrmMain.h"
#include "ui_TfrmMain.h"

// The sidebar's rows: the contact index of each row, the name read from the store when a row
// is drawn or read out. No object per contact, and rows of one height, so a thousand contacts
// cost the list nothing until they scroll into view.
class TNRadkyKontaktu : public QAbstractListModel {
 public:
  TNRadkyKontaktu(QObject* parent, const TNKontakty& kontakty, const std::vector<int32_t>& radky)
      : QAbstractListModel(parent), kontakty_(kontakty), radky_(radky) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(radky_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    return Jmeno(index.row());
  }

  // The contact's name, or the mark of an entry that lost its contact.
  QString Jmeno(int row) const {
    if (row >= 0 && row < static_cast<int>(radky_.size()) && radky_[row] >= 0 &&
        radky_[row] < kontakty_.Pocet())
      return QString::fromStdString(TNText::ToUtf8(kontakty_[radky_[row]].jmeno));
    return QStringLiteral("CHYBA APLIKACE!");
  }

  // The rows were refilled: the views start over.
  void Obnov(const std::function<void()>& naplnit) {
    beginResetModel();
    naplnit();
    endResetModel();
  }

 private:
  const TNKontakty& kontakty_;
  const std::vector<int32_t>& radky_;
};

namespace {

constexpr int kVyskaRadku = 18;

// A row of the sidebar drawn as the list of the old design: the name on white, the chosen row
// in the highlight colour while the list has the focus, beige otherwise.
class TNKresleniJmena : public QStyledItemDelegate {
 public:
  TNKresleniJmena(QListView* list, const TNRadkyKontaktu& radky)
      : QStyledItemDelegate(list), list_(list), radky_(radky) {}

  // No width of its own: a row is as wide as the list, and a long name is cut at its edge
  // rather than scrolled to.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {0, kVyskaRadku};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (radky_.rowCount() == 0) return;
    const int row = index.row();
    const bool vybrany =
        (option.state & QStyle::State_Selected) || row == list_->currentIndex().row();
    const QPalette& pal = list_->palette();
    QColor pozadi = pal.color(QPalette::Base), text = pal.color(QPalette::Text);
    if (vybrany && list_->hasFocus()) {
      pozadi = pal.color(QPalette::Active, QPalette::Highlight);
      text = pal.color(QPalette::Active, QPalette::HighlightedText);
    } else if (vybrany) {
      pozadi = QColor(222, 217, 188);
      text = Qt::black;
    }
    const QString jmeno = radky_.Jmeno(row);
    p->save();
    p->fillRect(option.rect, pozadi);
    p->setPen(text);
    p->setFont(list_->font());
    p->drawText(option.rect.adjusted(6, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, jmeno);
    p->restore();
  }

 private:
  QListView* list_;
  const TNRadkyKontaktu& radky_;
};

}  // namespace

// The sidebar's events go to the window's rules.
class TNKontaktyFiltr : public QObject {
 public:
  explicit TNKontaktyFiltr(TfrmMain& w) : w_(w) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    return w_.KontaktyUdalost(watched, event) || QObject::eventFilter(watched, event);
  }

 private:
  TfrmMain& w_;
};

void TfrmMain::BuildKontakty() {
  // The header's caption over its white shadow, one pixel down and right; the shadow follows
  // the caption wherever the layout puts it.
  m_ui->imgKontakty->setPixmap(TNObrazky::Obrazek(TNObrazky::Druh::Adresar, 16));
  labelKontaktyStin_ = new QLabel(m_ui->pMenuNadpis);
  labelKontaktyStin_->setObjectName(QStringLiteral("labelKontaktyStin"));
  labelKontaktyStin_->setFont(m_ui->labelKontakty->font());
  labelKontaktyStin_->setText(m_ui->labelKontakty->text());
  QPalette bila = labelKontaktyStin_->palette();
  bila.setColor(QPalette::WindowText, Qt::white);
  labelKontaktyStin_->setPalette(bila);
  labelKontaktyStin_->lower();
  QListView* list = m_ui->listKontakty;
  auto* radky = new TNRadkyKontaktu(list, *kontext_.kontakty, radkyKontaktu_);
  radkyModel_ = radky;
  list->setModel(radky);
  list->setItemDelegate(new TNKresleniJmena(list, *radky));
  connect(m_ui->combo0Groups, &QComboBox::activated, this, [this] { NactiSeznamKontaktu(); });
  list->setAccessibleName(QStringLiteral("Kontakty"));
  list->setProperty("tag", 0);
  list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setUniformItemSizes(true);
  kontaktyFiltr_ = std::make_unique<TNKontaktyFiltr>(*this);
  QObject* filtr = kontaktyFiltr_.get();
  list->installEventFilter(filtr);
  list->viewport()->installEventFilter(filtr);
  m_ui->label0RecipientName->installEventFilter(filtr);
  m_ui->labelKontakty->installEventFilter(filtr);
  connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    if (!tichyVyber_) listKontaktyClick();
  });

  popupRKontakty = new QMenu(this);
  popupRKontakty->setObjectName(QStringLiteral("popupRKontakty"));
  connect(popupRKontakty, &QMenu::aboutToHide, this,
          [this] { m_ui->listKontakty->setProperty("tag", 0); });
  struct Polozka {
    const char* name;
    const char* text;
    void (TfrmMain::*fn)();
  };
  for (const Polozka& p :
       {Polozka{"popNastavitJakoPrijemce", "Nastavit jako příjemce SMS",
                &TfrmMain::mnuNastavitJakoPrijemceClick},
        Polozka{"popAdresarKontaktu", "Otevřít Adresář kontaktů...",
                &TfrmMain::mnuAdresarKontaktuClick},
        Polozka{"popPridatKontakt", "Přidat nový kontakt...", &TfrmMain::mnuPridatKontaktClick},
        Polozka{"popUpravitKontakt", "Upravit kontakt / Detail...",
                &TfrmMain::mnuUpravitKontaktClick},
        Polozka{"popVymazatKontakt", "Vymazat kontakt", &TfrmMain::mnuVymazatKontaktClick},
        Polozka{"popOProgramu", "O programu...", nullptr}}) {
    if (std::string(p.name) == "popOProgramu") popupRKontakty->addSeparator();
    auto fn = p.fn;
    QAction* a = popupRKontakty->addAction(QString::fromUtf8(p.text), this, [this, fn] {
      if (fn)
        (this->*fn)();
      else
        UniDialog(TNStrankaDialogu::OProgramu);
    });
    a->setObjectName(QString::fromLatin1(p.name));
    if (std::string(p.name) == "popNastavitJakoPrijemce") popupRKontakty->addSeparator();
  }

  connect(m_ui->btnOtevritAdresar, &QPushButton::clicked, this,
          [this] { mnuAdresarKontaktuClick(); });
  connect(m_ui->btnPridatKontakt, &QPushButton::clicked, this, [this] { mnuPridatKontaktClick(); });
  connect(m_ui->btnUpravitKontakt, &QPushButton::clicked, this,
          [this] { mnuUpravitKontaktClick(); });
  connect(m_ui->btnVymazatKontakt, &QPushButton::clicked, this,
          [this] { mnuVymazatKontaktClick(); });
}

void TfrmMain::NactiSeznamKontaktu(int32_t kontakt) {
  TNKontakty& k = *kontext_.kontakty;
  // Sorting by name moves the contacts themselves, so the edited one is known by its record.
  const TNKontakt* upraveny = kontakt >= 0 && kontakt < k.Pocet() ? &k[kontakt] : nullptr;
  if (k.nutnoRadit || static_cast<int32_t>(k.poradi.size()) != k.Pocet())
    k.Serad(k.pozadovaneRazeni, k.pozadovaneSestupne);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QListView* list = m_ui->listKontakty;
  const int row = list->currentIndex().row();
  // A refill moves nothing the user chose.
  list->setProperty("tag", 0);
  NaplnSkupiny();
  // The list shows the display order, narrowed to the group chosen in the box above it.
  const int skupina = m_ui->combo0Groups->currentIndex();
  std::vector<int32_t> clenove;
  if (skupina > 0) clenove = kontext_.skupiny->Clenove(kontext_.skupiny->Jmeno(skupina - 1));
  {
    const QScopedValueRollback<bool> quiet(tichyVyber_, true);
    radkyModel_->Obnov([&] {
      radkyKontaktu_.clear();
      for (int32_t i : k.poradi) {
        if (skupina <= 0 ||
            (i >= 0 && i < k.Pocet() &&
             std::find(clenove.begin(), clenove.end(), k[i].cislo) != clenove.end()))
          radkyKontaktu_.push_back(i);
      }
    });
    const int pocet = radkyModel_->rowCount();
    m_ui->labelKontakty->setText(QStringLiteral("Kontakty (%1)").arg(pocet));
    labelKontaktyStin_->setText(m_ui->labelKontakty->text());
    // An edited contact may have moved with its new name: the selection goes with it.
    int nove = row;
    if (upraveny)
      for (int r = 0; r < static_cast<int>(radkyKontaktu_.size()); ++r)
        if (radkyKontaktu_[r] >= 0 && radkyKontaktu_[r] < k.Pocet() &&
            &k[radkyKontaktu_[r]] == upraveny)
          nove = r;
    if (nove >= 0 && nove < pocet) {
      list->setCurrentIndex(radkyModel_->index(nove));
      vyberKontaktu_.row = nove;
    }
  }
  listKontaktyClick();
  // The recipient's name beside the number as the contact now has it.
  Sklad().Apply(TNComposerCmd::ContactsChanged{});
  QApplication::restoreOverrideCursor();
}

void TfrmMain::NaplnSkupiny() {
  QComboBox* box = m_ui->combo0Groups;
  const QString vybrana = box->currentIndex() > 0 ? box->currentText() : QString();
  const TNSkupiny& s = *kontext_.skupiny;
  const QSignalBlocker quiet(box);
  box->clear();
  box->addItem(QStringLiteral("Všechny skupiny"));
  for (int32_t i = 0; i < s.Pocet(); ++i)
    box->addItem(QString::fromStdString(TNText::ToUtf8(s.Jmeno(i))));
  // A group renamed or deleted meanwhile leaves every contact shown.
  const int znovu = vybrana.isEmpty() ? 0 : box->findText(vybrana, Qt::MatchExactly);
  box->setCurrentIndex(znovu > 0 ? znovu : 0);
  m_ui->mnuPoslatSkupine->setEnabled(box->currentIndex() > 0 && m_ui->listKontakty->isEnabled());
}

void TfrmMain::mnuPoslatSkupineClick() {
  const int skupina = m_ui->combo0Groups->currentIndex();
  if (skupina <= 0 || skupina > kontext_.skupiny->Pocet()) return;
  if (kontext_.global->PoslatSkupine(kontext_.skupiny->Jmeno(skupina - 1)) <= 0) return;
  ShowPage("Message");
}

void TfrmMain::NastavKontaktniPolozky(bool enabled) {
  for (QAction* a : {m_ui->mnuUpravitKontakt, m_ui->mnuVymazatKontakt}) a->setEnabled(enabled);
  for (const char* name : {"popNastavitJakoPrijemce", "popUpravitKontakt", "popVymazatKontakt"})
    if (QAction* a = popupRKontakty->findChild<QAction*>(QString::fromLatin1(name)))
      a->setEnabled(enabled);
  for (QPushButton* b : {m_ui->btnUpravitKontakt, m_ui->btnVymazatKontakt}) {
    b->setEnabled(enabled);
    QPalette pal = b->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      pal.setColor(g, QPalette::ButtonText, enabled ? QColor(Qt::black) : QColor(Qt::gray));
    b->setPalette(pal);
  }
}

void TfrmMain::VyberRychlyKontakt() {
  const int row = m_ui->listKontakty->currentIndex().row();
  if (row >= 0 && row < static_cast<int>(radkyKontaktu_.size())) {
    vyberKontaktu_.item = radkyKontaktu_[row];
    NastavKontaktniPolozky(true);
  } else {
    vyberKontaktu_.item = -1;
    NastavKontaktniPolozky(false);
  }
}

void TfrmMain::listKontaktyClick() {
  VyberRychlyKontakt();
  // Only a press chooses the recipient; the arrow keys just move through the names.
  if (m_ui->listKontakty->property("tag").toInt() == 1)
    kontext_.global->VyberKontakt(vyberKontaktu_.item);
  m_ui->listKontakty->viewport()->update();
}

void TfrmMain::ZrusVyberKontaktu() {
  QListView* list = m_ui->listKontakty;
  {
    const QScopedValueRollback<bool> quiet(tichyVyber_, true);
    list->clearSelection();
    list->setCurrentIndex(QModelIndex());
  }
  vyberKontaktu_.row = -1;
  VyberRychlyKontakt();
  list->viewport()->update();
}

namespace {

// A contact index the window may act on, or -1 (the message says what is missing).
int32_t VybranyKontakt(const TNKontakty& k, int32_t i, const char* coChybi) {
  if (i >= 0 && i < k.Pocet()) return i;
  TNMessageBox::Box(std::string("Není vybrán žádný kontakt k ") + coChybi +
                        "!\nKliknutím v okně Kontakty vyberte kontakt a akci opakujte.",
                    "Vyberte kontakt", TNMsgIcon::Info);
  return -1;
}

}  // namespace

void TfrmMain::mnuAdresarKontaktuClick() {
  UniDialog(TNStrankaDialogu::AdresarKontaktu);
  NactiSeznamKontaktu();
}

void TfrmMain::mnuPridatKontaktClick() {
  if (!kontext_.global->MuzePridatKontakt()) return;
  UniDialog(TNStrankaDialogu::NovyKontakt, 0, -1);
  NactiSeznamKontaktu();
}

void TfrmMain::mnuUpravitKontaktClick() {
  // The contact's own index: the list shows the contacts in another order.
  const int32_t i = VybranyKontakt(*kontext_.kontakty, vyberKontaktu_.item, "úpravě");
  if (i < 0) return;
  UniDialog(TNStrankaDialogu::NovyKontakt, 0, i);
  NactiSeznamKontaktu(i);
}

void TfrmMain::mnuVymazatKontaktClick() {
  const int32_t i = VybranyKontakt(*kontext_.kontakty, vyberKontaktu_.item, "vymazání");
  if (i < 0) return;
  kontext_.global->VymazKontakt(i);
  NactiSeznamKontaktu();
}

void TfrmMain::mnuNastavitJakoPrijemceClick() {
  const int32_t i = vyberKontaktu_.item;
  if (i >= 0 && i < kontext_.kontakty->Pocet()) kontext_.global->VyberKontakt(i);
}

void TfrmMain::label0RecipientNameClick() {
  const int tag = m_ui->label0RecipientName->property("tag").toInt();
  if (tag < 0 || tag >= kontext_.kontakty->Pocet()) {
    // Not a contact yet: offered as a new one.
    if (!kontext_.global->MuzePridatKontakt()) return;
  }
  UniDialog(TNStrankaDialogu::NovyKontakt, 0, tag);
  NactiSeznamKontaktu();
  Sklad().Apply(TNComposerCmd::SetRecipient{Prijemce()});
  m_ui->memo00Text->setFocus();
}

bool TfrmMain::KontaktyUdalost(QObject* watched, QEvent* event) {
  QListView* list = m_ui->listKontakty;
  QLabel* jmeno = m_ui->label0RecipientName;
  if (watched == m_ui->labelKontakty) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
      labelKontaktyStin_->setGeometry(m_ui->labelKontakty->geometry().translated(1, 1));
    return false;
  }
  if (watched == jmeno) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
      const bool nad = event->type() == QEvent::Enter;
      QFont f = jmeno->font();
      f.setUnderline(nad);
      jmeno->setFont(f);
      QPalette pal = jmeno->palette();
      pal.setColor(QPalette::WindowText, nad ? QColor(Qt::blue) : QColor(Qt::black));
      jmeno->setPalette(pal);
    }
    return false;
  }
  if (watched == list->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const auto* m = static_cast<QMouseEvent*>(event);
        // Only a left click chooses the recipient: the context menu takes the right button's
        // release, which would otherwise never clear the mark.
        list->setProperty("tag", m->button() == Qt::LeftButton ? 1 : 0);
        const int row =
            m->position().toPoint().y() / kVyskaRadku + list->verticalScrollBar()->value();
        bool klik = false;
        {
          const QScopedValueRollback<bool> quiet(tichyVyber_, true);
          list->setUpdatesEnabled(false);
          if (m->button() != Qt::LeftButton) list->clearSelection();
          list->setFocus(Qt::MouseFocusReason);
          if (row < 0 || row >= radkyModel_->rowCount()) {
            list->clearSelection();
            list->setCurrentIndex(QModelIndex());
            vyberKontaktu_.row = -1;
            vyberKontaktu_.item = -1;
            NastavKontaktniPolozky(false);
          } else {
            const QModelIndex index = radkyModel_->index(row);
            list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            vyberKontaktu_.row = row;
            vyberKontaktu_.item =
                row < static_cast<int>(radkyKontaktu_.size()) ? radkyKontaktu_[row] : -1;
            NastavKontaktniPolozky(true);
            klik = m->button() == Qt::LeftButton;
          }
          list->setUpdatesEnabled(true);
        }
        list->viewport()->update();
        if (klik) listKontaktyClick();
        if (m->button() == Qt::RightButton)
          popupRKontakty->popup(list->viewport()->mapToGlobal(m->position().toPoint()));
        return true;
      }
      case QEvent::MouseButtonRelease:
        list->setProperty("tag", 0);
        return true;
      case QEvent::MouseButtonDblClick:
        if (vyberKontaktu_.row == -1)
          mnuPridatKontaktClick();
        else
          mnuUpravitKontaktClick();
        return true;
      case QEvent::MouseMove:
        return true;
      default:
        return false;
    }
  }
  if (watched == list && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    VyberRychlyKontakt();
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      const int32_t i = vyberKontaktu_.item;
      // Nobody chosen: the recipient stays as it was.
      if (i >= 0 && i < kontext_.kontakty->Pocet()) kontext_.global->VyberKontakt(i);
      return true;
    }
    if (key->key() == Qt::Key_Delete) {
      mnuVymazatKontaktClick();
      return true;
    }
  }
  return false;
}
