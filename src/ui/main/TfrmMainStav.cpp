// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's status panels, information strip, advertisement strip, the home server's
// and the update's events, and the commands that only open a link or a box.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include "core/TNCommon.h"
#include "core/TNDeployment.h"
#include "core/TNText.h"
#include "online/TNDomovskyServer.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "online/TNNastaveni.h"
#include "online/TNUpdate.h"
#include "sending/TNBrana.h"
#include "stores/TNKontakty.h"
#include "ui/TNQtText.h"
#include "ui/main/TNGradient.h"
#include "ui/main/TNMessageBox.h"
#include "ui/main/TNStatusBar.h"
#include "ui/main/TNView.h"
#include "ui/main/TfrmMain.h"
#include "ui_TfrmMain.h"

namespace {

using kurk3ui::Q;
using kurk3ui::T;

void Barva(QWidget* w, QPalette::ColorRole role, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(role, c);
  w->setPalette(p);
}

void Podtrzeni(QWidget* w, bool on) {
  QFont f = w->font();
  f.setUnderline(on);
  w->setFont(f);
}

const char* const kNovaVerze =
    "Na internetu je pro Vás zdarma k dispozici aktualizace aplikace. Stahujte ZDE.";
const char* const kNovaVerzeHint = "Kliknutím otevřete domovskou www stránku programu";

}  // namespace

// ---------------------------------------------------------------------------------------------
// Events of the home server, the update and the birthday check (the window is attached with
// its port, TNGlobal::SetPort, and detached in the destructor)

void TfrmMain::SetServerPanel(bool loggedIn, const std::string& hint) {
  // Panels exist only once the view is created; before that the call returns at once and the
  // logged-in state is dropped, not stored. Green when logged in, red otherwise; the second colour
  // is the darker shade of the first.
  if (!view_->Created()) return;
  view_->PanelAt(TNView::Server)
      ->Colours(loggedIn ? QColor(0, 255, 0) : QColor(255, 0, 0),
                loggedIn ? QColor(0, 128, 0) : QColor(128, 0, 0), Q(hint));
}

// Restarting the login timer with a new interval; start() on a running timer restarts its
// countdown. The result is always true.
bool TfrmMain::RetryLogin(int32_t ms) {
  timerLogin->setInterval(ms);
  timerLogin->start();
  return true;
}

// Rotation stops first and the strip height is read from the home server. With start false the
// timer stays stopped. Otherwise one advertisement is shown at once instead of after a full
// interval.
void TfrmMain::AdvertisementsChanged(bool start) {
  timerReklama->stop();
  NastavReklamniPruh(kontext_.global->Domov().VyskaReklamnihoPruhu());
  if (!start) return;
  timerReklama->start();
  ZobrazReklamu();
}

void TfrmMain::SetAdStripHeight(int32_t height) {
  NastavReklamniPruh(height);
}

void TfrmMain::AddInformation(int32_t type, int32_t value, const std::string& text,
                              const std::string& hint) {
  // Birthdays: one entry per contact, never merged.
  ZobrazInformaci(PridejInformaci(text, hint, type != 1, value, type));
}

void TfrmMain::BringToFront() {
  ZobrazSe();
}

// Runs once while the window is built. The three labels get this window as their event filter, so
// their enter, leave and release events reach the window before the label handles them.
void TfrmMain::BuildStrips() {
  connect(timerReklama, &QTimer::timeout, this, &TfrmMain::ZobrazReklamu);
  for (QLabel* l : {m_ui->labelInfo, m_ui->labelTextAdTitle, m_ui->labelTextAdText})
    l->installEventFilter(this);
  for (QLabel* l : {m_ui->labelTextAdTitle, m_ui->labelTextAdText})
    l->setCursor(Qt::PointingHandCursor);
  // White text (yellow under the mouse) needs a dark strip to be read.
  m_ui->pInfo->setAutoFillBackground(true);
  // The same dark blue is the base for the close button's lighter panel below; both must change
  // together.
  Barva(m_ui->pInfo, QPalette::Window, QColor(31, 64, 122));
  Barva(m_ui->btnInfoZavrit, QPalette::ButtonText, Qt::white);
  // The panel a raised button shows under the mouse: a light one would hide the white cross.
  Barva(m_ui->btnInfoZavrit, QPalette::Button, QColor(31, 64, 122).lighter(130));
  // Both strips start in their idle look, as if the mouse had just left them.
  InfoHover(false);
  m_ui->pTextAd->setAutoFillBackground(true);
  m_ui->textAdRow->setContentsMargins(2, 0, 4, 0);  // "REKLAMA" 4 px from the right edge
  ReklamaHover(false);
}

