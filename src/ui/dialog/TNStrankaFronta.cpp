// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog/TNStrankaFronta.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "online/TNKontext.h"
#include "platform/TNClock.h"
#include "sending/TNComposer.h"
#include "ui/TNQtText.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/main/TNMessageBox.h"
#include "ui/main/TfrmMain.h"

namespace {

using kurk3ui::Q;

// The format shows no seconds, matching TNTermin, which holds only year, month, day, hour and
// minute.
constexpr const char* kFormat = "dd.MM.yyyy HH:mm";

QDateTimeEdit* TerminovePole(QWidget* parent, const char* name) {
  auto* dt = new QDateTimeEdit(parent);
  dt->setObjectName(QString::fromLatin1(name));
  dt->setDisplayFormat(QString::fromLatin1(kFormat));
  dt->setCalendarPopup(true);
  return dt;
}

// A time already gone is refused where it was chosen.
bool VBudoucnosti(const TNTermin& termin) {
  // The comparison is strict, so a time equal to now counts as already gone.
  if (termin > TNTermin::Ted()) return true;
  TNMessageBox::Box("Zvolený čas odeslání " + termin.Text() +
                        " již uplynul.\nZvolte datum a čas, které teprve přijdou.",
                    "Čas již uplynul", TNMsgIcon::Warning);
  return false;
}

}  // namespace

QDateTime QtTermin(const TNTermin& t) {
  // Seconds are always zero.
  return QDateTime(QDate(t.rok, t.mesic, t.den), QTime(t.hodina, t.minuta));
}

TNTermin TerminZQt(const QDateTime& dt) {
  const QDate d = dt.date();
  const QTime c = dt.time();
  // Any seconds in the Qt value are dropped.
  return {static_cast<uint16_t>(d.year()), static_cast<uint16_t>(d.month()),
          static_cast<uint16_t>(d.day()), static_cast<uint16_t>(c.hour()),
          static_cast<uint16_t>(c.minute())};
}

TNTermin PristiCelaHodina() {
  TNTermin t = TNTermin::Ted();
  t.minuta = 0;
  // Adding the hour through QDateTime carries over into the day, month and year: 23:40 becomes
  // 00:00 of the next day, and 14:00 becomes 15:00.
  return TerminZQt(QtTermin(t).addSecs(3600));
}

// ---------------------------------------------------------------------------------------------
// OdeslatPozdeji

TNStrankaOdeslatPozdeji::TNStrankaOdeslatPozdeji(TfrmUnidlg& dialog) : TNStranka(dialog) {
  auto* row = new QHBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("Odeslat zprávu:"), this);
  label->setObjectName(QStringLiteral("label10Termin"));
  dt10Termin_ = TerminovePole(this, "dt10Termin");
  label->setBuddy(dt10Termin_);
  row->addWidget(label);
  row->addWidget(dt10Termin_, 1);
}

bool TNStrankaOdeslatPozdeji::Priprav() {
  // Each preparation resets the field to the next full hour, so the last choice is not kept.
  dt10Termin_->setDateTime(QtTermin(PristiCelaHodina()));
  return true;
}

void TNStrankaOdeslatPozdeji::Aktivuj() {
  dt10Termin_->setFocus();
}

TNUlozeni TNStrankaOdeslatPozdeji::Uloz() {
  const TNTermin termin = TerminZQt(dt10Termin_->dateTime());
  // An invalid or past time keeps the page open with focus on the field; termin_ changes only when
  // the time is accepted.
  if (!termin.Platny() || !VBudoucnosti(termin)) {
    dt10Termin_->setFocus();
    return {false, false, false};
  }
  termin_ = termin;
  return {};
}

// ---------------------------------------------------------------------------------------------
// Fronta

