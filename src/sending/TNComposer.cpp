// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/TNComposer.h"

#include <cstdio>
#include <utility>

#include "core/TNText.h"
#include "sending/TNHromadneOdeslani.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"

// ---------------------------------------------------------------------------------------------
// Rules.

namespace TNSkladani {

// Three numbers per gateway, used by ZmenaBrany as part size, one-message limit and total limit;
// the default's -1 sets no one-message limit of its own, so the previous one stays.
Limity LimityBrany(int brana) {
  switch (BranaId(brana)) {
    case TNBranaId::Vodafone:
      return {160, 160, 160};
    case TNBranaId::O2:
      return {56, 60, 112};
    case TNBranaId::TMobile:
      return {156, 160, 160};
    case TNBranaId::Placena:
    case TNBranaId::SMSmanagerHigh:
    case TNBranaId::SMSmanagerLowcost:
      return {160, 160, 780};
    default:
      return {152, -1, 760};
  }
}

// The first three characters are matched against blank-separated three-digit prefixes, stepping
// four characters at a time, so "777123456" hits "777" and gives 5 (SMSmanagerHigh). Shorter input
// or no match gives -1.
int BranaPredvolby(std::string_view cislo) {
  if (cislo.size() < 3) return -1;
  static const struct {
    const char* predvolby;
    TNBranaId brana;
  } kTabulka[] = {
      {"601 602 606 607 720 721 722 723 724 725 726 727 728 729", TNBranaId::O2},
      {"603 604 605 730 731 732 733 734 735 736 737 738 739", TNBranaId::TMobile},
      {"608 773 774 775 776 777", TNBranaId::SMSmanagerHigh},
  };
  const std::string_view p = cislo.substr(0, 3);
  for (const auto& radek : kTabulka) {
    const std::string_view seznam = radek.predvolby;
    for (size_t i = 0; i + 3 <= seznam.size(); i += 4)
      if (seznam.substr(i, 3) == p) return Cislo(radek.brana);
  }
  return -1;
}

// Off: the gateway stays. On: an empty number gives Zadna, a known prefix gives its gateway, and
// any other number keeps the current one.
int VyberOperatora(std::string_view cislo, int brana, bool automaticky) {
  if (!automaticky) return brana;
  if (cislo.empty()) return Cislo(TNBranaId::Zadna);
  const int podle = BranaPredvolby(cislo);
  return podle >= 0 ? podle : brana;
}

// The length is counted in Windows-1250 bytes, one per character, plus one for each LF not
// preceded by CR: "a\nb" counts 4, as does "a\r\nb".
int32_t DelkaTextu(std::string_view utf8) {
  const std::string cp = TNText::Utf8ToCp1250(utf8);
  int32_t n = static_cast<int32_t>(cp.size());
  // A bare line feed goes out as CR LF too.
  for (size_t i = 0; i < cp.size(); ++i)
    if (cp[i] == '\n' && (i == 0 || cp[i - 1] != '\r')) ++n;
  return n;
}

// Up to s characters make one message, with s minus the length left. Beyond that, parts of p are
// counted and rounded up: O2 (56, 60) with 120 characters gives 3 messages and 48 left in the
// last.
Souhrn SpoctiSouhrn(int32_t delka, int32_t p, int32_t s, int32_t cenaZpravy) {
  Souhrn r;
  r.delka = delka;
  if (delka <= s) {
    r.pocet = 1;
    r.zbyva = s - delka;
  } else {
    r.pocet = p > 0 ? delka / p + (delka % p > 0 ? 1 : 0) : 1;
    r.zbyva = p > 0 ? p - delka % p : 0;
  }
  r.cena = r.pocet * cenaZpravy;
  return r;
}

// Halers are written as crowns with a comma and two digits: 75 becomes "0,75 Kč" and 150 becomes
// "1,50 Kč".
std::string Castka(int32_t haleru) {
  int32_t h = haleru % 100;
  if (h < 0) h = -h;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d,%02d Kč", haleru / 100, h);
  return buf;
}

std::string StavovyRadek(const Souhrn& souhrn) {
  char buf[160];
  std::snprintf(buf, sizeof buf,
                "Napsáno znaků: %d | Počet zpráv: %d | Zbývá v této: %d | Cena: ", souhrn.delka,
                souhrn.pocet, souhrn.zbyva);
  return std::string(buf) + Castka(souhrn.cena);
}

namespace {
// The SMSmanager routes: what one message costs, and the words the title adds.
struct TrasaSMSmanageru {
  TNBranaId brana;
  int32_t haleru;
  const char* nazev;
  const char* dodatek;
};
constexpr TrasaSMSmanageru kTrasySMSmanageru[] = {
    {TNBranaId::SMSmanagerHigh, 75, "Kvalitní", " s Vaším číslem odesílatele"},
    {TNBranaId::SMSmanagerLowcost, 25, "Levné", ""},
};
// Null for every gateway but the two SMSmanager routes.
const TrasaSMSmanageru* Trasa(int brana) {
  for (const TrasaSMSmanageru& t : kTrasySMSmanageru)
    if (t.brana == BranaId(brana)) return &t;
  return nullptr;
}
}  // namespace

// Empty for other gateways; for gateway 6 it reads " - přes SMSmanager [Levné] za 0,25 Kč bez
// DPH".
std::string PriponaNadpisu(int brana) {
  const TrasaSMSmanageru* t = Trasa(brana);
  if (!t) return std::string();
  return std::string(" - přes SMSmanager [") + t->nazev + "] za " + Castka(t->haleru) + " bez DPH" +
         t->dodatek;
}

int32_t CenaSMSmanageru(int brana) {
  const TrasaSMSmanageru* t = Trasa(brana);
  return t ? t->haleru : 0;
}

// Blanks, dashes, brackets and slashes are dropped. Then a leading "+420" is always removed, and
// "00420" only when fourteen characters remain. What is left must be exactly nine digits: "+420
// 777 123 456" gives "777123456", and on failure devet is untouched.
bool DevetCislic(std::string_view text, std::string& devet) {
  std::string cislice;
  for (char ch : text)
    if (ch != ' ' && ch != '-' && ch != '(' && ch != ')' && ch != '/') cislice += ch;
  if (cislice.compare(0, 4, "+420") == 0)
    cislice.erase(0, 4);
  else if (cislice.compare(0, 5, "00420") == 0 && cislice.size() == 14)
    cislice.erase(0, 5);
  if (cislice.size() != 9 || cislice.find_first_not_of("0123456789") != std::string::npos)
    return false;
  devet = cislice;
  return true;
}

std::string ChybaCisla(std::string_view text) {
  return "Číslo \"" + std::string(text) + "\" není devítimístné číslo mobilního telefonu.";
}

// Only Vodafone and SMSmanagerHigh offer a sender, with the chosen index taken from the setup;
// every other gateway gets one disabled item.
Odesilatele NaplnOdesilatele(int brana, const TNSetup& setup) {
  Odesilatele o;
  switch (BranaId(brana)) {
    case TNBranaId::Vodafone: {
      const TNString c = Cti(setup, TNKlice::VodafoneSender);
      o.polozky = {c.IsEmpty() ? std::string("1) NENASTAVENO") : "1) " + TNText::ToUtf8(c)};
      o.vybrana = Cti(setup, TNKlice::VodafoneSenderID);
      o.povoleno = true;
      break;
    }
    case TNBranaId::SMSmanagerHigh: {
      const TNString c = Cti(setup, TNKlice::SMSmanagerSender);
      o.polozky = {"Nezasílat příjemci",
                   c.IsEmpty() ? std::string("1) NEAUTORIZOVÁNO") : "1) " + TNText::ToUtf8(c)};
      o.vybrana = Cti(setup, TNKlice::SMSmanagerSenderID);
      o.povoleno = true;
      break;
    }
    default:
      o.polozky = {"Není podporováno"};
      o.vybrana = 0;
      o.povoleno = false;
      break;
  }
  return o;
}

// Must agree with NaplnOdesilatele, which reads the chosen index from the same keys.
const TNKlicCislo& KlicOdesilatele(int brana) {
  switch (BranaId(brana)) {
    case TNBranaId::Vodafone:
      return TNKlice::VodafoneSenderID;
    case TNBranaId::SMSmanagerHigh:
      return TNKlice::SMSmanagerSenderID;
    default:
      return TNKlice::SmsUcet_NastaveniOdesilatele;
  }
}

bool PovolOdeslani(std::string_view prijemce, std::string_view text) {
  return !prijemce.empty() && !text.empty();
}

std::string NazevBrany(int brana) {
  switch (BranaId(brana)) {
    case TNBranaId::Zadna:
      return "Operátor není nastaven";
    case TNBranaId::Vodafone:
      return "Vodafone";
    case TNBranaId::O2:
      return "O2";
    case TNBranaId::TMobile:
      return "T-Mobile";
    case TNBranaId::Placena:
      return "Placená SMS";
    // The two SMSmanager routes, named as the contact editor names them.
    case TNBranaId::SMSmanagerHigh:
      return "SMSmanager [High Quality]";
    case TNBranaId::SMSmanagerLowcost:
      return "SMSmanager [Lowcost]";
    default:
      return std::string();
  }
}

std::string TextPredvolby(int predvolba) {
  return predvolba == 0 ? "+420" : "";
}

// With the signature switched on, a new text is CR LF followed by the signature; otherwise it is
// empty.
std::string NovyText(const TNSetup& setup) {
  if (!Cti(setup, TNKlice::Podpis_Vkladat)) return std::string();
  return "\r\n" + TNText::ToUtf8(Cti(setup, TNKlice::Podpis_Text));
}

}  // namespace TNSkladani

