// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/TNVodafoneSMS.h"

#include "platform/TNFileSystem.h"
#include "platform/TNPicture.h"
#include "sending/TNOdesilanaZprava.h"
#include "sending/TNPortal.h"
#include "stores/TNKliceNastaveni.h"
#include "stores/TNSetup.h"
#include "web/TNDownload.h"

using namespace TNPortal;

namespace {

// Logs the line and returns 0, so each missing-marker check can return failure in one statement.
int32_t Chybi(TNOdesilanaZprava& z, const char* radek) {
  z.PridejRadek(radek);
  return 0;
}

TNString Adresa(const std::string& url) {
  return TNString(url.c_str());
}

// The portal's answers to the form post (exact case).
constexpr const char* kPrijato = "<p class=\"ok\">";
constexpr const char* kChyba = "<p class=\"error\">";
constexpr const char* kKonecOdstavce = "</p>";
// Asking for a new code, the portal shows the form's picture again beside its error.
constexpr const char* kObrazek = "<div class=\"captcha-image\">";

void Chyba(TNOdesilanaZprava& z, const std::string& duvod) {
  z.PridejRadek("Při pokusu o odeslání zprávy došlo k následující chybě:");
  Radek(z, "", duvod);
  z.PridejRadek("--------------------------------------------------------");
}

}  // namespace

