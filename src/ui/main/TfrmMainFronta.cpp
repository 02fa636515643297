// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TfrmMainFronta.h"

#include <QApplication>
#include <QListWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "core/TNText.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "platform/TNClock.h"
#include "sending/TNBrana.h"
#include "sending/TNHromadneOdeslani.h"
#include "sending/TNOdesilanaZprava.h"
#include "stores/TNFronta.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"
#include "ui/TNQtText.h"
#include "ui/main/TNFrontaInformaci.h"
#include "ui/main/TNMessageBox.h"
#include "ui/main/TfrmMain.h"
#include "ui_TfrmMain.h"

namespace {

// A recipient reads as the name with the number in brackets, or as the bare number when the name
// is empty: jmeno "A" and cislo "777000111" give "A [777000111]".
std::string Kdo(const TNPrijemceFronty& p) {
  return p.jmeno.empty() ? p.cislo : p.jmeno + " [" + p.cislo + "]";
}

// Joins the recipients with ", " between them. A message without recipients gives an empty string.
std::string Kdo(const TNZpravaFronty& z) {
  std::string s;
  for (const TNPrijemceFronty& p : z.prijemci) s += (s.empty() ? "" : ", ") + Kdo(p);
  return s;
}

// Finds the first recipient whose number equals cislo, or returns nullptr when there is none.
const TNPrijemceFronty* Prijemce(const TNZpravaFronty& z, const std::string& cislo) {
  for (const TNPrijemceFronty& p : z.prijemci)
    if (p.cislo == cislo) return &p;
  return nullptr;
}

}  // namespace

// The timer is a child of the window, so Qt deletes it with the window, and the QPointer timer_
// then reads null. The result hook is chained: the handler that was there before, kept in
// predchozi_, still runs first, then Vysledek.
TNFrontaOkna::TNFrontaOkna(TfrmMain& okno) : w_(okno) {
  auto* t = new QTimer(&okno);
  t->setObjectName(QStringLiteral("timerFronta"));
  t->setSingleShot(true);
  QObject::connect(t, &QTimer::timeout, &okno, [this] { Zkontroluj(); });
  timer_ = t;
  TNGlobal& g = *okno.kontext_.global;
  predchozi_ = g.NaVysledek;
  g.NaVysledek = [this](int32_t kod) {
    if (predchozi_) predchozi_(kod);
    Vysledek(kod);
  };
}

// Puts back the earlier handler, so the global stops calling into this object once it is gone.
// This is skipped when the global itself is already gone.
TNFrontaOkna::~TNFrontaOkna() {
  if (w_.kontext_.global) w_.kontext_.global->NaVysledek = predchozi_;
}

// Gives the ms until 50 ms past the turn of the minute. At second 20 and millisecond 300 it gives
// 39*1000 + 700 + 50 = 39750. At 59.999 it gives 0 + 1 + 50 = 51.
int TNFrontaOkna::DoDalsiMinuty() const {
  const TNClockFields f = TNClock::Now();
  return (59 - f.second) * 1000 + (1000 - f.millisecond) + 50;
}

// A check already due within ms stays, so a call can only bring the check sooner. A negative ms
// becomes 0. While stopped, or once the timer is gone, nothing is planned.
void TNFrontaOkna::Naplanuj(int ms) {
  if (!timer_ || !bezi_) return;
  if (timer_->isActive() && timer_->remainingTime() <= ms) return;
  timer_->start(std::max(0, ms));
}

// A new run forgets the earlier answers, notices and requests. The first check then offers the
// missed messages before it sends anything.
void TNFrontaOkna::Spust() {
  bezi_ = true;
  nabidnout_ = true;
  ponechane_.clear();
  ohlasene_.clear();
  pozadovane_.clear();
  Naplanuj(0);
}

// With bezi_ false, later Naplanuj calls do nothing, and a check that still fires returns at once.
void TNFrontaOkna::Zastav() {
  bezi_ = false;
  if (timer_) timer_->stop();
}

// Clearing both marks lets the changed message be sent or announced again. A person's request in
// pozadovane_ stays.
void TNFrontaOkna::Zmena(int32_t cislo) {
  ponechane_.erase(cislo);
  ohlasene_.erase(cislo);
  Naplanuj(0);
}

