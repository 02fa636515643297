// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message being composed and the rules that keep the composing page consistent with it:
// the gateway follows the chosen contact or the number's operator prefix, and the limits,
// the summary line, the price, the page title and the sender box follow the gateway.
//
// User edits enter as value commands (TNComposerCmd); after each command the model derives
// one TNComposerState and hands it to its subscribers, once, when it differs from the last
// one. A window draws that state; kurk3-cli reads it. Everything runs on one thread (the main
// thread); the settings, contacts and archive are read and written through their own APIs.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sending/TNBrana.h"
#include "sending/TNSlozenaZprava.h"
#include "stores/TNKliceNastaveni.h"

class TNSetup;
class TNKontakty;
class TNArchiv;

// The rules as plain functions. Texts are UTF-8; line breaks are CR LF.
namespace TNSkladani {

// Limits of a gateway: P part size, S single-message maximum (-1: the gateway leaves the last
// S as it was), M maximum length of the text box.
struct Limity {
  int32_t p = 152;
  int32_t s = -1;
  int32_t m = 760;
};
Limity LimityBrany(int brana);

// Gateway of a number's operator prefix, or -1 when the prefix is not in the table or the
// number is shorter than three characters.
int BranaPredvolby(std::string_view cislo);
// VyberOperatora: the gateway box after the recipient changed to cislo (automaticky: the
// setting "AutomatickeNastaveniOperatoraPodlePredvolby"). An empty number gives 0.
int VyberOperatora(std::string_view cislo, int brana, bool automaticky);

// Characters as the text box counts them: one per character, a line break two.
int32_t DelkaTextu(std::string_view utf8);

struct Souhrn {
  int32_t delka = 0;  // characters written
  int32_t pocet = 1;  // messages
  int32_t zbyva = 0;  // characters left in the last one
  int32_t cena = 0;   // hundredths of a crown
};
// cenaZpravy: price of one message (0 on a free gateway).
Souhrn SpoctiSouhrn(int32_t delka, int32_t p, int32_t s, int32_t cenaZpravy);
// "Napsáno znaků: %d | Počet zpráv: %d | Zbývá v této: %d | Cena: %d,%02d Kč"
std::string StavovyRadek(const Souhrn& souhrn);
// "%d,%02d Kč" of an amount in hundredths of a crown.
std::string Castka(int32_t haleru);

// What follows "Psát zprávu" in the page title for the gateway whose rules apply.
std::string PriponaNadpisu(int brana);
// The price of one message on an SMSmanager route in hundredths of a crown (the gateway box
// and the title name it), 0 on any other gateway.
int32_t CenaSMSmanageru(int brana);

// A mobile number as people copy it ("+420 601 234 567", "00420601234567", "601-234-567"):
// spaces, dashes, brackets and slashes dropped, a leading +420 or 00420 too. True with the nine
// digits in devet; false (devet untouched) for anything else. The message is the one a refused
// number gets: "Číslo "…" není devítimístné číslo mobilního telefonu."
bool DevetCislic(std::string_view text, std::string& devet);
std::string ChybaCisla(std::string_view text);

struct Odesilatele {
  std::vector<std::string> polozky;
  int vybrana = 0;
  bool povoleno = false;
};
// NaplnOdesilatele: the sender box of a gateway, from the settings.
Odesilatele NaplnOdesilatele(int brana, const TNSetup& setup);
// The setting that keeps the sender box's choice for a gateway.
const TNKlicCislo& KlicOdesilatele(int brana);

// PovolOdeslani: a send may start when both the recipient and the text are not empty.
bool PovolOdeslani(std::string_view prijemce, std::string_view text);

// Gateway name in listings.
std::string NazevBrany(int brana);
// International prefix text of a prefix index.
std::string TextPredvolby(int predvolba);

// NovyText: the text box after renewal (CR LF and the signature, when the settings ask).
std::string NovyText(const TNSetup& setup);

}  // namespace TNSkladani

// Everything the composing page shows, derived from the user's entries.
struct TNComposerState {
  // The user's entries.
  std::string prijemce;       // combo0Prijemce
  int brana = 0;              // combo0Brana item index, 0..6
  std::string text;           // memo00Text, line breaks CR LF
  bool archivovat = false;    // check0Archivovat
  bool vymazatText = false;   // check0VymazatText
  bool vymazatCislo = false;  // check0VymazatCislo

  // The chosen free gateway is reported out of order and the paid fallback is on: the paid
  // gateway's rules and price apply.
  bool mimoProvoz = false;
  // Limits set by the last gateway change (the gateway whose rules applied then).
  int32_t velikostCasti = 152;  // P
  int32_t maxJedna = 152;       // S
  int32_t maxDelka = 760;       // M, the text box's maximum length for typing
  // Summary of the text.
  int32_t delka = 0;
  int32_t pocetZprav = 1;
  int32_t zbyva = 152;
  int32_t cena = 0;                    // hundredths of a crown
  std::string stavovyRadek;            // the summary line of the status bar
  std::string priponaNadpisu;          // what follows "Psát zprávu" for the gateway
  std::string nadpis = "Psát zprávu";  // labelMessageTitle and labelMessageTitleS
  // label0RecipientName: caption, hint and tag (index of the contact with the number, -2 none).
  std::string jmenoPopisek = "[Nový kontakt]";
  std::string jmenoHint;
  int32_t kontakt = -2;
  bool upravitPrijemce = false;  // mnuUpravitAktualnihoPrijemce enabled
  // The box holds several recipients (label0Prijemce says "Příjemci:").
  bool vicePrijemcu = false;
  // combo0CisloOdesilatele: items, selected index, enabled.
  std::vector<std::string> odesilatele;
  int odesilatel = 0;
  bool odesilatelePovoleno = false;
  bool odeslaniPovoleno = false;  // btnOdeslat, btn0Odeslat, mnuSend, mnuSend2, mnuSend3
  bool odeslanoProuzek = false;   // the strip "Tato zpráva byla odeslána."

