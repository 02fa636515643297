// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog/TNStrankaArchiv.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "core/TNText.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "online/TNNastaveni.h"
#include "sending/TNComposer.h"
#include "stores/TNArchiv.h"
#include "ui/TNQtText.h"
#include "ui/dialog/TNBarvaBrany.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/main/TNMessageBox.h"
#include "ui/main/TfrmMain.h"
#include "ui_TNStrankaArchiv.h"

namespace {

using kurk3ui::Q;
using kurk3ui::T;

const QColor kPozadiBezFocusu(239, 235, 215);
// Highlight of a marked row while the list has focus; the delegate then draws the text white
// instead of black.
const QColor kPozadiSFocusem(49, 106, 197);

// The gateway's colour on an item that is neither selected nor current.
// Each message in three lines: recipient with gateway, date and time with the text in one line.
class KresleniZpravy : public QStyledItemDelegate {
 public:
  // The list is both the Qt parent, so the delegate goes with it, and the source of the current
  // row and focus at paint time; the context gives the archive, read fresh on every paint.
  KresleniZpravy(QListWidget* list, TNKontext& kontext)
      : QStyledItemDelegate(list), list_(list), kontext_(kontext) {}

  // Every row gets the same height, kVyskaPolozky (49), which holds the three text baselines
  // placed at offsets 4, 8 and 26 below the top; the width is only nominal.
  QSize sizeHint(const QStyleOptionViewItem& /*option*/,
                 const QModelIndex& /*index*/) const override {
    return QSize(100, TNStrankaArchiv::kVyskaPolozky);
  }

  // A row counts as marked when it is selected or is the current row, so the current row is
  // highlighted even without a selection.
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect r = option.rect;
    const bool oznacena =
        (option.state & QStyle::State_Selected) || index.row() == list_->currentRow();
    const bool focus = list_->hasFocus();
    // save/restore keeps the clip, font and pen changes from reaching the next item painted.
    p->save();
    p->setClipRect(r);
    p->fillRect(r, oznacena ? (focus ? kPozadiSFocusem : kPozadiBezFocusu) : QColor(Qt::white));
    TNArchiv& a = *kontext_.archiv;
    const int pos = index.row();
    // A row with no entry in poradi, as while the list and the order are out of step, gets only
    // its background.
    if (pos >= 0 && pos < static_cast<int>(a.poradi.size())) {
      // poradi maps the row to the archive index, so the list shows messages in the sort order set
      // in NactiArchiv.
      const int i = a.poradi[static_cast<size_t>(pos)];
      const TNZprava& z = a[i];
      const QColor text = oznacena && focus ? QColor(Qt::white) : QColor(Qt::black);
      QFont f(QStringLiteral("Arial"));
      f.setPointSize(12);
      p->setFont(f);
      p->setPen(text);
      const QString komu = Q(TNStrankaArchiv::TextPrijemce(i, a));
      const QFontMetrics fm12(f);
      p->drawText(r.left() + 6, r.top() + 4 + fm12.ascent(), komu);
      // konec is where the recipient text ends, so the smaller gateway name starts 12 pixels after
      // it on the same line.
      const int konec = r.left() + 6 + fm12.horizontalAdvance(komu);

      f.setPointSize(8);
      p->setFont(f);
      p->setPen(kurk3ui::BarvaBrany(z.predvolba, z.brana, oznacena, focus));
      const QFontMetrics fm8(f);
      p->drawText(konec + 12, r.top() + 8 + fm8.ascent(),
                  QStringLiteral("(%1)").arg(Q(TNSkladani::NazevBrany(z.brana))));

      f.setPointSize(10);
      p->setFont(f);
      p->setPen(text);
      const QFontMetrics fm10(f);
      const QString radek = Q(TNStrankaArchiv::TextRadku(z));
      p->drawText(r.left() + 8, r.top() + 26 + fm10.ascent(), radek);
      // A one-pixel line along the row's bottom edge separates consecutive messages.
      p->setPen(kPozadiBezFocusu);
      p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    p->restore();
  }

 private:
  QListWidget* list_;
  TNKontext& kontext_;
};

}  // namespace