// ---------------------------------------------------------------------------------------------
// Model.

namespace {

// An overload set of lambdas for std::visit over the command variant.
template <class... F>
struct Visit : F... {
  using F::operator()...;
};
template <class... F>
Visit(F...) -> Visit<F...>;

}  // namespace

// ZmenaBrany sets the limits and the sender list first, so the closing Odvod computes the summary
// with them; nothing is published until the first command.
TNComposer::TNComposer(TNSetup& setup, TNKontakty* kontakty, TNArchiv* archiv)
    : setup_(setup), kontakty_(kontakty), archiv_(archiv) {
  ZmenaBrany();
  stav_.odeslanoProuzek = false;
  Odvod();
}

// Ids count up from dalsiId_ and are never reused, so Unsubscribe removes just the one entry.
int TNComposer::Subscribe(Subscriber fn) {
  const int id = dalsiId_++;
  odberatele_.push_back({id, std::move(fn)});
  return id;
}

void TNComposer::Unsubscribe(int id) {
  for (auto i = odberatele_.begin(); i != odberatele_.end(); ++i) {
    if (i->id == id) {
      odberatele_.erase(i);
      return;
    }
  }
}

// A command that arrives while subscribers are being told, from inside one of them, is queued. It
// runs after the current one, in arrival order, and each publishes its own state.
void TNComposer::Apply(const TNComposerCommand& command) {
  if (zverejnuje_) {
    cekajici_.push_back(command);
    return;
  }
  Proved(command);
  while (!cekajici_.empty()) {
    const TNComposerCommand dalsi = cekajici_.front();
    cekajici_.erase(cekajici_.begin());
    Proved(dalsi);
  }
}

