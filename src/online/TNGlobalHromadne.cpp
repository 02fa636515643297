// SPDX-License-Identifier: GPL-3.0-or-later
// The window's send to several recipients: the recipient box holds numbers or contacts'
// names separated by commas or semicolons. Every recipient is checked before anything goes
// out; the questions of a send's start are asked once; then one message each, in order, each
// with its block of progress lines, until the last one or a cancel. The end names those not
// delivered and offers to send to them again.
#include <utility>

#include "core/TNText.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "sending/TNBrana.h"
#include "sending/TNComposer.h"
#include "sending/TNHromadneOdeslani.h"
#include "sending/TNOdesilanaZprava.h"
#include "sending/TNWindowPort.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"

namespace {

std::string Nazev(const TNAdresat& a) {
  const std::string cislo = "+420 " + a.cislo;
  return a.popis.empty() ? cislo : a.popis + " [" + cislo + "]";
}

}  // namespace

void TNGlobal::OdeslatVice() {
  TNComposer& c = Composer();
  std::vector<std::string> chyby;
  const std::vector<TNAdresat> prijemci =
      TNHromadneOdeslani::Rozloz(c.Stav().prijemce, kontext_.kontakty.get(), chyby);
  if (prijemci.empty() && chyby.empty()) chyby.push_back("Není zadán žádný příjemce.");
  SpustVice(c.ToMessage(), prijemci, std::move(chyby), nullptr);
}

void TNGlobal::SpustVice(const TNSlozenaZprava& zaklad, const std::vector<TNAdresat>& prijemci,
                         std::vector<std::string> chyby, const TNString* zadaneHeslo) {
  if (!port_) return;
  TNWindowPort& w = *port_;
  TNComposer& c = Composer();
  for (std::string& chyba : TNHromadneOdeslani::Chyby(prijemci)) chyby.push_back(std::move(chyba));
  auto davka = std::make_unique<TNHromadneOdeslani>(zaklad, prijemci);
  // Each message as its recipient alone would get it: the chosen gateway, else the contact's
  // or the prefix's, and that gateway's limits and fallback.
  std::vector<TNComposerState> stavy;
  std::vector<int> brany;
  std::vector<bool> mimoProvoz;
  if (chyby.empty()) {
    for (size_t i = 0; i < davka->Celkem(); ++i) {
      const TNAdresat& a = davka->Adresat(i);
      TNComposerState st = c.ProPrijemce(a.cislo, zaklad.brana);
      if (st.brana <= Cislo(TNBranaId::Zadna))
        chyby.push_back(Nazev(a) + ": Není nastaven operátor příjemcova mobilního telefonu!");
      else if (const std::string delka = TNComposer::ChybaDelky(st); !delka.empty())
        chyby.push_back(Nazev(a) + ": " + delka);
      brany.push_back(st.brana);
      mimoProvoz.push_back(st.mimoProvoz);
      stavy.push_back(std::move(st));
    }
  }
  if (!chyby.empty()) {
    std::string text;
    for (const std::string& chyba : chyby) text += chyba + "\n";
    w.Show(text + "\nNebyla odeslána žádná zpráva.", "Chyba", TNMsgIcon::Error, TNMsgButtons::Ok);
    return;
  }
  TNString heslo;
  if (!PodminkyOdeslani(brany, mimoProvoz, heslo, zadaneHeslo, {})) return;
  bool ztratovy = false;
  TNText::FromUtf8(zaklad.text, &ztratovy);
  if (ztratovy && w.Show(kZtratovyText, "Nepodporované znaky", TNMsgIcon::Question,
                         TNMsgButtons::OkCancel) != TNMsgResult::Ok)
    return;
  hromadne_ = std::move(davka);
  hromadneStavy_ = std::move(stavy);
  hromadneHeslo_ = heslo;
  w.PlaySound(3);
  DalsiZHromadneho();
}

