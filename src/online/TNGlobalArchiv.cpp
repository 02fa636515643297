// SPDX-License-Identifier: GPL-3.0-or-later
// The questions before archived messages are deleted.
#include "core/TNMessageSink.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "sending/TNWindowPort.h"
#include "stores/TNArchiv.h"

namespace {

TNMsgResult Zeptej(TNWindowPort* port, const char* text, const char* caption) {
  TNMessageSink& sink = port ? static_cast<TNMessageSink&>(*port) : MessageSink();
  return sink.Show(text, caption, TNMsgIcon::Question, TNMsgButtons::YesNo);
}

// Written at once: a deletion the user confirmed must not come back after a crash.
void UlozArchiv(TNGlobal& g, TNWindowPort* port) {
  TNKontext& k = g.Kontext();
  if (!g.UlozitArchiv || !k.dirs || k.archiv->Uloz(*k.dirs)) return;
  TNMessageSink& sink = port ? static_cast<TNMessageSink&>(*port) : MessageSink();
  sink.Show("Archív se nepodařilo uložit!\n" + WriteFailureSentence(), "Chyba archívu",
            TNMsgIcon::Error, TNMsgButtons::Ok);
}

}  // namespace

bool TNGlobal::VymazZpravu(int32_t index) {
  TNArchiv* a = kontext_.archiv.get();
  if (!a || index < 0 || index >= a->Pocet()) return false;
  if (Zeptej(port_, "Opravdu si přejete vymazat vybranou zprávu z archívu?", "Vymazání zprávy") !=
      TNMsgResult::Yes)
    return false;
  a->OznacVse(0);
  (*a)[index].oznaceni = 1;
  a->OdstranOznacene();
  a->nutnoRadit = true;
  UlozArchiv(*this, port_);
  return true;
}

bool TNGlobal::VymazArchiv() {
  TNArchiv* a = kontext_.archiv.get();
  if (!a) return false;
  if (Zeptej(port_,
             "Opravdu si přejete vymazat všechny zprávy z archívu?\nPOZOR: Vymazané zprávy již "
             "nebude možné obnovit!",
             "Vymazání celého archívu") != TNMsgResult::Yes)
    return false;
  a->Pocet();  // a load still waiting brings the next number, which keeps counting
  a->Vymaz();
  a->nutnoRadit = true;
  UlozArchiv(*this, port_);
  return true;
}