// kontroluje_ keeps a second check from starting while this one runs its boxes and send.
void TNFrontaOkna::Zkontroluj() {
  if (!bezi_ || w_.stopped_ || kontroluje_) return;
  // A queued send runs: its result checks again.
  if (cislo_ != 0) return;
  // The user's own send, or a page or box open: the queue waits for them. So it does for the
  // worker, which the start creates once the window has been drawn.
  if (!w_.kontext_.global->PracovnikBezi() || w_.kontext_.zprava->Aktivni.load() ||
      w_.dialogDepth_ > 0 || QApplication::activeModalWidget() != nullptr) {
    // Tries again in two seconds rather than at the next minute.
    Naplanuj(2000);
    return;
  }
  kontroluje_ = true;
  if (nabidnout_) {
    nabidnout_ = false;
    NabidniZmeskane();
  }
  TNFronta& fronta = *w_.kontext_.fronta;
  bool zacalo = false;
  // NaRade gives the messages due now, and each is tried in turn until one send starts. So at most
  // one queued send runs at a time.
  for (int32_t n : fronta.NaRade(TNTermin::Ted())) {
    if (ponechane_.count(n) || w_.stopped_) continue;
    const TNZpravaFronty* z = fronta.Najdi(n);
    if (!z) continue;
    // Picks the first recipient without an error. The others follow through later results.
    const TNPrijemceFronty* dalsi = nullptr;
    for (const TNPrijemceFronty& p : z->prijemci)
      if (p.chyba.empty()) {
        dalsi = &p;
        break;
      }
    if (!dalsi) continue;  // every one failed: waits for a new time
    // Unless a person asked for this message, a gateway that needs a picture code or a password
    // only gets it announced, not sent.
    if (!pozadovane_.count(n)) {
      const std::string proc = PotrebujeCloveka(*z, dalsi->cislo);
      if (!proc.empty()) {
        Ohlas(*z, proc);
        continue;
      }
    }
    // Odesli works on a copy rather than on the record inside the queue, which Selhalo changes.
    const TNZpravaFronty kopie = *z;
    if (Odesli(kopie, dalsi->cislo)) {
      zacalo = true;
      break;
    }
  }
  kontroluje_ = false;
  // When nothing started, the next check comes at the next minute. A started send plans its own
  // check from Vysledek.
  if (!zacalo) Naplanuj(DoDalsiMinuty());
}

void TNFrontaOkna::NabidniZmeskane() {
  TNFronta& fronta = *w_.kontext_.fronta;
  bool zmena = false;
  for (int32_t n : fronta.NaRade(TNTermin::Ted())) {
    const TNZpravaFronty* z = fronta.Najdi(n);
    if (!z) continue;
    std::string text = z->text;
    // A text over 120 characters is cut to 117 plus "...", which makes 120.
    if (TNSkladani::DelkaTextu(text) > 120)
      text = QString::fromStdString(text).left(117).toStdString() + "...";
    const TNMsgResult r = TNMessageBox::Box(
        "Zpráva z fronty měla být odeslána " + z->kdy.Text() +
            ", kdy program neběžel.\n\nPříjemci: " + Kdo(*z) + "\nText: " + text +
            "\n\nPřejete si ji odeslat nyní?\nAno – odeslat nyní, Ne – vymazat ji z fronty, "
            "Storno – ponechat ji ve frontě.",
        "Zmeškaná zpráva z fronty", TNMsgIcon::Question, TNMsgButtons::YesNoCancel);
    if (r == TNMsgResult::Yes) {
      // A person is here: every recipient gets another try, prompts included.
      pozadovane_.insert(n);
      std::vector<std::string> cisla;
      for (const TNPrijemceFronty& p : z->prijemci) cisla.push_back(p.cislo);
      // The call comes before "|| zmena", so short-circuiting never skips it for later recipients.
      // An empty reason clears each recipient's error.
      for (const std::string& c : cisla) zmena = fronta.Selhalo(n, c, std::string()) || zmena;
    } else if (r == TNMsgResult::No) {
      // No removes the message from the queue. Any other answer keeps it, out of the timer's reach
      // for this run.
      zmena = fronta.Vymaz(n) || zmena;
    } else {
      ponechane_.insert(n);
    }
  }
  // The queue is saved once, and only when something changed.
  if (zmena) w_.kontext_.UlozFrontu();
}