TNStrankaArchiv::TNStrankaArchiv(TfrmUnidlg& dialog)
    : TNStranka(dialog), m_ui(std::make_unique<Ui::TNStrankaArchiv>()) {
  m_ui->setupUi(this);
  QListWidget* list = m_ui->list12Archiv;
  // The delegate paints everything the row shows; the item's own text is only the name.
  list->setItemDelegate(new KresleniZpravy(list, Kontext()));
  list->setAccessibleName(QStringLiteral("Odeslané zprávy"));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setMouseTracking(false);
  // Qt delivers mouse events to the viewport, while keys and focus go to the list itself, so both
  // need the filter; the preview's filter is for its focus frame.
  list->viewport()->installEventFilter(this);
  list->installEventFilter(this);
  m_ui->memo12Nahled->installEventFilter(this);
  m_ui->s12Rozdelovac->setSizes({300, 110});
  // Changes of the current row made in code set nacita_ first, so they are ignored here; those
  // callers run list12ArchivClick themselves once afterwards.
  connect(list, &QListWidget::currentRowChanged, this, [this] {
    if (!nacita_) list12ArchivClick();
  });

  // The menu bar and the popup each get their own actions with the same handlers;
  // NastavPolozkyArchivu enables or disables the per-message ones together, and "delete all" stays
  // enabled in both.
  mnuArchiv_ = new QMenu(QStringLiteral("Archív"), this);
  mnuArchiv_->setObjectName(QStringLiteral("mnuArchiv"));
  mnuPouzit_ = mnuArchiv_->addAction(QStringLiteral("Použít jako novou SMS"), this,
                                     [this] { mnuPouzitJakoNovouZpravuClick(); });
  mnuPouzit_->setObjectName(QStringLiteral("mnuPouzitJakoNovouZpravu"));
  mnuVymazat_ = mnuArchiv_->addAction(QStringLiteral("Vymazat zprávu z archívu"), this,
                                      [this] { mnuVymazatZpravuZArchivuClick(); });
  mnuVymazat_->setObjectName(QStringLiteral("mnuVymazatZpravuZArchivu"));
  mnuArchiv_->addSeparator();
  QAction* vse = mnuArchiv_->addAction(QStringLiteral("Vymazat celý archív"), this,
                                       [this] { mnuVymazatCelyArchivClick(); });
  vse->setObjectName(QStringLiteral("mnuVymazatCelyArchiv"));

  popupArchiv_ = new QMenu(this);
  popupArchiv_->setObjectName(QStringLiteral("popupArchiv"));
  popupPouzit_ = popupArchiv_->addAction(QStringLiteral("Použít jako novou SMS"), this,
                                         [this] { mnuPouzitJakoNovouZpravuClick(); });
  popupPouzit_->setObjectName(QStringLiteral("mnuPopupPouzitJakoNovouZpravu"));
  popupVymazat_ = popupArchiv_->addAction(QStringLiteral("Vymazat zprávu"), this,
                                          [this] { mnuVymazatZpravuZArchivuClick(); });
  popupVymazat_->setObjectName(QStringLiteral("mnuPopupVymazatZpravu"));
  popupArchiv_->addSeparator();
  vse = popupArchiv_->addAction(QStringLiteral("Vymazat všechny zprávy z archívu"), this,
                                [this] { mnuVymazatCelyArchivClick(); });
  vse->setObjectName(QStringLiteral("mnuPopupVymazatVsechnyZpravy"));

  connect(m_ui->btn12PouzitJakoNovouZpravu, &QPushButton::clicked, this,
          [this] { mnuPouzitJakoNovouZpravuClick(); });
  connect(m_ui->btn12VymazatZpravuZArchivu, &QPushButton::clicked, this,
          [this] { mnuVymazatZpravuZArchivuClick(); });
  // The setting is written on every toggle; the setChecked in Priprav fires this too and writes
  // the value it just read.
  connect(m_ui->check12PouzitCislo, &QCheckBox::toggled, this,
          [this](bool on) { Nastaveni().Zmen(TNKlice::DoNoveZpravyPouzitCisloPrijemce, on); });
}

TNStrankaArchiv::~TNStrankaArchiv() = default;

// Day, month and hour are not padded, minutes and seconds are: hour 9, minute 7, second 5 gives
// "9:07:05". A CR LF pair ends up as one blank, since LF is removed and CR becomes a space.
std::string TNStrankaArchiv::TextRadku(const TNZprava& z) {
  QString text = Q(TNText::ToUtf8(z.text));
  text.remove(QLatin1Char('\n'));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  const TNTime& t = z.odeslano;
  return QStringLiteral("%1.%2.%3 | %4:%5:%6   %7")
      .arg(t.day)
      .arg(t.month)
      .arg(t.year)
      .arg(t.hour)
      .arg(t.minute, 2, 10, QLatin1Char('0'))
      .arg(t.second, 2, 10, QLatin1Char('0'))
      .arg(text)
      .toStdString();
}