int32_t TNVodafoneSMS::Odesli(const TNOdesilaciKontext& k, TNBranaId) {
  TNOdesilanaZprava& z = *k.zprava;
  z.PridejRadek("Zahajuji odesílání zprávy...");
  TNString casti[TNOdesilanaZprava::kMaxCasti];
  CastiBezDiakritiky(z, casti);
  const std::string portal = Zaklad(k.vodafonePortal);
  const std::string home = k.zakladniAdresa;
  // Without settings the sender goes out empty.
  const std::string odesilatel =
      k.setup != nullptr ? Text(Cti(*k.setup, TNKlice::VodafoneSender)) : "";
  // `a` loads the portal's home page, `h` asks the home server's scripts (reused for all three
  // lookups), `f` loads the form page, `p` the picture and `s` posts the form; `f` takes `a`'s
  // session, and `p` and `s` take `f`'s.
  TNDownload a(k.setup), h(k.setup), f(k.setup), p(k.setup), s(k.setup);
  for (TNDownload* d : {&a, &h, &f, &p, &s}) Priprav(k, *d);
  // Counts the code requests of the current part; it is reset when a part is accepted.
  int pokusy = 0;
  for (;;) {
    const int32_t i = PrvniNeodeslana(z);
    if (i < 0) {
      z.PridejRadek("Všechny části zprávy byly úspěšně odeslány.");
      return TNVysledek::kDoruceno;
    }
    z.PridejRadek(RadekCasti(i, z.PocetCasti).c_str());

    if (!a.Ziskej(Adresa(portal + "/"), false)) return ChybaC(k, a);
    if (Zruseno(k)) return ChybaU(z);
    std::string urlid;
    if (!Mezi(Text(a.Dokument), "<div id=\"id1\" ", "</div>", false, urlid))
      return Chybi(z, "Chyba: UrlID nebylo nalezeno.");

    // The home server turns the identifier from the home page into the form page's address,
    // returned between "<urlid>" tags.
    if (!h.Ziskej(Adresa(home + "vodafone-urlid.php?urlid=" + Enc(urlid)), false))
      return ChybaC(k, h);
    std::string stranka;
    if (!Mezi(Text(h.Dokument), "<urlid>", "</urlid>", false, stranka))
      return Chybi(z, "Chyba: UrlID nebylo nalezeno.");

    f.PrevezmiRelaci(&a);
    if (!f.Ziskej(Adresa(portal + "/?x=" + Enc(stranka)), false)) return ChybaC(k, f);
    if (Zruseno(k)) return ChybaU(z);
    const std::string formular = Text(f.Dokument);
    std::string data;
    if (!Mezi(formular, "<div class=\"captcha-image\">", "</div>", false, data))
      return Chybi(z, "Chyba: CaptchaID nebylo nalezeno.");

    // The picture block of the form is turned by the script into the two values of the picture's
    // address.
    if (!h.Ziskej(Adresa(home + "vodafone-captcha.php?data=" + Enc(data)), false))
      return ChybaC(k, h);
    std::string cast1, cast2;
    if (!Mezi(Text(h.Dokument), "<captcha_part1>", "</captcha_part1>", false, cast1))
      return Chybi(z, "Chyba: captcha_part1 nebylo nalezeno.");
    if (!Mezi(Text(h.Dokument), "<captcha_part2>", "</captcha_part2>", false, cast2))
      return Chybi(z, "Chyba: captcha_part2 nebylo nalezeno.");

    std::string formpar;
    if (!Mezi(formular, "name=\"sendButton\" ", "</a>", false, formpar))
      return Chybi(z, "Chyba: form_par1 nebylo nalezeno.");
    // The send button's markup is turned by the script into the address the form is posted to.
    if (!h.Ziskej(Adresa(home + "vodafone-captcha.php?formpar=" + Enc(formpar)), false))
      return ChybaC(k, h);
    std::string cil;
    if (!Mezi(Text(h.Dokument), "<form_par1>", "</form_par1>", false, cil))
      return Chybi(z, "Chyba: form_par1 nebylo nalezeno.");

    z.PridejRadek("Stahuji captchu...");
    p.PrevezmiRelaci(&f);
    p.Referer = Adresa(portal + "/egw/.0");
    if (!p.Ziskej(Adresa(portal + "/?x=" + cast1 + "&random=" + cast2), true)) return ChybaC(k, p);

    std::string png, bmp;
    const std::string ulozeno = Text(p.Soubor);
    // The picture file is removed whether or not it could be read and converted.
    const bool nacteno = TNFileSystem::ReadAll(ulozeno, png) && TNPicture::ToBmp24(png, bmp);
    TNFileSystem::Remove(ulozeno);
    if (!nacteno) return Chybi(z, "Chyba: obrázek s kódem nelze načíst.");
    std::string kod;
    // A code that was not obtained is treated as the user's cancel.
    if (!Kod(k, bmp, kod)) return ChybaU(z);

    Radek(z, "Zadán kryptogram ", kod);
    z.PridejRadek("Odesílání...");
    const std::string telo = "recipients:recipientInput=" + Enc(Text(z.Prijemce)) +
                             "&senderMsisdn=" + Enc(odesilatel) + "&text=" + Enc(Text(casti[i])) +
                             "&captcha:password=" + kod +
                             "&id7_hf_0=&proof:field=vf-park&sendButton=1";
    s.PrevezmiRelaci(&f);
    if (!s.PosliFormular(Adresa(portal + "/?x=" + Enc(cil)), TNString(telo.c_str()), false))
      return ChybaC(k, s);
    if (Zruseno(k)) return ChybaU(z);

    // Only the portal's acceptance delivers the part.
    const std::string odpoved = Text(s.Dokument);
    std::string duvod;
    // Only an acceptance paragraph marks the part sent; the loop then moves on to the next unsent
    // part.
    if (Mezi(odpoved, kPrijato, kKonecOdstavce, false, duvod)) {
      z.PridejRadek("Část zprávy odeslána.");
      z.OdeslanaCast[i].store(true);
      pokusy = 0;
      continue;
    }
    if (Mezi(odpoved, kChyba, kKonecOdstavce, false, duvod)) {
      Chyba(z, duvod);
      if (Zruseno(k)) return ChybaU(z);
      // An error without the picture block is a refusal: the send ends with -1 and no retry.
      if (Najdi(odpoved, kObrazek, false) == std::string::npos) {
        z.PridejRadek("Zkuste zprávu odeslat znovu nebo zvolte jinou SMS bránu.");
        return -1;
      }
      // An error shown beside a new picture restarts the part, up to three attempts; the third
      // ends the send with -6.
      if (++pokusy < kPokusu) {
        z.PridejRadek("Restartuji proces odesílání...");
        continue;
      }
      z.PridejRadek("Ukončuji odesílání. Odešlete SMS znovu.");
      return -6;
    }
    // An answer with neither paragraph ends the send with -1.
    z.PridejRadek("CHYBA! Při pokusu o odeslání došlo k neznámé chybě.");
    z.PridejRadek("Zkuste zprávu odeslat znovu nebo zvolte jinou SMS bránu.");
    return -1;
  }
}
