// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/TNTMobileSMS.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/TNText.h"
#include "platform/TNFileSystem.h"
#include "platform/TNPicture.h"
#include "sending/TNOdesilanaZprava.h"
#include "sending/TNPortal.h"
#include "web/TNDownload.h"

using namespace TNPortal;

// Read with load() before each of the ten waits, so a new value set from another thread applies
// from the next wait on; with the 1000 ms start value a part waits about ten seconds before its
// request.
std::atomic<int> TNTMobileSMS::ProdlevaMs{1000};

namespace {

// The portal's texts, compared whole. A page that declares its charset reaches the flow in
// Windows-1250; one that does not stays in the UTF-8 bytes the portal writes.
struct TextPortalu {
  // A portal text kept in both encodings a page may reach the flow in, so one comparison covers a
  // page with a declared charset and one without.
  std::string cp1250, utf8;
  explicit TextPortalu(std::string_view u) : cp1250(TNText::Utf8ToCp1250(u)), utf8(u) {}
  bool operator==(const std::string& item) const { return item == cp1250 || item == utf8; }
};
// Each text is built once, on first use, as a function-local static.
const TextPortalu& CiziSit() {
  static const TextPortalu t("Telefonní číslo není ze sítě T-Mobile.");
  return t;
}
const TextPortalu& SpatnyKod() {
  static const TextPortalu t("Kontrolní kód nesouhlasí.");
  return t;
}
const TextPortalu& Odeslano() {
  static const TextPortalu t("SMS zpráva byla odeslána.");
  return t;
}

TNString Adresa(const std::string& url) {
  return TNString(url.c_str());
}

// Up to five list items of a window's text, each read after the one before.
std::vector<std::string> Polozky(const std::string& okno) {
  std::vector<std::string> out;
  size_t od = 0;
  std::string polozka;
  while (out.size() < 5 && Mezi(okno, "<li>", "</li>", true, polozka, od, &od))
    out.push_back(polozka);
  return out;
}

}  // namespace

// The gateway id is not used. Delivery and the user's cancel get no closing line; every other
// result ends with "Zpráva NEBYLA odeslána!".
int32_t TNTMobileSMS::Odesli(const TNOdesilaciKontext& k, TNBranaId) {
  const int32_t kod = Prubeh(k);
  if (kod != TNVysledek::kDoruceno && kod != TNVysledek::kPreruseno)
    k.zprava->PridejRadek("Zpráva NEBYLA odeslána!");
  return kod;
}