// index is an archive index, not a list row; callers map rows through poradi first.
std::string TNStrankaArchiv::TextPrijemce(int index, const TNArchiv& archiv) {
  const TNZprava& z = archiv[index];
  const std::string cislo = TNSkladani::TextPredvolby(z.predvolba) + " " + TNText::ToUtf8(z.mobil);
  if (z.jmeno.IsEmpty()) return cislo;
  return TNText::ToUtf8(z.jmeno) + " [" + cislo + "]";
}

// Because the row and item live in the main window, the choice is still there the next time the
// page is activated.
TNListSelection& TNStrankaArchiv::Selection() const {
  return Main().ArchiveSelection();
}

// NactiArchiv leaves no current row, so the click handler that follows clears the preview and
// disables the per-message commands and Save; the page is always reported ready.
bool TNStrankaArchiv::Priprav() {
  m_ui->check12PouzitCislo->setChecked(Nastaveni().Cti(TNKlice::DoNoveZpravyPouzitCisloPrijemce));
  NactiArchiv();
  list12ArchivClick();
  return true;
}

void TNStrankaArchiv::NactiArchiv() {
  TNArchiv& a = *Kontext().archiv;
  QListWidget* list = m_ui->list12Archiv;
  nacita_ = true;
  list->clear();
  // poradi is resized to the message count and then sorted by the requested key and direction; it
  // holds archive indices in display order.
  a.VelikostPoradi(a.Pocet());
  a.Serad(a.pozadovaneRazeni, a.pozadovaneOdNejstarsi);
  for (const int32_t i : a.poradi) {
    const TNZprava& z = a[i];
    // The accessible text carries what the delegate paints: recipient, gateway, date and the
    // message in one line.
    auto* item = new QListWidgetItem(Q(TNText::ToUtf8(z.jmeno)));
    // What the item shows, for screen readers.
    item->setData(
        Qt::AccessibleTextRole,
        Q(TextPrijemce(i, a) + " (" + TNSkladani::NazevBrany(z.brana) + ")\n" + TextRadku(z)));
    list->addItem(item);
  }
  // No row is current after a refill, and nacita_ keeps this from running the selection handling.
  list->setCurrentRow(-1);
  nacita_ = false;
  // The viewport is repainted explicitly since the delegate reads the archive, not the items.
  list->viewport()->update();
  m_ui->label12StatusText->setText(
      QStringLiteral("Počet odeslaných zpráv ve Vašem archívu: %1").arg(list->count()));
}

// A row of -1, or one beyond poradi, stores -1 for both the item and the row and disables the
// commands; otherwise the item is the archive index for that row.
void TNStrankaArchiv::VyberZpravu() {
  TNArchiv& a = *Kontext().archiv;
  const int row = m_ui->list12Archiv->currentRow();
  const bool platna = row >= 0 && row < static_cast<int>(a.poradi.size());
  Selection().item = platna ? a.poradi[static_cast<size_t>(row)] : -1;
  Selection().row = platna ? row : -1;
  NastavPolozkyArchivu(platna);
}

void TNStrankaArchiv::NastavPolozkyArchivu(bool enabled) {
  for (QAction* a : {mnuPouzit_, mnuVymazat_, popupPouzit_, popupVymazat_}) a->setEnabled(enabled);
  m_ui->btn12PouzitJakoNovouZpravu->setEnabled(enabled);
  m_ui->btn12VymazatZpravuZArchivu->setEnabled(enabled);
  m_ui->check12PouzitCislo->setEnabled(enabled);
  // Save in the dialog is allowed only with a valid selection, together with the page's own
  // commands and the checkbox.
  Dialog().PovolUlozit(enabled);
}

void TNStrankaArchiv::list12ArchivClick() {
  VyberZpravu();
  // The highlight depends on the current row, which the delegate reads, so the viewport is
  // repainted on every selection change.
  m_ui->list12Archiv->viewport()->update();
  const TNArchiv& a = *Kontext().archiv;
  const int32_t i = Selection().item;
  if (i < 0) {
    m_ui->edit12NahledKomu->clear();
    m_ui->memo12Nahled->clear();
    return;
  }
  m_ui->edit12NahledKomu->setText(Q(TextPrijemce(i, a)));
  m_ui->memo12Nahled->setPlainText(Q(TNText::ToUtf8(a[i].text)));
}

// The stored row is restored, or row 0 when it is out of range; with an empty list no row is set,
// and the click handler then clears the preview and disables the commands.
void TNStrankaArchiv::Aktivuj() {
  QListWidget* list = m_ui->list12Archiv;
  if (list->count() > 0) {
    int row = Selection().row;
    if (row < 0 || row >= list->count()) row = 0;
    nacita_ = true;
    list->setCurrentRow(row);
    nacita_ = false;
  }
  list->setFocus();
  list12ArchivClick();
}