// Tries the message's own gateway first, then the contact found by the number, then the prefix
// rule with the setup flag. A result at or below Zadna means no gateway.
int TNFrontaOkna::BranaPrijemce(const TNZpravaFronty& z, const std::string& cislo) const {
  if (z.brana > Cislo(TNBranaId::Zadna)) return z.brana;
  const TNKontakty& kontakty = *w_.kontext_.kontakty;
  const int32_t i = kontakty.NajdiCislo(TNText::FromUtf8(cislo), 7, 0);
  if (i >= 0 && kontakty[i].brana > Cislo(TNBranaId::Zadna)) return kontakty[i].brana;
  return TNSkladani::VyberOperatora(
      cislo, Cislo(TNBranaId::Zadna),
      Cti(*w_.kontext_.setup, TNKlice::AutomatickeNastaveniOperatoraPodlePredvolby));
}

std::string TNFrontaOkna::PotrebujeCloveka(const TNZpravaFronty& z,
                                           const std::string& cislo) const {
  // Three gateways want a picture code. A Domovsky account wants the password unless the setup
  // remembers it.
  const TNBranaId b = BranaId(BranaPrijemce(z, cislo));
  if (b == TNBranaId::Vodafone || b == TNBranaId::O2 || b == TNBranaId::TMobile)
    return "brána " + TNSkladani::NazevBrany(Cislo(b)) + " chce opsat kód z obrázku";
  if (PodminkyBrany(b).ucet == TNUcetBrany::Domovsky &&
      !Cti(*w_.kontext_.setup, TNKlice::SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav))
    return "placená SMS chce heslo uživatelského účtu";
  return std::string();
}

void TNFrontaOkna::Ohlas(const TNZpravaFronty& z, const std::string& proc) {
  // A message is announced only once, until Zmena or a click on its entry clears the mark. The
  // tray balloon shows only while the window is hidden and the tray icon is visible.
  if (!ohlasene_.insert(z.cislo).second) return;
  const std::string text =
      "Zpráva z fronty pro " + Kdo(z) + " čeká na vás: " + proc + ". Klikněte sem a odešlete ji.";
  w_.ZobrazInformaci(w_.PridejInformaci(text, "Zpráva měla být odeslána " + z.kdy.Text(), false,
                                        z.cislo, kInfoCekaNaVas));
  if (w_.trayIcon && w_.trayIcon->isVisible() && !w_.isVisible())
    w_.trayIcon->showMessage(QStringLiteral("Quenlor SMS Kurýrek 3"), kurk3ui::Q(text));
}

// Saves the draft into koncept_, loads the queued message into the composer, sets cislo_ and
// prijemce_, then starts the window's send flow.
bool TNFrontaOkna::Odesli(const TNZpravaFronty& z, const std::string& cislo) {
  TNComposer& c = w_.Sklad();
  const TNComposerState& s = c.Stav();
  koncept_ = Koncept{s.prijemce, s.brana, s.text, s.archivovat, s.vymazatText, s.vymazatCislo};
  c.Apply(TNComposerCmd::Restore{cislo, z.brana, z.text});
  // Without a gateway of its own the recipient's contact or prefix chooses, as when typed.
  if (z.brana <= Cislo(TNBranaId::Zadna)) c.Apply(TNComposerCmd::SetRecipient{cislo});
  c.Apply(TNComposerCmd::SetFlags{z.archivovat, z.vymazatText, z.vymazatCislo});
  cislo_ = z.cislo;
  prijemce_ = cislo;
  // Counts the boxes shown so far, so that only a box shown during this send gives the reason.
  const size_t boxu = TNMessageBox::History().size();
  w_.kontext_.global->OdeslatZpravu();
  // Counts as started if the send is active, or if cislo_ is already 0 because Vysledek ran within
  // OdeslatZpravu.
  if (w_.kontext_.zprava->Aktivni.load() || cislo_ == 0) return true;
  // A check refused it or the person cancelled a prompt: the box said why.
  const auto boxy = TNMessageBox::History();
  const std::string proc =
      boxy.size() > boxu ? boxy.back().text : std::string("Odeslání se nepodařilo zahájit.");
  cislo_ = 0;
  w_.kontext_.fronta->Selhalo(z.cislo, cislo, proc);
  w_.kontext_.UlozFrontu();
  ObnovKoncept();
  return false;
}