// Every command ends with Odvod and one Zverejni, even when its branch returns early or changes
// nothing.
void TNComposer::Proved(const TNComposerCommand& command) {
  namespace C = TNComposerCmd;
  std::visit(Visit{
                 [&](const C::SetRecipient& c) {
                   // A number pasted in another form goes on as its nine digits.
                   stav_.prijemce = c.cislo;
                   // Longer input becomes its nine digits only when DevetCislic accepts it;
                   // otherwise the text stays as typed, such as a list of recipients.
                   if (c.cislo.size() > 9) TNSkladani::DevetCislic(c.cislo, stav_.prijemce);
                   ZmenaPrijemce(false);
                 },
                 [&](const C::ChooseContact& c) {
                   // An index outside the contacts, or a missing contacts store, leaves the
                   // recipient as it was.
                   if (!kontakty_ || c.index < 0 || c.index >= kontakty_->Pocet()) return;
                   stav_.prijemce = TNText::ToUtf8((*kontakty_)[c.index].mobil);
                   ZmenaPrijemce(false);
                 },
                 [&](const C::SetGateway& c) {
                   stav_.brana = c.brana;
                   ZmenaBrany();
                 },
                 [&](const C::SetText& c) {
                   stav_.text = c.text;
                   stav_.odeslanoProuzek = false;
                 },
                 [&](const C::SetFlags& c) {
                   stav_.archivovat = c.archivovat;
                   stav_.vymazatText = c.vymazatText;
                   stav_.vymazatCislo = c.vymazatCislo;
                 },
                 [&](const C::ChooseSender& c) {
                   // The choice keeps the integer code its item has in the file.
                   ZmenVKoduSouboru(setup_, TNSkladani::KlicOdesilatele(stav_.brana), c.index,
                                    kSetupInt32);
                   stav_.odesilatel = c.index;
                 },
                 [&](const C::NewText&) {
                   stav_.text = TNSkladani::NovyText(setup_);
                   stav_.odeslanoProuzek = false;
                 },
                 [&](const C::NewMessage&) {
                   stav_.prijemce.clear();
                   stav_.jmenoPopisek = "[Nový kontakt]";
                   stav_.jmenoHint.clear();
                   // -2 is the value that every no-contact branch of ZmenaPrijemce also uses.
                   stav_.kontakt = -2;
                   stav_.brana = Cislo(TNBranaId::Zadna);
                   ZmenaBrany();
                   stav_.text = TNSkladani::NovyText(setup_);
                 },
                 [&](const C::UseArchived& c) {
                   if (archiv_ && c.index >= 0 && c.index < archiv_->Pocet()) {
                     const TNZprava& z = (*archiv_)[c.index];
                     // The setting decides whether the number and gateway come from the archived
                     // message; its text is always taken, and an invalid index still reruns the
                     // recipient lookup.
                     if (Cti(setup_, TNKlice::DoNoveZpravyPouzitCisloPrijemce)) {
                       stav_.prijemce = TNText::ToUtf8(z.mobil);
                       stav_.brana = z.brana;
                     }
                     stav_.text = TNText::ToUtf8(z.text);
                   }
                   ZmenaPrijemce(false);
                 },
                 [&](const C::Restore& c) {
                   stav_.prijemce = c.prijemce;
                   stav_.brana = c.brana;
                   stav_.text = c.text;
                   // true keeps the restored gateway instead of replacing it with the contact's or
                   // the prefix's.
                   ZmenaPrijemce(true);
                 },
                 [&](const C::SetOutages& c) { vypadky_ = c; },
                 [&](const C::SettingsChanged&) { NaplnOdesilatele(); },
                 [&](const C::ContactsChanged&) { ZmenaPrijemce(true); },
                 [&](const C::Delivered& c) {
                   // A cleared number also resets the gateway to Zadna before the lookup. The
                   // strip is raised last, after ZmenaBrany has lowered it.
                   if (c.vymazatText) stav_.text = TNSkladani::NovyText(setup_);
                   if (c.vymazatCislo) {
                     stav_.prijemce.clear();
                     stav_.brana = Cislo(TNBranaId::Zadna);
                     ZmenaPrijemce(false);
                   }
                   stav_.odeslanoProuzek = true;
                 },
                 [&](const C::HideSentStrip&) { stav_.odeslanoProuzek = false; },
             },
             command);
  Odvod();
  Zverejni();
}