// Returns true only for a left-button release on a watched label, which consumes the click. Enter,
// Leave and every other event pass on to the label.
bool TfrmMain::StavFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  const bool klik = t == QEvent::MouseButtonRelease &&
                    static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
  if (watched == m_ui->labelInfo) {
    if (t == QEvent::Enter) InfoHover(true);
    if (t == QEvent::Leave) InfoHover(false);
    if (klik) InfoClick();
    return klik;
  }
  if (watched == m_ui->labelTextAdTitle || watched == m_ui->labelTextAdText) {
    if (t == QEvent::Enter) ReklamaHover(true);
    if (t == QEvent::Leave) ReklamaHover(false);
    // Advertisement links are opened without the referrer flag, unlike the program's own pages.
    if (klik) OtevriOdkaz(kontext_.global->Domov().OdkazReklamy(), false);
    return klik;
  }
  return false;
}

bool TfrmMain::OtevriOdkaz(const std::string& url, bool referrer) {
  // Returns whatever the global object reports for opening the link.
  return kontext_.global->OtevriOdkaz(url, referrer);
}

// ---------------------------------------------------------------------------------------------
// Status panels

void TfrmMain::StatusClick(TNStatusBar* panel) {
  // The panel's click number selects the action. Example: 4 opens the product page with
  // "?go=support" appended. Numbers other than 1, 4, 9 and 10 do nothing.
  switch (panel->ClickNumber()) {
    case 1:
      UniDialog(TNStrankaDialogu::OProgramu);
      break;
    case 4:
      OtevriOdkaz(TNDeployment::Current().ProductPage() + "?go=support", true);
      break;
    case 9:
      kontext_.global->UzivatelskyUcet();
      break;
    case 10:
      kontext_.global->SMSmanagerUcet();
      break;
    default:
      break;
  }
}

void TfrmMain::ZobrazVerzi() {
  const TNGlobal& g = *kontext_.global;
  // Minor is padded to two digits: Major 3 and Minor 5 give "3.05".
  const QString verze = QString::asprintf("%d.%02d", g.Major, g.Minor);
  // The view keeps the text even before it is created; only the live panel update waits for
  // creation.
  view_->SetVersionText(verze);
  if (!view_->Created()) return;
  view_->PanelAt(TNView::Version)->Text(verze, std::nullopt);
  // The status bar is laid out again because the new text can change the panel's width.
  view_->LayoutStatusBar();
}

void TfrmMain::SetVersionPanel(TNBarvaVerze barva, const std::string& hint) {
  if (!view_->Created()) return;
  // Black unless the colour is silver or blue.
  QColor c(0, 0, 0);
  if (barva == TNBarvaVerze::Stribrna) c = QColor(192, 192, 192);
  if (barva == TNBarvaVerze::Modra) c = QColor(0, 0, 255);
  TNStatusBar* p = view_->PanelAt(TNView::Version);
  p->FontColour(c);
  // An empty hint keeps the panel's previous hint.
  if (!hint.empty()) p->Hint(Q(hint));
}

// ---------------------------------------------------------------------------------------------
// Information strip

void TfrmMain::NewVersionNotice() {
  // Once per run: the home server raises it only the first time.
  ZobrazInformaci(PridejInformaci(kNovaVerze, kNovaVerzeHint, true, -1, 0));
}

