// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/TNO2SMS.h"

#include "platform/TNFileSystem.h"
#include "platform/TNPicture.h"
#include "sending/TNOdesilanaZprava.h"
#include "sending/TNPortal.h"
#include "web/TNDownload.h"

using namespace TNPortal;

std::string TNO2SMS::SkrytePole(const std::string& stranka) {
  std::string prefix;
  if (!Mezi(stranka, "HTMLElement.prototype.y = '", "';", true, prefix)) return std::string();
  const std::string pole = "<input type=\"hidden\" name=\"" + prefix;
  const size_t p = Najdi(stranka, pole, false);
  if (p == std::string::npos) return prefix;
  const size_t id = Najdi(stranka, "id=\"", false, p + pole.size());
  if (id == std::string::npos) return prefix;
  const size_t konec = stranka.find('"', id + 4);
  if (konec == std::string::npos) return prefix;
  return stranka.substr(id + 4, konec - id - 4);
}

int32_t TNO2SMS::Odesli(const TNOdesilaciKontext& k, TNBranaId) {
  TNOdesilanaZprava& z = *k.zprava;
  z.PridejRadek("Zahajuji odesílání zprávy...");
  TNString casti[TNOdesilanaZprava::kMaxCasti];
  CastiBezDiakritiky(z, casti);
  const std::string portal = Zaklad(k.o2Portal);
  TNDownload a(k.setup), c(k.setup), s(k.setup);
  Priprav(k, a);
  Priprav(k, c);
  Priprav(k, s);
  int pokusy = 0;
  for (;;) {
    const int32_t i = PrvniNeodeslana(z);
    if (i < 0) {
      z.PridejRadek("Všechny části zprávy byly úspěšně odeslány.");
      return TNVysledek::kDoruceno;
    }
    z.PridejRadek(RadekCasti(i, z.PocetCasti).c_str());

    if (!a.Ziskej(TNString((portal + "/").c_str()), false)) return ChybaC(k, a);
    if (Zruseno(k)) return ChybaU(z);
    const std::string pole = SkrytePole(Text(a.Dokument));

    z.PridejRadek("Stahuji captchu...");
    c.PrevezmiRelaci(&a);
    if (!c.Ziskej(TNString((portal + "/captcha/show.png").c_str()), true)) return ChybaC(k, c);
    if (Zruseno(k)) return ChybaU(z);

    std::string png, bmp;
    const std::string ulozeno = Text(c.Soubor);
    const bool nacteno = TNFileSystem::ReadAll(ulozeno, png) && TNPicture::ToBmp24(png, bmp);
    TNFileSystem::Remove(ulozeno);
    if (!nacteno) {
      z.PridejRadek("Chyba: obrázek s kódem nelze načíst.");
      return 0;
    }
    std::string kod;
    if (!Kod(k, bmp, kod)) return ChybaU(z);

    Radek(z, "Zadán kryptogram ", kod);
    const std::string telo = Enc(pole) + "=1&receiver_phone=" + Enc(Text(z.Prijemce)) +
                             "&text=" + Enc(Text(casti[i])) + "&captcha=" + Enc(kod);
    s.PrevezmiRelaci(&a);
    if (!s.PosliFormular(TNString((portal + "/sms/send").c_str()), TNString(telo.c_str()), false))
      return ChybaC(k, s);

    const std::string odpoved = Text(s.Dokument);
    std::string duvod;
    if (Mezi(odpoved, "<span class=\"message right\">", "</span>", false, duvod)) {
      z.PridejRadek("Část zprávy odeslána.");
      z.OdeslanaCast[i].store(true);
      pokusy = 0;
      continue;
    }
    if (Mezi(odpoved, "<span class=\"message wrong\">", "</span>", true, duvod)) {
      z.PridejRadek("Při pokusu o odeslání zprávy došlo k následující chybě:");
      Radek(z, "", duvod);
      z.PridejRadek("--------------------------------------------------------");
      if (Zruseno(k)) return ChybaU(z);
      ++pokusy;
      if (pokusy < kPokusu) {
        z.PridejRadek("Restartuji proces odesílání...");
        continue;
      }
      z.PridejRadek("Ukončuji odesílání. Odešlete SMS znovu.");
      return -6;
    }
    z.PridejRadek("CHYBA! Při pokusu o odeslání došlo k neznámé chybě.");
    z.PridejRadek("Zkuste zprávu odeslat znovu nebo zvolte jinou SMS bránu.");
    return -1;
  }
}