// combo0PrijemceChange. The first run after start-up keeps the restored gateway.
void TNComposer::ZmenaPrijemce(bool prvni) {
  // A list of recipients has no single contact or prefix; with automatic choice on, the gateway
  // drops to Zadna, except on the first run.
  if (TNHromadneOdeslani::JeSeznam(stav_.prijemce)) {
    // No one contact's name, and no one prefix's gateway: with none chosen each recipient
    // gets its own.
    stav_.jmenoPopisek.clear();
    stav_.jmenoHint.clear();
    stav_.kontakt = -2;
    stav_.upravitPrijemce = false;
    if (!prvni && Cti(setup_, TNKlice::AutomatickeNastaveniOperatoraPodlePredvolby))
      stav_.brana = Cislo(TNBranaId::Zadna);
    ZmenaBrany();
    return;
  }
  int32_t index = -1;
  if (!stav_.prijemce.empty() && kontakty_)
    index = kontakty_->NajdiCislo(TNText::FromUtf8(stav_.prijemce), 7, 0);
  bool branaZKontaktu = false;
  // A contact's gateway counts only when it is above Zadna. On the first run it is noted but not
  // applied, so the prefix choice below is skipped too.
  if (index >= 0) {
    const TNKontakt& k = (*kontakty_)[index];
    stav_.jmenoPopisek = "[" + TNText::ToUtf8(k.jmeno) + "]";
    stav_.jmenoHint = "Upravit tento kontakt";
    stav_.kontakt = index;
    stav_.upravitPrijemce = true;
    if (k.brana > Cislo(TNBranaId::Zadna)) {
      branaZKontaktu = true;
      if (!prvni) stav_.brana = k.brana;
    }
  } else if (!stav_.prijemce.empty()) {
    stav_.jmenoPopisek = "[Uložit]";
    stav_.jmenoHint = "Uložit do adresáře kontaktů";
    stav_.kontakt = -2;
    stav_.upravitPrijemce = false;
  } else {
    // The menu item keeps its state here.
    stav_.jmenoPopisek = "[Nový kontakt]";
    stav_.jmenoHint.clear();
    stav_.kontakt = -2;
  }
  // Otherwise the prefix may pick the gateway, as VyberOperatora decides from the automatic
  // setting.
  if (!branaZKontaktu && !prvni)
    stav_.brana = TNSkladani::VyberOperatora(
        stav_.prijemce, stav_.brana,
        Cti(setup_, TNKlice::AutomatickeNastaveniOperatoraPodlePredvolby));
  ZmenaBrany();
}