void TfrmMain::InfoHover(bool on) {
  // Yellow and underlined under the mouse, white otherwise, on the dark strip set up in
  // BuildStrips.
  Barva(m_ui->labelInfo, QPalette::WindowText, on ? QColor(255, 255, 0) : QColor(255, 255, 255));
  Podtrzeni(m_ui->labelInfo, on);
}

void TfrmMain::InfoClick() {
  // The label's "tag" holds the queue index of the entry on show. It is -1 once that entry is
  // removed, so a click in between does nothing.
  const int index = m_ui->labelInfo->property("tag").toInt();
  if (index < 0 || index >= fronta_.Pocet()) return;
  // The action may open a modal page, while which new entries can arrive and be shown; the
  // entry clicked is the one removed afterwards.
  const TNInformace entry = fronta_[index];
  switch (entry.typ) {
    case 0:
      // Type 0 opens the home page with the referrer flag.
      OtevriOdkaz(kontext_.global->Domov().AdresaWebu(TNKlice::Homepage), true);
      break;
    case 1: {
      // The entry names the contact by its number; a contact deleted since has no page.
      const TNKontakty& kontakty = *kontext_.kontakty;
      // Linear search by contact number; the first match opens that contact's birthday page. With
      // no match, nothing is opened.
      for (int32_t i = 0; i < kontakty.Pocet(); ++i) {
        if (kontakty[i].cislo != entry.hodnota) continue;
        UniDialog(TNStrankaDialogu::Narozeniny, 0, i);
        break;
      }
      // Focus goes back to the message text only when the Message page is the active one.
      if (ActivePage() == "Message") m_ui->memo00Text->setFocus();
      break;
    }
    case 4:
      // The news item is confirmed to the home server before its link is opened.
      kontext_.global->Domov().PotvrdNovinku();
      OtevriOdkaz(Nastaveni().CtiUtf8(TNKlice::Novinky_Odkaz), true);
      break;
    case 6:
      TNMessageBox::Box(
          "Program Quenlor SMS Kurýrek právě dokončil stahování souborů nové verze.\nPo "
          "ukončení programu bude provedena aktualizace souborů a příště již spustíte novou "
          "verzi.",
          "Automatická aktualizace", TNMsgIcon::Info);
      break;
    default:
      // Every type not handled here goes to FrontaInfoClick with the copied entry.
      FrontaInfoClick(entry);
      break;
  }
  VymazAktivniInformaci(index);
}

void TfrmMain::VymazAktivniInformaci(int index) {
  // The strip is hidden and the tag reset first, so a click on a stale label finds -1.
  SkryjInformaci();
  m_ui->labelInfo->setProperty("tag", -1);
  // ZobrazInformaci(-2) is called only when the removal succeeded and entries remain; otherwise
  // the strip stays hidden.
  if (fronta_.Odeber(index) && fronta_.Pocet() > 0) ZobrazInformaci(-2);
}

// ---------------------------------------------------------------------------------------------
// Advertisement strip

void TfrmMain::ZobrazReklamu() {
  // When the home server answers with zobrazit false, the previous title and text stay on the
  // strip.
  const TNReklama r = kontext_.global->Domov().ZobrazReklamu();
  if (!r.zobrazit) return;
  m_ui->labelTextAdTitle->setText(Q(r.titulek));
  // Each tooltip repeats its label's text.
  m_ui->labelTextAdTitle->setToolTip(Q(r.titulek));
  m_ui->labelTextAdText->setText(Q(r.text));
  m_ui->labelTextAdText->setToolTip(Q(r.text));
}

void TfrmMain::NastavReklamniPruh(int vyska) {
  m_ui->pTextAd->setFixedHeight(vyska);
}