  bool operator==(const TNComposerState&) const = default;
};

// The user's edits and the outside changes the composer follows.
namespace TNComposerCmd {
struct SetRecipient {
  std::string cislo;
};  // combo0PrijemceChange
struct ChooseContact {
  int32_t index = -1;
};  // a contact picked: its number is the recipient
struct SetGateway {
  int brana = 0;
};  // combo0BranaChange
struct SetText {
  std::string text;
};                 // memo00TextChange
struct SetFlags {  // the after-send check boxes
  bool archivovat = false;
  bool vymazatText = false;
  bool vymazatCislo = false;
};
struct ChooseSender {
  int index = 0;
};                     // combo0CisloOdesilateleChange: kept in the settings
struct NewText {};     // NovyText ("Vymazat text")
struct NewMessage {};  // "Nová SMS": no recipient, gateway 0, NovyText
struct UseArchived {
  int32_t index = -1;
};  // PouzijArchivovanou
// The unsent message restored at start: the recipient's name is looked up, but neither the
// contact nor the prefix changes the restored gateway.
struct Restore {
  std::string prijemce;
  int brana = 0;
  std::string text;
};
// Outage flags of the free gateways from the home server.
struct SetOutages {
  bool vodafone = false;
  bool o2 = false;
  bool tmobile = false;
};
// The settings the composer reads changed (sender numbers, price, fallback): the sender box
// and the summary are derived again; the limits wait for the next gateway change.
struct SettingsChanged {};
// The address book changed (a contact renamed, renumbered, added or deleted): the recipient's
// name and contact are found again; the gateway stays.
struct ContactsChanged {};
// A message was delivered: the text renewed and the recipient cleared as the message asked,
// then the strip "Tato zpráva byla odeslána." shown.
struct Delivered {
  bool vymazatText = false;
  bool vymazatCislo = false;
};
struct HideSentStrip {};  // the strip's close button
}  // namespace TNComposerCmd

using TNComposerCommand =
    std::variant<TNComposerCmd::SetRecipient, TNComposerCmd::ChooseContact,
                 TNComposerCmd::SetGateway, TNComposerCmd::SetText, TNComposerCmd::SetFlags,
                 TNComposerCmd::ChooseSender, TNComposerCmd::NewText, TNComposerCmd::NewMessage,
                 TNComposerCmd::UseArchived, TNComposerCmd::Restore, TNComposerCmd::SetOutages,
                 TNComposerCmd::SettingsChanged, TNComposerCmd::ContactsChanged,
                 TNComposerCmd::Delivered, TNComposerCmd::HideSentStrip>;

class TNComposer {
 public:
  // The stores stay owned by the caller and must outlive the model; kontakty and archiv may be
  // null (no contacts, no archive).
  explicit TNComposer(TNSetup& setup, TNKontakty* kontakty = nullptr, TNArchiv* archiv = nullptr);
  TNComposer(const TNComposer&) = delete;
  TNComposer& operator=(const TNComposer&) = delete;

  // Applies one command, derives the state and publishes it once (when it changed).
  void Apply(const TNComposerCommand& command);
  const TNComposerState& Stav() const { return stav_; }

  using Subscriber = std::function<void(const TNComposerState&)>;
  // Returns an id for Unsubscribe. A command applied from inside a subscriber's call (a
  // control that reports the value it was just given) runs after every subscriber has seen
  // the state at hand.
  int Subscribe(Subscriber fn);
  void Unsubscribe(int id);

  // The message as composed, for the start of a send (the contact's name looked up by number).
  TNSlozenaZprava ToMessage() const;
  // A text longer than the gateway allows for typing: the message for a user who handed the
  // text over whole (kurk3-cli); empty when it fits.
  std::string ChybaDelky() const;
  static std::string ChybaDelky(const TNComposerState& stav);
  // The state this message would have for one recipient of several: the recipient as if typed
  // alone, then the gateway brana when it is > 0 (one chosen for all). Nothing is published.
  TNComposerState ProPrijemce(const std::string& cislo, int brana) const;

 private:
  void Proved(const TNComposerCommand& command);
  void ZmenaPrijemce(bool prvni);
  void ZmenaBrany();
  void NaplnOdesilatele();
  void Odvod();
  void Zverejni();

  TNSetup& setup_;
  TNKontakty* kontakty_;
  TNArchiv* archiv_;
  TNComposerCmd::SetOutages vypadky_;
  TNComposerState stav_;
  TNComposerState zverejneno_;
  bool zverejnenoPlatne_ = false;
  struct Odberatel {
    int id;
    Subscriber fn;
  };
  std::vector<Odberatel> odberatele_;
  int dalsiId_ = 1;
  bool zverejnuje_ = false;
  std::vector<TNComposerCommand> cekajici_;
};
