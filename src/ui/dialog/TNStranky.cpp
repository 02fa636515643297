// SPDX-License-Identifier: GPL-3.0-or-later
// The pages of the universal dialog that are built, each with its maker.
#include <map>

#include "ui/dialog/TNStranka.h"
#include "ui/dialog/TNStrankaAdresar.h"
#include "ui/dialog/TNStrankaArchiv.h"
#include "ui/dialog/TNStrankaCaptcha.h"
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
  static bool done = false;
  if (done) return;
  done = true;
  const std::map<std::string, TNTvurceStranky> pages = {
      {"AdresarKontaktu", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaAdresar(d); }},
      {"NovyKontakt", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaNovyKontakt(d); }},
      {"Narozeniny", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaNarozeniny(d); }},
      {"Groups", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaGroups(d); }},
      {"Login", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaLogin(d); }},
      {"NovyUzivatel", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaNovyUzivatel(d); }},
      {"NastaveniUzivatele",
       [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaNastaveniUzivatele(d); }},
      {"SmsUcet", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaSmsUcet(d); }},
      {"SMSmanager", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaSMSmanager(d); }},
      {"ZadatHesloSmsUctu", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaZadatHeslo(d); }},
      {"Archiv", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaArchiv(d); }},
      {"Proxy", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaProxy(d); }},
      {"Captcha", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaCaptcha(d); }},
      {"OProgramu", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaOProgramu(d); }},
      {"UvitaciDialog", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaUvitani(d); }},
      {"Podpis", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaPodpis(d); }},
  };
  for (const auto& [name, tvurce] : pages) Registruj(name, tvurce);
}