void TfrmMain::ReklamaHover(bool on) {
  // While the mouse is over an advertisement, rotation pauses so the ad cannot change under the
  // cursor. On leave the timer restarts only if it is stopped and advertisements are available.
  if (on)
    timerReklama->stop();
  else if (!timerReklama->isActive() && kontext_.global->Domov().ReklamyDostupne())
    timerReklama->start();
  // The idle text and background colours come from BGR-packed integers converted by
  // TNGradient::FromBgr.
  const QColor sede = TNGradient::FromBgr(6118749);
  Barva(m_ui->labelTextAdTitle, QPalette::WindowText, on ? QColor(255, 0, 0) : sede);
  Barva(m_ui->labelTextAdText, QPalette::WindowText, on ? QColor(0, 0, 255) : sede);
  Podtrzeni(m_ui->labelTextAdTitle, on);
  Podtrzeni(m_ui->labelTextAdText, on);
  Barva(m_ui->pTextAd, QPalette::Window,
        on ? QColor(255, 255, 255) : TNGradient::FromBgr(16514043));
}

void TfrmMain::PrepniReklamu(QAction* polozka, bool (TNDomovskyServer::*prepni)(), bool obracene) {
  // The member-function pointer selects which home-server toggle runs. Its result sets the menu
  // item's check mark, inverted when obracene is true.
  const bool v = (kontext_.global->Domov().*prepni)();
  polozka->setChecked(obracene ? !v : v);
}

// ---------------------------------------------------------------------------------------------
// Commands

void TfrmMain::OtevriWeb(const TNKlicText& klic) {
  // Pages of the program's own site are always opened with the referrer flag.
  OtevriOdkaz(kontext_.global->Domov().AdresaWebu(klic), true);
}

void TfrmMain::Doporucit() {
  const TNNastaveni& s = Nastaveni();
  // A recommendation needs a username of at least three characters and an account ID other than
  // -1. Failing either, the user is warned and the account settings are opened.
  if (s.Cti(TNKlice::SmsUcet_Username).Length() < 3 || s.Cti(TNKlice::SmsUcet_ID) == -1) {
    TNMessageBox::Box(
        "Doporučení programu nelze provést, protože nemáte nastaven Uživatelský účet.\nNastavte "
        "účet v menu Nastavení - Uživatelský účet.",
        "Nemáte nastaven účet", TNMsgIcon::Warning);
    kontext_.global->UzivatelskyUcet();
    return;
  }
  // Encoded, so that a "&" or "#" in a value cannot add to or cut the query.
  OtevriOdkaz(kontext_.global->Domov().AdresaWebu(TNKlice::Homepage) +
                  "recommend.php?Username=" + s.CtiKodovane(TNKlice::SmsUcet_Username).Str() +
                  "&Email=" + s.CtiKodovane(TNKlice::SmsUcet_Email).Str(),
              true);
}