// With cislo_ at 0 the result belongs to the user's own send. Otherwise the queued recipient is
// marked delivered or failed, the queue saved and the draft restored.
void TNFrontaOkna::Vysledek(int32_t kod) {
  if (cislo_ == 0) {
    // The user's own send ended: what waited for it goes now.
    Naplanuj(1000);
    return;
  }
  const int32_t n = cislo_;
  cislo_ = 0;
  TNFronta& fronta = *w_.kontext_.fronta;
  if (kod == TNVysledek::kDoruceno) {
    fronta.Doruceno(n, prijemce_);
    // The person's request is dropped only once the whole message has left the queue.
    if (!fronta.Najdi(n)) pozadovane_.erase(n);
  } else {
    // The failure reason is the last line of the status list, or a default text when the list is
    // empty or that line is empty.
    const int radku = w_.m_ui->list1Stav->count();
    std::string proc =
        radku > 0 ? w_.m_ui->list1Stav->item(radku - 1)->text().toStdString() : std::string();
    if (proc.empty()) proc = "Zpráva nebyla odeslána.";
    fronta.Selhalo(n, prijemce_, proc);
  }
  w_.kontext_.UlozFrontu();
  ObnovKoncept();
  // Checks again at once, for the next recipient or message.
  Naplanuj(0);
}

void TNFrontaOkna::ObnovKoncept() {
  if (!koncept_) return;
  // koncept_ is cleared before the composer is touched, so a second call restores nothing.
  const Koncept k = *koncept_;
  koncept_.reset();
  TNComposer& c = w_.Sklad();
  c.Apply(TNComposerCmd::Restore{k.prijemce, k.brana, k.text});
  c.Apply(TNComposerCmd::SetFlags{k.archivovat, k.vymazatText, k.vymazatCislo});
  c.Apply(TNComposerCmd::HideSentStrip{});
}

// A queued-message entry opens the queue page. A waiting entry asks for the send with prompts
// allowed, if the message is still queued.
void TNFrontaOkna::InfoClick(const TNInformace& entry) {
  if (entry.typ == kInfoZarazeno) {
    w_.UniDialog(TNStrankaDialogu::Fronta);
    return;
  }
  if (entry.typ != kInfoCekaNaVas) return;
  ohlasene_.erase(entry.hodnota);
  if (!w_.kontext_.fronta->Najdi(entry.hodnota)) return;
  pozadovane_.insert(entry.hodnota);
  Naplanuj(0);
}