void TNGlobal::DalsiZHromadneho() {
  if (!hromadne_ || !port_) return;
  TNOdesilanaZprava& z = Zprava();
  if (z.Aktivni.load()) return;
  if (Ukoncit.load()) {
    // The program stops: the rest stays unsent, with nobody left to tell.
    hromadne_.reset();
    hromadneHeslo_.Clear();
    return;
  }
  if (hromadne_->Hotovo()) {
    KonecHromadneho();
    return;
  }
  TNWindowPort& w = *port_;
  const size_t i = hromadne_->Poradi();
  const TNComposerState& st = hromadneStavy_[i];
  TNSlozenaZprava m = hromadne_->Dalsi();
  m.brana = st.mimoProvoz ? Cislo(TNBranaId::Placena) : st.brana;
  m.jmenoKontaktu = hromadne_->Adresat(i).popis;
  // The composer's text and recipients stay until the end of the whole send.
  m.vymazatText = false;
  m.vymazatCislo = false;
  vymazatPrubeh_ = i == 0;
  const bool naplneno = z.Napln(m, w);
  vymazatPrubeh_ = true;
  if (!naplneno) {
    hromadne_->Zrus();
    KonecHromadneho();
    return;
  }
  if (i > 0) z.PridejRadek("");
  const std::string poradi = std::to_string(i + 1) + " z " + std::to_string(hromadne_->Celkem());
  z.PridejRadek(TNText::FromUtf8("Příjemce " + poradi + ": " + Nazev(hromadne_->Adresat(i))));
  if (st.mimoProvoz) PridejRadkyPrechodu(z);
  z.UcetHeslo = hromadneHeslo_;
  z.CisloOdesilatele = CisloOdesilatele();
  z.RozdelNaCasti(st.maxJedna, st.velikostCasti);
  w.Udalost({TNSendEvent::Druh::Zacatek, Nazev(hromadne_->Adresat(i)) + " (" + poradi + ")"});
  z.Zruseno.store(false);
  z.Prevzeti.store(0);
  z.Aktivni.store(true);
  if (worker_) worker_->Odesli();
}

void TNGlobal::VysledekHromadneho(int32_t kod) {
  TNOdesilanaZprava& z = Zprava();
  if (kod == TNVysledek::kDoruceno) Archivuj();
  if (kod == TNVysledek::kPreruseno) {
    z.PridejRadek("Přerušeno uživatelem.");
    hromadne_->Zrus();
  }
  hromadne_->Vysledek(kod);
  // The next one starts once the send lane is done with this one.
  hlavni_.Posli([this] { DalsiZHromadneho(); });
}

void TNGlobal::KonecHromadneho() {
  std::unique_ptr<TNHromadneOdeslani> davka = std::move(hromadne_);
  hromadneStavy_.clear();
  TNString heslo = hromadneHeslo_;
  hromadneHeslo_.Clear();
  if (!davka || !port_) return;
  TNWindowPort& w = *port_;
  TNOdesilanaZprava& z = Zprava();
  TNComposer& c = Composer();
  const TNSlozenaZprava& zaklad = davka->Zaklad();
  const std::vector<TNAdresat> nedorucene = davka->Nedorucene();
  z.PridejRadek("");
  z.PridejRadek(TNText::FromUtf8(davka->Souhrn()));
  if (nedorucene.empty()) {
    c.Apply(
        TNComposerCmd::SetOutages{VypadekVodafone.load(), VypadekO2.load(), VypadekTMobile.load()});
    c.Apply(TNComposerCmd::Delivered{zaklad.vymazatText, zaklad.vymazatCislo});
    if (zaklad.vymazatCislo) ZobrazKredit();
    w.PlaySound(1);
    w.Udalost({TNSendEvent::Druh::Doruceno, davka->Souhrn()});
    return;
  }
  std::string seznam;
  z.PridejRadek("Neodesláno:");
  for (const TNAdresat& a : nedorucene) {
    z.PridejRadek(TNText::FromUtf8("  " + Nazev(a)));
    seznam += Nazev(a) + "\n";
  }
  // Those not delivered stay in the recipient box, with the text, for another try.
  if (davka->Odeslano() > 0) {
    c.Apply(
        TNComposerCmd::SetRecipient{TNHromadneOdeslani::Pole(nedorucene, kontext_.kontakty.get())});
    if (zaklad.brana > Cislo(TNBranaId::Zadna)) c.Apply(TNComposerCmd::SetGateway{zaklad.brana});
  }
  w.PlaySound(2);
  w.Udalost({TNSendEvent::Druh::Selhani,
             davka->Souhrn() + ", neodeslaní příjemci zůstali v poli příjemce."});
  // After a cancel the user has said enough.
  if (davka->Zruseno()) return;
  const TNMsgResult r = w.Show(davka->Souhrn() + ".\nNeodesláno:\n" + seznam +
                                   "\nPřejete si zprávu odeslat znovu jen těmto příjemcům?",
                               "Neodeslané zprávy", TNMsgIcon::Question, TNMsgButtons::YesNo);
  if (r != TNMsgResult::Yes) return;
  SpustVice(zaklad, nedorucene, {}, heslo.IsEmpty() ? nullptr : &heslo);
}