// One pass of the loop sends the first unsent part: home page for the counter and session, picture
// code, ten waits, then the request; the loop ends when PrvniNeodeslana finds no unsent part.
int32_t TNTMobileSMS::Prubeh(const TNOdesilaciKontext& k) {
  TNOdesilanaZprava& z = *k.zprava;
  TNString casti[TNOdesilanaZprava::kMaxCasti];
  CastiBezDiakritiky(z, casti);
  if (Zruseno(k)) return ChybaU(z);
  const std::string portal = Zaklad(k.tmobilePortal);
  // `a` opens the session; `c` (picture) and `d` (request) take it over with PrevezmiRelaci, so
  // all three requests of a pass belong to one session.
  TNDownload a(k.setup), c(k.setup), d(k.setup);
  for (TNDownload* x : {&a, &c, &d}) Priprav(k, *x);
  // A request ended by the user's cancel is no failure of the portal.
  auto selhani = [&](const TNDownload& d) -> int32_t {
    if (z.Zruseno.load() || Zruseno(k)) return ChybaU(z);
    Pricina(z, d);
    return 0;
  };
  // `chyb` counts error windows over the whole send and is never reset; `oznameni` is reset when a
  // part is accepted.
  int chyb = 0;
  int oznameni = 0;  // notices of the part that did not accept it
  for (;;) {
    const int32_t i = PrvniNeodeslana(z);
    if (i < 0) {
      z.PridejRadek("Všechny části zprávy byly úspěšně odeslány.");
      return TNVysledek::kDoruceno;
    }
    z.PridejRadek(RadekCasti(i, z.PocetCasti).c_str());
    if (Zruseno(k)) return ChybaU(z);

    z.PridejRadek("Stahuji homepage SMS brány...");
    if (!a.Ziskej(Adresa(portal + "/open.jsp"), false)) return selhani(a);
    if (Zruseno(k)) return ChybaU(z);
    std::string counter;
    // The result of Mezi is not checked; without the hidden field `counter` stays empty and goes
    // out as an empty value.
    Mezi(Text(a.Dokument), "<input type=\"hidden\" name=\"counter\" value=\"", "\"", true, counter);

    z.PridejRadek("Stahuji captchu...");
    c.PrevezmiRelaci(&a);
    if (!c.Ziskej(Adresa(portal + "/open/captcha.jpg"), true)) return selhani(c);
    if (Zruseno(k)) return ChybaU(z);
    std::string jpeg, bmp;
    const std::string ulozeno = Text(c.Soubor);
    const bool nacteno = TNFileSystem::ReadAll(ulozeno, jpeg) && TNPicture::ToBmp24(jpeg, bmp);
    // The downloaded picture file is removed whether or not it could be read and converted.
    TNFileSystem::Remove(ulozeno);
    if (!nacteno) {
      z.PridejRadek("Chyba: obrázek s kódem nelze načíst.");
      return 0;
    }
    std::string kod;
    // A code that was not obtained is treated as the user's cancel.
    if (!Kod(k, bmp, kod)) return ChybaU(z);

    z.PridejRadek("Odesílám zprávu...");
    const TNString& cast = casti[i];
    char cisla[64];
    // The two counters are the part's byte length and what is left of 160; a 100-byte part gives
    // "&cntr2=100&cntr1=60".
    std::snprintf(cisla, sizeof cisla, "&cntr2=%d&cntr1=%d", cast.Length(), 160 - cast.Length());
    const std::string pozadavek =
        portal + "/open.jsp?counter=" + Enc(counter) + "&recipient=" + Enc(Text(z.Prijemce)) +
        "&mtype=0&text=" + Enc(Text(cast)) + cisla + "&captcha=" + Enc(kod);
    d.PrevezmiRelaci(&a);
    for (int n = 0; n < 10; ++n) {
      z.PridejRadek("Vyčkávám na odeslání...");
      if (!Pockej(k, ProdlevaMs.load())) return ChybaU(z);
    }
    if (!d.Pozadavek("POST", Adresa(pozadavek), false)) return selhani(d);
    if (Zruseno(k)) return ChybaU(z);

    const std::string odpoved = Text(d.Dokument);
    std::string okno;
    // The error window is checked first, so a page carrying both windows is handled as an error.
    const bool chybove = Najdi(odpoved, "<div id=\"gt-errorWindow\">", true) != std::string::npos;
    if (chybove) {
      if (Mezi(odpoved, "<div id=\"gt-errorWindow\">", "</div>", true, okno)) {
        for (const std::string& polozka : Polozky(okno)) {
          // A recipient outside the network ends the send with 0 at once, with no retry; a wrong
          // code stops the listing of items and the part starts again.
          if (CiziSit() == polozka) {
            z.PridejRadek("ZPRÁVU NELZE ODESLAT: Číslo příjemce není ze sítě T-Mobile.");
            return 0;
          }
          if (SpatnyKod() == polozka) {
            z.PridejRadek("CHYBA: Chybně opsaný kód z obrázku.");
            break;
          }
          Radek(z, "", polozka);
        }
      }
      z.PridejRadek("Při odesílání došlo k chybě:");
      ++chyb;
      if (Zruseno(k)) return ChybaU(z);
      // The 50th error window of the send ends it with -6.
      if (chyb < kMaxChyb) {
        z.PridejRadek("Restartuji proces odesílání...");
        continue;
      }
      z.PridejRadek("Ukončuji odesílání. Odešlete SMS znovu.");
      return -6;
    }
    if (Mezi(odpoved, "<div id=\"gt-noticeWindow\">", "</div>", true, okno)) {
      bool odeslano = false;
      for (const std::string& polozka : Polozky(okno)) {
        if (Odeslano() == polozka) {
          z.PridejRadek("Část zprávy odeslána.");
          z.OdeslanaCast[i].store(true);
          odeslano = true;
          break;
        }
        Radek(z, "", polozka);
      }
      // An accepted part resets the notice count, and the loop goes on to the next unsent part.
      if (odeslano) {
        oznameni = 0;
        continue;
      }
      // A notice that is not the acceptance: the part starts again, three attempts.
      if (Zruseno(k)) return ChybaU(z);
      // The third notice in a row that does not accept the part ends the send with -6.
      if (++oznameni < kPokusu) {
        z.PridejRadek("Restartuji proces odesílání...");
        continue;
      }
      z.PridejRadek("Ukončuji odesílání. Odešlete SMS znovu.");
      return -6;
    }
    // A page with neither window ends the send with 0.
    return 0;
  }
}