TNStrankaFronta::TNStrankaFronta(TfrmUnidlg& dialog) : TNStranka(dialog) {
  auto* sloupec = new QVBoxLayout(this);
  list9Fronta_ = new QTreeWidget(this);
  list9Fronta_->setObjectName(QStringLiteral("list9Fronta"));
  list9Fronta_->setHeaderLabels({QStringLiteral("Odeslat"), QStringLiteral("Příjemci"),
                                 QStringLiteral("Text"), QStringLiteral("Brána")});
  list9Fronta_->setRootIsDecorated(false);
  list9Fronta_->setUniformRowHeights(true);
  list9Fronta_->setSelectionMode(QAbstractItemView::SingleSelection);
  list9Fronta_->header()->setStretchLastSection(false);
  // Only the text column stretches; the other three are sized to their contents in Napln.
  list9Fronta_->header()->setSectionResizeMode(2, QHeaderView::Stretch);
  sloupec->addWidget(list9Fronta_, 1);
  label9Prazdna_ = new QLabel(QStringLiteral("Ve frontě nečeká žádná zpráva."), this);
  label9Prazdna_->setObjectName(QStringLiteral("label9Prazdna"));
  sloupec->addWidget(label9Prazdna_);

  auto* radek = new QHBoxLayout();
  auto* label = new QLabel(QStringLiteral("Nový čas odeslání:"), this);
  dt9Termin_ = TerminovePole(this, "dt9Termin");
  label->setBuddy(dt9Termin_);
  btn9ZmenitCas_ = new QPushButton(QStringLiteral("Změnit čas"), this);
  btn9ZmenitCas_->setObjectName(QStringLiteral("btn9ZmenitCas"));
  btn9Vymazat_ = new QPushButton(QStringLiteral("Vymazat zprávu"), this);
  btn9Vymazat_->setObjectName(QStringLiteral("btn9Vymazat"));
  radek->addWidget(label);
  radek->addWidget(dt9Termin_);
  radek->addWidget(btn9ZmenitCas_);
  radek->addStretch(1);
  radek->addWidget(btn9Vymazat_);
  sloupec->addLayout(radek);

  connect(list9Fronta_, &QTreeWidget::itemSelectionChanged, this, [this] { VyberZmenen(); });
  connect(btn9ZmenitCas_, &QPushButton::clicked, this, [this] { btn9ZmenitCasClick(); });
  connect(btn9Vymazat_, &QPushButton::clicked, this, [this] { btn9VymazatClick(); });
}

void TNStrankaFronta::Aktivuj() {
  // The refill keeps the message that was selected, identified by its number rather than its row.
  Napln(Vybrana());
  list9Fronta_->setFocus();
}

int32_t TNStrankaFronta::Vybrana() const {
  const QTreeWidgetItem* item = list9Fronta_->currentItem();
  // The value is the message number stored in UserRole; 0 is returned when no item is both current
  // and selected.
  return item && item->isSelected() ? item->data(0, Qt::UserRole).toInt() : 0;
}

