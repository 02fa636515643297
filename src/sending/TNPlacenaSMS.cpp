// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/TNPlacenaSMS.h"

#include "core/TNCommon.h"
#include "sending/TNOdesilanaZprava.h"
#include "stores/TNKliceNastaveni.h"
#include "stores/TNSetup.h"
#include "web/TNWeb.h"
#include "web/TNWebData.h"

namespace {

std::string Enc(const TNString& s) {
  return TNCommon::UrlEncode(s.c_str()).Str();
}

// A missing reply or item reads as 0; `present` is what tells an absent item from an actual 0.
int32_t Polozka(TNWebData* d, const char* name, bool* present = nullptr) {
  int32_t i = d ? d->Najdi(name, 0) : -1;
  if (present) *present = i >= 0;
  return i >= 0 ? (*d)[i].Cislo : 0;
}

}  // namespace

// The text is the one passed in, not z.Text. The user name and ID come from the settings, while
// the password and sender come from the message.
std::string TNPlacenaSMS::Adresa(const TNOdesilaciKontext& k, const TNString& text) {
  TNSetup& s = *k.setup;
  const TNOdesilanaZprava& z = *k.zprava;
  return k.zakladniAdresa + "sms-payed.php?Recipient=" + Enc(z.Prijemce) + "&Text=" + Enc(text) +
         "&AppID=" + std::to_string(k.cisloAplikace) +
         "&AppPrefix=" + Enc(k.prefixAplikace.c_str()) + "&InstID=" + std::to_string(k.instId) +
         "&Username=" + Enc(Cti(s, TNKlice::SmsUcet_Username)) +
         "&UserID=" + Enc(CtiJakoText(s, TNKlice::SmsUcet_ID)) + "&Password=" + Enc(z.UcetHeslo) +
         "&Sender=" + Enc(z.CisloOdesilatele);
}

int32_t TNPlacenaSMS::Odesli(const TNOdesilaciKontext& k, TNBranaId /*brana*/) {
  TNOdesilanaZprava& z = *k.zprava;
  TNString text = z.Text;
  text.RemoveDiacritics();
  // The comparison is made on bytes, so this line appears only when removal changed something.
  if (text.Str() != z.Text.Str()) z.PridejRadek("Diakritika z textu odstraněna.");
  // The state is checked before and after setting up the request, so a cancel made in the meantime
  // sends nothing.
  if (!z.Aktivni.load()) {
    z.PridejRadek("Odesílání SMS bylo ukončeno uživatelem.");
    return TNVysledek::kPreruseno;
  }
  z.PridejRadek("Zahajuji odesílání zprávy...");
  TNWeb web;
  web.Proxy = TNProxy::FromSettings(*k.setup);
  web.Preruseni = &z.Zruseno;
  web.NejvetsiOdpoved = 64u << 10;  // the reply is a few tagged items
  if (!z.Aktivni.load()) {
    z.PridejRadek("Odesílání SMS bylo ukončeno uživatelem.");
    return TNVysledek::kPreruseno;
  }
  z.PridejRadek("Odesílám SMS...");
  int32_t vysledek = TNVysledek::kNeodeslano;
  bool konec = false;  // ends without the retry hint
  if (web.Posli(TNString(Adresa(k, text).c_str()), "GET", true, true, true, false) != 1) {
    // When the user's cancel ended the request, no connection line is written; the check after the
    // reply reports the stop instead.
    if (!z.Zruseno.load()) {
      z.PridejRadek("Neodesláno! Chyba spojení se serverem.");
      if (!web.Pricina.empty()) z.PridejRadek(("Příčina: " + web.Pricina + ".").c_str());
    }
  } else {
    TNWebData* d = web.Odpoved.get();
    // An outage report wins over any OdeslaniSMS code in the same reply.
    if (Polozka(d, "VypadekPlacene") > 0) {
      z.PridejRadek("Neodesláno! Došlo k výpadku služby na serveru.");
      z.PridejRadek("Server má pravděpodobně technické potíže.");
      z.PridejRadek("Zkuste SMS odeslat za několik minut.");
      z.PridejRadek("Omlouváme se za výpadek na jehož odstranění pracujeme.");
      vysledek = TNVysledek::kVypadekPlacene;
      konec = true;
    } else {
      // This only adds a line; it does not change the result.
      if (Polozka(d, "ChybaPricteniOdeslaneSms") == 1)
        z.PridejRadek("Přičtení odeslané SMS k Vašemu účtu se nezdařilo.");
      bool present = false;
      // When OdeslaniSMS is absent, the result stays kNeodeslano and the send ends with the retry
      // hint and "NEBYLA".
      int32_t kod = Polozka(d, "OdeslaniSMS", &present);
      if (present) {
        // Known codes speak for themselves; only one the program does not know is shown bare.
        if (kod < 0 || kod > 6) z.PridejRadek(std::to_string(kod).c_str());
        switch (kod) {
          case 1:
            z.PridejRadek("Zpráva byla úspěšně odeslána.");
            vysledek = TNVysledek::kDoruceno;
            break;
          case 0:
            z.PridejRadek("Neodesláno! Chyba spojení s databází na serveru.");
            vysledek = TNVysledek::kNeodeslano;
            break;
          case 2:
            z.PridejRadek("Neodesláno! Došlo k chybě požadavku při komunikaci se serverem.");
            vysledek = TNVysledek::kChybaPozadavku;
            break;
          case 3:
            z.PridejRadek(
                "Neodesláno! Došlo k chybě požadavku při zadávání SMS do fronty na serveru.");
            vysledek = TNVysledek::kChybaFronty;
            break;
          case 4:
            z.PridejRadek("Neodesláno! Špatné heslo Uživatelského účtu!");
            z.PridejRadek(
                "Zadejte správné heslo. Nastavení naleznete v menu \"Nastavení - Uživatelský "
                "účet\"");
            vysledek = TNVysledek::kSpatneHeslo;
            konec = true;
            break;
          case 5:
            z.PridejRadek("Neodesláno! Uživatelské jméno neexistuje!");
            z.PridejRadek(
                "Nastavte správný Uživatelský účet. Nastavení naleznete v menu \"Nastavení - "
                "Uživatelský účet\"");
            vysledek = TNVysledek::kNeznamyUcet;
            konec = true;
            break;
          case 6:
            z.PridejRadek("Neodesláno! Nemáte dostatečný kredit pro odeslání placené SMS!");
            z.PridejRadek("Dobijte si kredit. Informace naleznete v menu \"SMS - Kredit\"");
            vysledek = TNVysledek::kMaloKreditu;
            konec = true;
            break;
          default:
            break;
        }
      }
    }
  }
  // konec marks outcomes where sending again would not help: an outage, a bad password, an unknown
  // account or low credit. These skip both the cancel check and the retry hint.
  if (!konec) {
    // A send stopped while the request ran is reported as kPreruseno, even when the reply said
    // code 1.
    if (!z.Aktivni.load()) {
      z.PridejRadek("Odesílání SMS bylo ukončeno uživatelem.");
      vysledek = TNVysledek::kPreruseno;
    } else if (vysledek != TNVysledek::kDoruceno) {
      z.PridejRadek("Ukončuji odesílání. Odešlete SMS znovu.");
    }
  }
  // Example: code 6 gives kMaloKreditu with konec set, so only the credit lines and this line are
  // written.
  if (vysledek != TNVysledek::kDoruceno && vysledek != TNVysledek::kPreruseno)
    z.PridejRadek("Zpráva NEBYLA odeslána!");
  return vysledek;
}