// combo0BranaChange.
void TNComposer::ZmenaBrany() {
  // Limits come from Placena when the chosen free portal is out of order, so the text length is
  // judged against the paid route that takes over.
  Odvod();  // the fallback of the gateway now in the box
  const int g = stav_.mimoProvoz ? Cislo(TNBranaId::Placena) : stav_.brana;
  const TNSkladani::Limity l = TNSkladani::LimityBrany(g);
  stav_.velikostCasti = l.p;
  // A negative one-message limit leaves maxJedna as it was.
  if (l.s >= 0) stav_.maxJedna = l.s;
  stav_.maxDelka = l.m;
  stav_.priponaNadpisu = TNSkladani::PriponaNadpisu(g);
  stav_.nadpis = "Psát zprávu" + stav_.priponaNadpisu;
  stav_.odeslanoProuzek = false;
  NaplnOdesilatele();
}

void TNComposer::NaplnOdesilatele() {
  TNSkladani::Odesilatele o = TNSkladani::NaplnOdesilatele(stav_.brana, setup_);
  stav_.odesilatele = std::move(o.polozky);
  stav_.odesilatel = o.vybrana;
  stav_.odesilatelePovoleno = o.povoleno;
}

// What follows from the entries at any time: the fallback, the summary, whether a send may start.
void TNComposer::Odvod() {
  // Only the free portals can be out of order: their flag from SetOutages counts when the gateway
  // allows the paid fallback and the setting turns it on.
  bool vypadek = false;
  switch (BranaId(stav_.brana)) {
    case TNBranaId::Vodafone:
      vypadek = vypadky_.vodafone;
      break;
    case TNBranaId::O2:
      vypadek = vypadky_.o2;
      break;
    case TNBranaId::TMobile:
      vypadek = vypadky_.tmobile;
      break;
    default:
      break;
  }
  stav_.mimoProvoz = PodminkyBrany(BranaId(stav_.brana)).placenaPriVypadku && vypadek &&
                     Cti(setup_, TNKlice::PriVypadkuOdeslatPlacenouSMS);
  const bool placena = stav_.mimoProvoz || BranaId(stav_.brana) == TNBranaId::Placena;
  // The paid route prices each message at SMSPayment; otherwise the SMSmanager price applies,
  // which is 0 for the free portals.
  const TNSkladani::Souhrn s = TNSkladani::SpoctiSouhrn(
      TNSkladani::DelkaTextu(stav_.text), stav_.velikostCasti, stav_.maxJedna,
      placena ? Cti(setup_, TNKlice::SMSPayment) : TNSkladani::CenaSMSmanageru(stav_.brana));
  stav_.delka = s.delka;
  stav_.pocetZprav = s.pocet;
  stav_.zbyva = s.zbyva;
  stav_.cena = s.cena;
  stav_.stavovyRadek = TNSkladani::StavovyRadek(s);
  stav_.odeslaniPovoleno = TNSkladani::PovolOdeslani(stav_.prijemce, stav_.text);
  stav_.vicePrijemcu = TNHromadneOdeslani::JeSeznam(stav_.prijemce);
}