// The composer receives the archive index, not the list row; the empty TNUlozeni accepts the page.
TNUlozeni TNStrankaArchiv::Uloz() {
  Kontext().composer->Apply(TNComposerCmd::UseArchived{Selection().item});
  // The sidebar's row goes without touching the recipient just set.
  Main().ZrusVyberKontaktu();
  Main().PozadavekFocusu();
  return {};
}

// Clicking below the last item gives row -1, which clears the selection and the preview; the popup
// is opened only after the selection and the enabled state follow the clicked row.
void TNStrankaArchiv::list12ArchivMouseDown(QMouseEvent* event) {
  QListWidget* list = m_ui->list12Archiv;
  list->setFocus(Qt::MouseFocusReason);
  const Qt::MouseButton b = event->button();
  if (b == Qt::RightButton || b == Qt::MiddleButton) {
    nacita_ = true;
    list->setCurrentRow(-1);
    nacita_ = false;
  }
  const int row = list->indexAt(event->position().toPoint()).row();
  nacita_ = true;
  list->setCurrentRow(row);
  nacita_ = false;
  list12ArchivClick();
  if (b == Qt::RightButton) popupArchiv_->popup(event->globalPosition().toPoint());
}

// Every mouse event on the viewport is consumed, so the list's own click, drag and release
// handling never runs and selection changes only through list12ArchivMouseDown.
bool TNStrankaArchiv::eventFilter(QObject* watched, QEvent* event) {
  QListWidget* list = m_ui->list12Archiv;
  if (watched == list->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        list12ArchivMouseDown(static_cast<QMouseEvent*>(event));
        return true;
      case QEvent::MouseButtonDblClick:
        // A left double click reuses the message only when a valid row was stored by the preceding
        // press.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && Selection().row >= 0)
          mnuPouzitJakoNovouZpravuClick();
        return true;
      case QEvent::MouseMove:
        // Moving with a button held only repaints; it never moves the selection.
        if (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton) list->viewport()->update();
        return true;
      case QEvent::MouseButtonRelease:
        return true;
      default:
        return false;
    }
  }
  if (watched == list && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // The key filter runs before the list handles the key, so this stores the row as it was; arrow
    // keys pass on and then change the row through currentRowChanged.
    VyberZpravu();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      mnuPouzitJakoNovouZpravuClick();
      return true;
    }
    if (key == Qt::Key_Delete) {
      mnuVymazatZpravuZArchivuClick();
      return true;
    }
    return false;
  }
  // Focus events are only observed, not consumed, so the list and the preview still get them.
  if (watched == list && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    list->viewport()->update();  // the highlight's colour follows the focus
  if (watched == m_ui->memo12Nahled &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    memo12NahledFocus(event->type() == QEvent::FocusIn);
  return false;
}

void TNStrankaArchiv::memo12NahledFocus(bool in) {
  // The selectors name each panel by object name, so the colour is not applied to their child
  // widgets.
  m_ui->p12Nahled1->setStyleSheet(
      in ? QStringLiteral("#p12Nahled1 { background: rgb(49,106,197); }")
         : QStringLiteral("#p12Nahled1 { background: black; }"));
  m_ui->p12Nahled2->setStyleSheet(
      in ? QStringLiteral("#p12Nahled2 { background: rgb(49,106,197); }")
         : QStringLiteral("#p12Nahled2 { background: white; }"));
}

void TNStrankaArchiv::mnuPouzitJakoNovouZpravuClick() {
  // Reuse goes through the dialog's Save, the same path as its button, which ends in Uloz.
  Dialog().btnUlozitClick();
}

void TNStrankaArchiv::mnuVymazatZpravuZArchivuClick() {
  const int32_t i = Selection().item;
  // With no selected item, Selection().item is -1, so this warns instead of deleting.
  if (i < 0 || i >= m_ui->list12Archiv->count()) {
    TNMessageBox::Box("Není vybrána žádná SMS k vymazání!\nKliknutím vyberte SMS a akci opakujte.",
                      "Vyberte SMS", TNMsgIcon::Warning);
    return;
  }
  Kontext().global->VymazZpravu(i);
  // The refill leaves no current row, so after a deletion nothing is selected and the preview is
  // empty.
  NactiArchiv();
  list12ArchivClick();
}

void TNStrankaArchiv::mnuVymazatCelyArchivClick() {
  // The refill afterwards updates the status count and disables the per-message commands.
  Kontext().global->VymazArchiv();
  NactiArchiv();
  list12ArchivClick();
}
