// The pages of the universal dialog that are built, each with its maker.
#include <map>

#include "ui/dialog/TNStranka.h"
#include "ui/dialog/TNStrankaSMSmanager.h"
#include "ui/dialog/TNStrankaSmsUcet.h"
#include "ui/dialog/TNStrankaZadatHeslo.h"
#include "ui/dialog/TfrmUnidlg.h"

void TfrmUnidlg::RegistrujVestavene() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::map<std::string, TNTvurceStranky> pages = {
      // {"Proxy", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaProxy(d); }},
      {"SmsUcet", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaSmsUcet(d); }},
      {"SMSmanager", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaSMSmanager(d); }},
      {"ZadatHesloSmsUctu", [](TfrmUnidlg& d) -> TNStranka* { return new TNStrankaZadatHeslo(d); }},
  };
  for (const auto& [name, tvurce] : pages) Registruj(name, tvurce);
}