// Applies the checks of a send, asks for the time, adds the message to the queue, then clears the
// composer as a send would. Any failed check shows an error box and queues nothing.
void TNFrontaOkna::OdeslatPozdeji() {
  TNComposer& c = w_.Sklad();
  const TNComposerState s = c.Stav();
  const TNSlozenaZprava m = c.ToMessage();
  auto chyba = [](const std::string& text) { TNMessageBox::Box(text, "Chyba", TNMsgIcon::Error); };
  // The checks of a send, before anything is queued.
  const bool seznam = TNHromadneOdeslani::JeSeznam(s.prijemce);
  TNZpravaFronty z;
  if (!seznam) {
    // A single recipient must be exactly nine digits, with no prefix or spaces allowed.
    if (m.prijemce.size() != 9)
      return chyba("Telefonní číslo příjemce musí obsahovat přesně 9 číslic!");
    if (m.prijemce.find_first_not_of("0123456789") != std::string::npos)
      return chyba("Telefonní číslo příjemce musí obsahovat pouze číslice!");
    z.prijemci.push_back({m.prijemce, m.jmenoKontaktu, {}});
  } else {
    // As a send to several checks them: names resolved, every bad one named, at most 100.
    std::vector<std::string> chyby;
    const std::vector<TNAdresat> adresati =
        TNHromadneOdeslani::Rozloz(s.prijemce, w_.kontext_.kontakty.get(), chyby);
    // The list's own errors are asked for only when Rozloz found none.
    if (chyby.empty()) chyby = TNHromadneOdeslani::Chyby(adresati);
    if (chyby.empty() && adresati.empty()) chyby.push_back("Není zadán žádný příjemce.");
    if (!chyby.empty()) {
      std::string text;
      for (const std::string& c : chyby) text += (text.empty() ? "" : "\n") + c;
      return chyba(text);
    }
    for (const TNAdresat& a : adresati) {
      std::string devet;
      // The nine-digit form from DevetCislic is both stored and compared.
      TNSkladani::DevetCislic(a.cislo, devet);
      if (Prijemce(z, devet)) continue;  // the same number twice gets one message
      z.prijemci.push_back({devet, a.popis, {}});
    }
  }
  z.brana = s.brana;
  // z.brana is set before this loop, so a gateway chosen in the composer covers every recipient.
  for (const TNPrijemceFronty& p : z.prijemci)
    if (BranaPrijemce(z, p.cislo) <= Cislo(TNBranaId::Zadna))
      return chyba(!seznam ? std::string("Není nastaven operátor příjemcova mobilního telefonu!")
                           : "Není nastaven operátor příjemcova mobilního telefonu: " + p.cislo);
  if (m.text.empty()) return chyba("Není vyplněn text SMS zprávy, který chcete odeslat!");

  const TNDialogAnswer a = w_.DialogPage(NazevStranky(TNStrankaDialogu::OdeslatPozdeji));
  // A cancelled page or an unreadable time leaves the composer and the queue untouched.
  if (!a.confirmed || !TNTermin::Precti(a.text, z.kdy)) return;
  z.zarazeno = TNTermin::Ted();
  z.text = m.text;
  z.archivovat = s.archivovat;
  z.vymazatText = s.vymazatText;
  z.vymazatCislo = s.vymazatCislo;
  TNFronta& fronta = *w_.kontext_.fronta;
  const int32_t cislo = fronta.Pridej(z);
  // Pridej returns 0 when it could not add the message.
  if (cislo == 0) return chyba("Zprávu se nepodařilo zařadit do fronty.");
  w_.kontext_.UlozFrontu();
  // The composer as after a send, without the strip that says it was sent.
  c.Apply(TNComposerCmd::Delivered{s.vymazatText, s.vymazatCislo});
  c.Apply(TNComposerCmd::HideSentStrip{});
  w_.ZobrazInformaci(w_.PridejInformaci(
      "Zpráva pro " + Kdo(z) + " je ve frontě a bude odeslána " + z.kdy.Text() + ".",
      "Kliknutím sem otevřete frontu zpráv", false, cislo, kInfoZarazeno));
  // Brings the next check to the next minute, unless a sooner one is already planned.
  Naplanuj(DoDalsiMinuty());
}

// ---------------------------------------------------------------------------------------------
// The window's entry points

void TfrmMain::SpustFrontu() {
  // The helper is made on first use. Entry points other than start and OdeslatPozdeji do nothing
  // until it exists.
  if (!frontaOkna_) frontaOkna_ = std::make_unique<TNFrontaOkna>(*this);
  frontaOkna_->Spust();
}

void TfrmMain::ZastavFrontu() {
  if (frontaOkna_) frontaOkna_->Zastav();
}

void TfrmMain::ZmenaFronty(int32_t cislo) {
  if (frontaOkna_) frontaOkna_->Zmena(cislo);
}

void TfrmMain::OdeslatPozdeji() {
  // Queuing also works before the queue has been started. The check this plans waits for Spust.
  if (!frontaOkna_) frontaOkna_ = std::make_unique<TNFrontaOkna>(*this);
  frontaOkna_->OdeslatPozdeji();
}

void TfrmMain::FrontaInfoClick(const TNInformace& entry) {
  if (frontaOkna_) frontaOkna_->InfoClick(entry);
}
