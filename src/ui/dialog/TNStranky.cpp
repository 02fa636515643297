// SPDX-License-Identifier: GPL-3.0-or-later
// The pages of the universal dialog that are built, each with its maker.
#include <map>

#include "ui/dialog/TNStranka.h"
#include "ui/dialog/TNStrankaAdresar.h"
#include "ui/dialog/TNStrankaArchiv.h"
#include "ui/dialog/TNStrankaCaptcha.h"
#include "ui/dialog/TNStrankaFronta.h"
#include "ui/dialog/TNStrankaGroups.h"
#include "ui/dialog/TNStrankaLogin.h"
#include "ui/dialog/TNStrankaNarozeniny.h"
#include "ui/dialog/TNStrankaNastaveniUzivatele.h"
#include "ui/dialog/TNStrankaNovyKontakt.h"
#include "ui/dialog/TNStrankaNovyUzivatel.h"
#include "ui/dialog/TNStrankaProxy.h"
#include "ui/dialog/TNStrankaSMSmanager.h"
#include "ui/dialog/TNStrankaSmsUcet.h"
#include "ui/dialog/TNStrankaZadatHeslo.h"
#include "ui/dialog/TNStrankyMale.h"
#include "ui/dialog/TfrmUnidlg.h"

void TfrmUnidlg::RegistrujVestavene() {
  // The static flag makes registration run once per process, however many dialogs call this.
  static bool done = false;
  if (done) return;
  done = true;
  // Each maker returns a freshly allocated page built on the dialog it is given. If two
  // NazevStranky values were equal, the map would keep only the first entry.
  const std::map<std::string, TNTvurceStranky> pages = {
      {NazevStranky(TNStrankaDialogu::AdresarKontaktu),
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaAdresar(d); }},
      {NazevStranky(TNStrankaDialogu::NovyKontakt),
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaNovyKontakt(d); }},
      {NazevStranky(TNStrankaDialogu::Narozeniny),
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaNarozeniny(d); }},
      {NazevStranky(TNStrankaDialogu::Groups),
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaGroups(d); }},
      {NazevStranky(TNStrankaDialogu::Fronta),
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaFronta(d); }},
      {NazevStranky(TNStrankaDialogu::OdeslatPozdeji),
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaOdeslatPozdeji(d); }},
      {NazevStranky(TNStrankaDialogu::Login),
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaLogin(d); }},
      {NazevStranky(TNStrankaDialogu::NovyUzivatel),
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaNovyUzivatel(d); }},
      {NazevStranky(TNStrankaDialogu::NastaveniUzivatele),
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaNastaveniUzivatele(d); }},
      {NazevStranky(TNStrankaDialogu::SmsUcet),
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaSmsUcet(d); }},
      {NazevStranky(TNStrankaDialogu::SMSmanager),
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaSMSmanager(d); }},
      {NazevStranky(TNStrankaDialogu::ZadatHesloSmsUctu),
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaZadatHeslo(d); }},
      {NazevStranky(TNStrankaDialogu::Archiv),
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaArchiv(d); }},
      {NazevStranky(TNStrankaDialogu::Proxy),
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaProxy(d); }},
      {NazevStranky(TNStrankaDialogu::Captcha),
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaCaptcha(d); }},
      {NazevStranky(TNStrankaDialogu::OProgramu),
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaOProgramu(d); }},
      {NazevStranky(TNStrankaDialogu::UvitaciDialog),
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaUvitani(d); }},
      {NazevStranky(TNStrankaDialogu::Podpis),
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaPodpis(d); }},
  };
  // Registruj is called in the map's key order, not in the order of the list above.
  for (const auto& [name, tvurce] : pages) Registruj(name, tvurce);
}
