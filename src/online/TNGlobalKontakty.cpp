// SPDX-License-Identifier: GPL-3.0-or-later
// The controller's contact operations the windows share: putting a contact into the composer,
// removing one after asking, and the limit of the address book.
#include <algorithm>

#include "core/TNDirs.h"
#include "core/TNMessageSink.h"
#include "core/TNText.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "sending/TNBrana.h"
#include "sending/TNComposer.h"
#include "sending/TNHromadneOdeslani.h"
#include "sending/TNWindowPort.h"
#include "stores/TNKontakty.h"
#include "stores/TNSkupiny.h"

namespace {

// Uses the window's own port when there is one, otherwise the program-wide message sink, and
// returns the user's answer.
TNMsgResult Zeptej(TNWindowPort* port, const std::string& text, const std::string& caption,
                   TNMsgIcon icon, TNMsgButtons buttons) {
  if (port) return port->Show(text, caption, icon, buttons);
  return MessageSink().Show(text, caption, icon, buttons);
}

}  // namespace

void TNGlobal::VyberKontakt(int32_t index) {
  TNKontakty& k = *kontext_.kontakty;
  TNComposer& c = Composer();
  // A negative or past-the-end index, such as -1 for no selection, empties the recipient and
  // resets the gateway to none instead of failing.
  if (index < 0 || index >= k.Pocet()) {
    c.Apply(TNComposerCmd::SetRecipient{""});
    c.Apply(TNComposerCmd::SetGateway{Cislo(TNBranaId::Zadna)});
    return;
  }
  // The contact's own gateway first (none for a value the box does not hold); the number's
  // rules then decide as for a typed number.
  const int32_t brana = k[index].brana;
  c.Apply(TNComposerCmd::SetGateway{brana >= 0 && brana < kPocetBran ? brana
                                                                     : Cislo(TNBranaId::Zadna)});
  c.Apply(TNComposerCmd::ChooseContact{index});
}

// Returns false when the index is out of range or the user declines, and true once the contact is
// removed, whatever the save below reports.
bool TNGlobal::VymazKontakt(int32_t index) {
  TNKontakty& k = *kontext_.kontakty;
  if (index < 0 || index >= k.Pocet()) return false;
  const std::string otazka =
      "Opravdu si přejete vymazat kontakt " + TNText::ToUtf8(k[index].jmeno) + "?";
  if (Zeptej(port_, otazka, "Vymazání kontaktu", TNMsgIcon::Question, TNMsgButtons::YesNo) !=
      TNMsgResult::Yes)
    return false;
  // Group membership is dropped by the contact's number while k[index] still refers to the contact
  // about to be removed.
  kontext_.skupiny->OdeberKontakt(k[index].cislo);
  // The removal goes through the marked-row path: clear every mark, mark only this row, then
  // remove the marked rows.
  k.OznacVse(0);
  k[index].oznaceni = 1;
  k.OdstranOznacene();
  k.nutnoRadit = true;
  // UlozKontakty shows its own error message on failure, so its result is not passed on.
  kontext_.UlozKontakty();
  return true;
}

// Adding stays allowed while the count is below kMaxKontaktu; at the limit the user is told and
// false is returned.
bool TNGlobal::MuzePridatKontakt() {
  if (kontext_.kontakty->Pocet() < kMaxKontaktu) return true;
  Zeptej(port_,
         "Nelze přidat další kontakty do Adresáře!\nMaximální počet kontaktů je " +
             std::to_string(kMaxKontaktu) +
             ".\n\nPokud Vám kapacita nestačí, kontaktujte, prosíme, naši technickou podporu.",
         "Nelze přidat další kontakty", TNMsgIcon::Info, TNMsgButtons::Ok);
  return false;
}

int32_t TNGlobal::PoslatSkupine(const TNString& skupina) {
  const TNKontakty& k = *kontext_.kontakty;
  const std::vector<int32_t> clenove = kontext_.skupiny->Clenove(skupina);
  std::vector<int32_t> poradi = k.poradi;
  // The stored display order is used only when its size matches the count; with 3 contacts and a
  // 2-entry order, the order 0, 1, 2 is used.
  if (static_cast<int32_t>(poradi.size()) != k.Pocet()) {
    poradi.clear();
    for (int32_t i = 0; i < k.Pocet(); ++i) poradi.push_back(i);
  }
  std::vector<TNAdresat> prijemci;
  for (int32_t i : poradi) {
    if (i < 0 || i >= k.Pocet()) continue;
    // A contact belongs to the group when its number appears in the member list, found by a linear
    // search per contact.
    if (std::find(clenove.begin(), clenove.end(), k[i].cislo) == clenove.end()) continue;
    prijemci.push_back({TNText::ToUtf8(k[i].mobil), TNText::ToUtf8(k[i].jmeno)});
  }
  if (prijemci.empty()) {
    Zeptej(port_, "Skupina \"" + TNText::ToUtf8(skupina) + "\" nemá žádné kontakty.",
           "Poslat skupině", TNMsgIcon::Info, TNMsgButtons::Ok);
    // An empty group leaves the composer unchanged and returns 0.
    return 0;
  }
  // None chosen: each contact's own gateway, or its number's.
  TNComposer& c = Composer();
  c.Apply(TNComposerCmd::SetGateway{Cislo(TNBranaId::Zadna)});
  c.Apply(TNComposerCmd::SetRecipient{TNHromadneOdeslani::Pole(prijemci, &k)});
  return static_cast<int32_t>(prijemci.size());
}