void TNStrankaFronta::Napln(int32_t vybrana) {
  const TNFronta& fronta = *Kontext().fronta;
  list9Fronta_->clear();
  QTreeWidgetItem* vyber = nullptr;
  for (const TNZpravaFronty& z : fronta.Zpravy()) {
    QStringList prijemci, chyby;
    for (const TNPrijemceFronty& p : z.prijemci) {
      prijemci << (p.jmeno.empty() ? Q(p.cislo) : Q(p.jmeno + " [" + p.cislo + "]"));
      if (!p.chyba.empty()) chyby << Q(p.cislo + ": " + p.chyba);
    }
    QString text = Q(z.text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    auto* item = new QTreeWidgetItem(list9Fronta_);
    item->setText(0, Q(z.kdy.Text()));
    item->setText(1, prijemci.join(QStringLiteral(", ")));
    item->setText(2, text);
    item->setText(
        3, z.brana > 0 ? Q(TNSkladani::NazevBrany(z.brana)) : QStringLiteral("podle příjemce"));
    item->setToolTip(2, Q(z.text));
    // A message that did not go shows why on its recipients; a long list shows whole there.
    item->setToolTip(1, chyby.isEmpty()
                            ? prijemci.join(QStringLiteral("\n"))
                            : QStringLiteral("Neodesláno – ") + chyby.join(QStringLiteral("\n")));
    item->setData(0, Qt::UserRole, z.cislo);
    // The first item is the default, replaced by the item whose number matches; if none matches,
    // the first message is selected.
    if (z.cislo == vybrana || !vyber) vyber = item;
  }
  for (int i = 0; i < 4; ++i)
    if (i != 2) list9Fronta_->resizeColumnToContents(i);
  // A group's many names must not push the text and the gateway out of sight.
  const int nejvic = list9Fronta_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 18;
  if (list9Fronta_->columnWidth(1) > nejvic) list9Fronta_->setColumnWidth(1, nejvic);
  // The notice shows only on an empty queue.
  label9Prazdna_->setVisible(fronta.Pocet() == 0);
  if (vyber) {
    list9Fronta_->setCurrentItem(vyber);
    vyber->setSelected(true);
  }
  // Called directly so the time field and buttons match the selection even when the refill emits
  // no selection signal.
  VyberZmenen();
}

void TNStrankaFronta::VyberZmenen() {
  const TNZpravaFronty* z = Kontext().fronta->Najdi(Vybrana());
  dt9Termin_->setEnabled(z != nullptr);
  btn9ZmenitCas_->setEnabled(z != nullptr);
  btn9Vymazat_->setEnabled(z != nullptr);
  // The time field is loaded only when a message is found; otherwise it keeps its old value but is
  // disabled.
  if (z) dt9Termin_->setDateTime(QtTermin(z->kdy));
}

void TNStrankaFronta::btn9ZmenitCasClick() {
  const int32_t cislo = Vybrana();
  TNFronta& fronta = *Kontext().fronta;
  const TNZpravaFronty* z = fronta.Najdi(cislo);
  if (!z) return;
  const TNTermin termin = TerminZQt(dt9Termin_->dateTime());
  if (!VBudoucnosti(termin)) return;
  // A new time is a new try: the reasons of the last one go.
  std::vector<std::string> prijemci;
  // The numbers are copied before the calls, so the loop does not read z's recipient list while
  // the queue is being changed; an empty reason clears each recipient's last failure.
  for (const TNPrijemceFronty& p : z->prijemci) prijemci.push_back(p.cislo);
  for (const std::string& p : prijemci) fronta.Selhalo(cislo, p, std::string());
  fronta.ZmenTermin(cislo, termin);
  Zapis(cislo);
  // The refill selects the same message again by its number.
  Napln(cislo);
}

void TNStrankaFronta::btn9VymazatClick() {
  const int32_t cislo = Vybrana();
  const TNZpravaFronty* z = Kontext().fronta->Najdi(cislo);
  if (!z) return;
  if (TNMessageBox::Box("Opravdu si přejete vymazat z fronty zprávu, která má být odeslána " +
                            z->kdy.Text() + "?",
                        "Vymazat zprávu", TNMsgIcon::Question,
                        TNMsgButtons::YesNo) != TNMsgResult::Yes)
    return;
  // The next message takes the place of the deleted one.
  int32_t dalsi = 0;
  const auto& zpravy = Kontext().fronta->Zpravy();
  // The successor is worked out before Vymaz: with numbers 4, 7 and 9, deleting 7 selects 9 and
  // deleting 9 selects 7; deleting the only message gives 0, leaving nothing to select.
  for (size_t i = 0; i < zpravy.size(); ++i)
    if (zpravy[i].cislo == cislo)
      dalsi = i + 1 < zpravy.size() ? zpravy[i + 1].cislo : (i > 0 ? zpravy[i - 1].cislo : 0);
  Kontext().fronta->Vymaz(cislo);
  Zapis(cislo);
  Napln(dalsi);
}

void TNStrankaFronta::Zapis(int32_t cislo) {
  // The queue is saved first, then the main window is told which message changed.
  Kontext().UlozFrontu();
  Main().ZmenaFronty(cislo);
}