void TNComposer::Zverejni() {
  // Unchanged state is not published again; the first call always publishes.
  if (zverejnenoPlatne_ && stav_ == zverejneno_) return;
  zverejneno_ = stav_;
  zverejnenoPlatne_ = true;
  // A copy of the list: a subscriber may unsubscribe itself.
  const std::vector<Odberatel> odberatele = odberatele_;
  zverejnuje_ = true;
  // The flag is lowered before rethrowing, or every later Apply would only queue.
  try {
    for (const Odberatel& o : odberatele) o.fn(zverejneno_);
  } catch (...) {
    zverejnuje_ = false;
    throw;
  }
  zverejnuje_ = false;
}

TNSlozenaZprava TNComposer::ToMessage() const {
  TNSlozenaZprava m;
  m.prijemce = stav_.prijemce;
  m.brana = stav_.brana;
  m.text = stav_.text;
  if (kontakty_ && !stav_.prijemce.empty()) {
    // Same lookup as in ZmenaPrijemce, so the name matches the label shown.
    const int32_t i = kontakty_->NajdiCislo(TNText::FromUtf8(stav_.prijemce), 7, 0);
    if (i >= 0) m.jmenoKontaktu = TNText::ToUtf8((*kontakty_)[i].jmeno);
  }
  m.archivovat = stav_.archivovat;
  m.vymazatText = stav_.vymazatText;
  m.vymazatCislo = stav_.vymazatCislo;
  return m;
}

std::string TNComposer::ChybaDelky() const {
  return ChybaDelky(stav_);
}

// Empty when the text fits; e.g. 120 characters against O2's limit of 112 gives the message with
// both numbers.
std::string TNComposer::ChybaDelky(const TNComposerState& stav) {
  if (stav.delka <= stav.maxDelka) return std::string();
  char buf[200];
  std::snprintf(buf, sizeof buf, "Text zprávy má %d znaků, zvolená brána jich dovoluje nejvýše %d.",
                stav.delka, stav.maxDelka);
  return buf;
}

// A throwaway composer over the same stores takes this state and these outages, runs the commands
// with no subscribers, and returns the result, leaving this composer untouched. Only a gateway
// above 0 overrides the one the number picked.
TNComposerState TNComposer::ProPrijemce(const std::string& cislo, int brana) const {
  TNComposer k(setup_, kontakty_, archiv_);
  k.vypadky_ = vypadky_;
  k.stav_ = stav_;
  k.Proved(TNComposerCmd::SetRecipient{cislo});
  if (brana > 0) k.Proved(TNComposerCmd::SetGateway{brana});
  return k.stav_;
}