std::string TfrmMain::TextInfaOBrane(int brana, const std::string& webVyrobce) {
  // The gateway number is mapped through BranaId. The paid gateway's text ends with the maker's
  // web address passed in, and any unmapped gateway gets the "no gateway selected" text.
  switch (BranaId(brana)) {
    case TNBranaId::Vodafone:
      return "Bezplatná SMS brána do sítě Vodafone:\n\n - Brána je momentálně dočasně "
             "nefunkční.\n - Na opravě brány pracujeme, prosíme o strpení.";
    case TNBranaId::O2:
      return "Bezplatná SMS brána do sítě O2:\n\n - Umožňuje odeslat zdarma SMS o délce 60 "
             "znaků najednou.\n - Ze SMS Kurýrku můžete odeslat zprávu o délce 112 znaků.\n - "
             "Taková SMS se rozdělí a očísluje do dvou příchozích zpráv.\n - Před odesláním každé "
             "SMS je zatím nutné opsat kód z obrázku.\n - Na odstranění nutnosti opisování "
             "momentálně pracujeme.";
    case TNBranaId::TMobile:
      return "Bezplatná SMS brána do sítě T-Mobile:\n\n - Umožňuje odeslat zdarma SMS o délce "
             "160 znaků najednou.\n - Před odesláním každé SMS je zatím nutné opsat kód z "
             "obrázku.\n - Na odstranění nutnosti opisování momentálně pracujeme.";
    case TNBranaId::Placena:
      return "Placená SMS brána do všech sítí:\n\n - Umožňuje odeslat SMS o délce až 780 znaků "
             "najednou.\n - Dlouhá SMS se rozdělí a očísluje do až pěti příchozích zpráv.\n - "
             "Musíte mít vytvořen a nastaven účet v menu Nastavení - Uživatelský účet...\n - "
             "Pro odeslání SMS musíte zakoupit kredit na " +
             webVyrobce;
    case TNBranaId::SMSmanagerHigh:
      return "SMSmanager [High Quality] brána do všech sítí:\n\n - Špičková, spolehlivá brána. "
             "Ta nejlepší volba.\n - Umožňuje odeslat SMS o délce až 780 znaků najednou.\n - "
             "Dlouhá SMS se nerozděluje, ale přijde příjemci jako celek.\n - SMS může být "
             "odeslána s Vaším vlastním číslem jako číslem odesílatele.\n - Tato brána "
             "podporuje doručenky.\n - Musíte mít vytvořen a nastaven účet v menu Nastavení - "
             "SMSmanager účet...\n - Po bezplatném vytvoření účtu získáte zdarma kredit na "
             "vyzkoušení brány.\n\n - Cena SMS je 0,75 Kč bez DPH.";
    case TNBranaId::SMSmanagerLowcost:
      return "SMSmanager [Lowcost] brána do všech sítí:\n\n - Velice spolehlivá brána. Levnější "
             "varianta High Quality.\n - Umožňuje odeslat SMS o délce až 780 znaků najednou.\n "
             "- Dlouhá SMS se nerozděluje, ale přijde příjemci jako celek.\n - SMS je odeslána z "
             "anonymního čísla.\n - Musíte mít vytvořen a nastaven účet v menu Nastavení - "
             "SMSmanager účet...\n - Po bezplatném vytvoření účtu získáte zdarma kredit na "
             "vyzkoušení brány.\n\n - Cena SMS je 0,25 Kč bez DPH.";
    default:
      return "Není vybrána žádná brána!";
  }
}

void TfrmMain::InfoOBrane() {
  TNMessageBox::Box(TextInfaOBrane(Brana(), kontext_.makerWeb), "Informace o SMS bráně",
                    TNMsgIcon::Info);
}

// ---------------------------------------------------------------------------------------------
// Update at close

void TfrmMain::NainstalujAktualizaci() {
  TNDomovskyServer& d = kontext_.global->Domov();
  // The update is stopped before anything else.
  d.ZastavAktualizaci();
  std::unique_ptr<TNUpdate> vlastni;
  // A null pointer means this run started no update thread.
  TNUpdate* u = d.Update();
  if (u == nullptr) {
    // No update thread in this run: an update downloaded earlier (or by kurk3-cli) may wait in
    // "update.dat". One that is not newer than this program is never installed, only removed.
    vlastni = std::make_unique<TNUpdate>(TNUpdateOkoli::ZKontextu(kontext_));
    if (!vlastni->Nacti() || vlastni->NovaVerze <= kontext_.global->CisloVerze) {
      vlastni->Zahajeno = false;
      vlastni->Dokonceno = false;
    }
    // vlastni owns the object loaded here until this method returns; u only points at it or at the
    // home server's object.
    u = vlastni.get();
  }
  TNUpdateOkoli& o = u->Okoli();
  o.NaHlavni = nullptr;  // the thread has ended; this is the main thread
  o.udalosti = nullptr;
  // Every set override cursor must be matched by a restore, or the wait cursor would stay.
  o.Kurzor = [](bool on) {
    if (on)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  // The title hooks let the update read and change the window title while it installs.
  o.Titulek = [this] { return windowTitle().toStdString(); };
  o.NastavTitulek = [this](const std::string& t) { setWindowTitle(Q(t)); };
  // Runs on the main thread with the hooks above in place of the thread's.
  u->NainstalujAktualizaci();
}
