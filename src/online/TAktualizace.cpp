// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/TAktualizace.h"

#include <string>

#include "core/TNMessageSink.h"
#include "core/TNText.h"
#include "online/TNUpdate.h"
#include "web/TNWebData.h"

bool TAktualizace::Spust() {
  // vytvoreno_ is a plain bool, so Spust is meant for one calling thread; a second call returns
  // false even after the first thread has ended.
  if (vytvoreno_) return false;
  vytvoreno_ = true;
  // Set before the thread starts, so Bezi() is true from the moment Spust returns until the body
  // has stored its result.
  bezi_.store(true);
  thread_ = std::thread([this] {
    // vysledek_ is stored before bezi_ clears, so once Bezi() reads false, Vysledek() holds this
    // run's answer.
    vysledek_.store(HledejAktualizaci(update_));
    bezi_.store(false);
  });
  return true;
}

void TAktualizace::Zastav() {
  // Stopping the update first ends its pending requests and pauses, so the join does not wait for
  // a whole download; the destructor relies on this too.
  update_.Zastav();
  if (thread_.joinable()) thread_.join();
}

bool TAktualizace::HledejAktualizaci(TNUpdate& update) {
  const TNUpdateOkoli& o = update.Okoli();
  // Chyba is cleared first, so any text left in it comes from this run.
  update.Chyba.clear();
  if (o.verejnyKlic.empty()) {
    // Nothing downloaded could be verified, so nothing is downloaded; the user hears of the
    // newer version to fetch it by hand.
    update.Chyba =
        "Nasazení programu nemá klíč aktualizací (update_public_key); bez něj se aktualizace "
        "nestahuje ani neinstaluje. Novou verzi stáhněte z webu výrobce.";
    update.Loguj("Update skipped: ", "no update key in the deployment");
    update.Upozorni();
    return false;
  }
  const std::string url =
      o.zakladniAdresa + "get-update.php?Version=" + std::to_string(o.cisloVerze) +
      "&AppID=" + std::to_string(o.cisloAplikace) + "&AppPrefix=" + o.prefixAplikace;
  TNWebData data;
  const TNString odpoved = update.Pozadavek(url, data);
  // An empty reply, from a failed or aborted request, ends the search without any message.
  if (odpoved.IsEmpty()) return false;
  const int32_t chyba = data.Najdi("ErrorCode");
  if (chyba >= 0) {
    const std::string text = TNText::ToUtf8(data[chyba].Hodnota);
    // The text is captured by value because the message is shown later on the main thread, after
    // this function has returned.
    update.Hlavni([text] {
      MessageSink().Show(text, "Chyba Automatické aktualizace", TNMsgIcon::Error, TNMsgButtons::Ok);
    });
    return false;
  }
  const int32_t iVerze = data.Najdi("NewVersion");
  const int32_t iSoubory = data.Najdi("FileList");
  const int32_t iSlozky = data.Najdi("FolderList");
  // A reply lacking any of the three items is taken as no update, with no message.
  if (iVerze < 0 || iSoubory < 0 || iSlozky < 0) return false;
  const int32_t verze = data[iVerze].Cislo;
  if (verze <= o.cisloVerze) {
    update.Chyba = "Server nabízí verzi " + std::to_string(verze) +
                   ", která není novější než tento program (" + std::to_string(o.cisloVerze) +
                   "); nic se nestahuje.";
    update.Loguj("Update refused: version not newer than this program: ", std::to_string(verze));
    return false;
  }
  // Checked again just before the download, so a close during the request does not start it.
  if (update.Ukoncit.load()) return false;
  if (!update.StahniAktualizaci(
          verze, TNString(o.zakladniAdresa.c_str(), static_cast<int32_t>(o.zakladniAdresa.size())),
          data[iSlozky].Hodnota, data[iSoubory].Hodnota)) {
    return false;
  }
  // Both branches return true once StahniAktualizaci has succeeded; only this one tells the user
  // instead of announcing the update at exit.
  if (!update.JeInstalator() && !update.MuzeKopirovat()) {
    // A copy the package manager installed is not overwritten: the user hears of the new
    // version and finds its verified files in the version folder.
    const std::string slozka = update.SlozkaVerze();
    update.Loguj("Update downloaded to ", TNText::Utf8ToCp1250(slozka));
    if (o.udalosti) {
      o.udalosti->SetVersionPanel(TNBarvaVerze::Modra,
                                  "Nová verze je stažena ve složce " + slozka +
                                      "\nProgram nainstalovaný správcem balíčků aktualizujte jím.");
    }
    update.Upozorni();
    return true;
  }
  if (o.udalosti) {
    o.udalosti->AddInformation(6, -1,
                               "Byla stažena data pro aktualizaci aplikace. Při ukončení bude "
                               "program aktualizován.",
                               "Kliknutím získáte více informací.");
  }
  return true;
}
