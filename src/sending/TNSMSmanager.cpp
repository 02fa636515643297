// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/TNSMSmanager.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "core/TNCommon.h"
#include "core/TNText.h"
#include "platform/TNCrypto.h"
#include "platform/TNHttpClient.h"
#include "sending/TNOdesilanaZprava.h"
#include "stores/TNKliceNastaveni.h"
#include "stores/TNSetup.h"
#include "web/TNDownload.h"

namespace {

std::string Enc(const TNString& s) {
  return TNCommon::UrlEncode(s.c_str()).Str();
}

void Radek(TNOdesilanaZprava& z, const std::string& utf8) {
  z.PridejRadek(utf8.c_str());
}

// The digits of bytes [from, to) as one number; other bytes are skipped. A run of digits too
// long for the type stays at the largest value instead of wrapping round.
int32_t Cislice(const TNString& s, int32_t from, int32_t to) {
  int64_t n = 0;
  for (int32_t i = from; i < to && i < s.Length(); ++i) {
    uint8_t c = s.At(i);
    if (c < '0' || c > '9') continue;
    n = n * 10 + (c - '0');
    if (n > INT32_MAX) n = INT32_MAX;
  }
  return static_cast<int32_t>(n);
}

int32_t Najdi(const TNString& s, const char* what, int32_t from = 0) {
  std::string_view v = s.View();
  size_t p = v.find(what, static_cast<size_t>(from));
  return p == std::string_view::npos ? -1 : static_cast<int32_t>(p);
}

// The service answers with a line of a few dozen bytes; an error page is small too.
constexpr size_t kNejvetsiOdpoved = 64u << 10;
constexpr size_t kVypis = 300;  // bytes of an unexpected answer shown

struct Odpoved {
  bool ok = false;      // a 2xx answer came
  int32_t stav = 0;     // the HTTP status of an answer, 0 when none came
  TNString body;        // the answer's body (also of a failed status)
  std::string pricina;  // why it failed
};

Odpoved Ziskej(const TNOdesilaciKontext& k, const std::string& url,
               const std::atomic<bool>* zruseno) {
  TNDownload d(k.setup);
  d.Preruseni = zruseno;
  d.NejvetsiOdpoved = kNejvetsiOdpoved;
  Odpoved o;
  o.ok = d.Ziskej(TNString(url.c_str()), false);
  o.stav = d.KodVysledku;
  if (o.ok || o.stav >= 400) o.body = d.Dokument;
  o.pricina = d.Pricina;
  return o;
}

void ChybaSpojeni(TNOdesilanaZprava& z, const std::string& pricina) {
  z.PridejRadek("Neodesláno! Chyba spojení se serverem.");
  if (!pricina.empty()) Radek(z, "Příčina: " + pricina + ".");
}

}  // namespace

std::string TNSMSmanager::Koncovy(const std::string& endpoint) {
  std::string e = endpoint;
  while (!e.empty() && e.back() == '/') e.pop_back();
  return e;
}

std::string TNSMSmanager::HesloOtisk(const TNString& heslo) {
  const TNCrypto::Api* c = TNCrypto::Get();
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (c == nullptr || c->EVP_Digest(heslo.c_str(), static_cast<size_t>(heslo.Length()), md, &len,
                                    c->EVP_sha1(), nullptr) != 1)
    return std::string();
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < len; ++i) {
    out += kHex[md[i] >> 4];
    out += kHex[md[i] & 15];
  }
  return out;
}

std::string TNSMSmanager::AdresaOdeslani(const TNOdesilaciKontext& k, TNBranaId brana,
                                         const TNString& text) {
  TNSetup& s = *k.setup;
  const TNOdesilanaZprava& z = *k.zprava;
  std::string url = Koncovy(k.smsmanagerEndpoint) +
                    "/Send?username=" + Enc(Cti(s, TNKlice::SMSmanagerLogin)) +
                    "&password=" + HesloOtisk(Cti(s, TNKlice::SMSmanagerPass)) + "&number=420" +
                    Enc(z.Prijemce) + "&message=" + Enc(text);
  if (brana == TNBranaId::SMSmanagerHigh) {
    TNString sender = Cti(s, TNKlice::SMSmanagerSender);
    if (!sender.IsEmpty() && Cti(s, TNKlice::SMSmanagerSenderID) > 0)
      url += "&sender=" + Enc(sender);
  }
  url += brana == TNBranaId::SMSmanagerHigh ? "&gateway=high" : "&gateway=lowcost";
  return url;
}

std::string TNSMSmanager::AdresaUctu(const TNOdesilaciKontext& k) {
  TNSetup& s = *k.setup;
  return Koncovy(k.smsmanagerEndpoint) +
         "/GetUserInfo?username=" + Enc(Cti(s, TNKlice::SMSmanagerLogin)) +
         "&password=" + HesloOtisk(Cti(s, TNKlice::SMSmanagerPass));
}

int32_t TNSMSmanager::Odesli(const TNOdesilaciKontext& k, TNBranaId brana) {
  TNOdesilanaZprava& z = *k.zprava;
  TNString text = z.Text;
  text.RemoveDiacritics();
  if (!z.Aktivni.load()) {
    z.PridejRadek("Odesílání SMS bylo ukončeno uživatelem.");
    return TNVysledek::kPreruseno;
  }
  const std::string url = AdresaOdeslani(k, brana, text);
  if (!z.Aktivni.load()) {
    z.PridejRadek("Odesílání SMS bylo ukončeno uživatelem.");
    return TNVysledek::kPreruseno;
  }
  z.PridejRadek("Odesílám SMS...");
  int32_t vysledek = TNVysledek::kNeodeslano;
  const Odpoved o = Ziskej(k, url, &z.Zruseno);
  if (z.Zruseno.load()) {
    // A request ended by the user's cancel is no connection failure.
  } else if (!o.ok) {
    // An error status is never a delivery; the service's own error number, when it sent one,
    // says more than the status does.
    if (o.stav < 400 || Najdi(o.body, "ERROR|") < 0 || (vysledek = ChybaSMSmanager(k, o.body)) == 0)
      ChybaSpojeni(z, o.pricina);
  } else if (o.body.View().substr(0, 3) == "OK|") {
    // The service's delivery is its reply's first line; an "OK|" somewhere in a page is none.
    z.PridejRadek("Zpráva byla úspěšně odeslána.");
    vysledek = TNVysledek::kDoruceno;
  } else {
    vysledek = ChybaSMSmanager(k, o.body);
    if (vysledek == 0) {
      z.PridejRadek("Neodesláno! Došlo k neznámé chybě. Výpis chyby:");
      // The first line only, and only its start: a server may answer with anything.
      const std::string_view cele = o.body.View();
      const size_t konec = std::min(cele.find('\n'), cele.size());
      std::string_view prvni = cele.substr(0, konec);
      if (!prvni.empty() && prvni.back() == '\r') prvni.remove_suffix(1);
      bool zkraceno = cele.find_first_not_of("\r\n", konec) != std::string_view::npos;
      bool useknuto = false;
      const std::string vypis = TNHttpClient::Excerpt(prvni, kVypis, &useknuto);
      zkraceno = zkraceno || useknuto;
      TNString radek(vypis.data(), static_cast<int32_t>(vypis.size()));
      if (zkraceno) {
        const TNString poznamka = TNText::FromUtf8(
            (" … (zkráceno, celkem " + std::to_string(o.body.Length()) + " bajtů)").c_str());
        radek.AppendBytes(poznamka.c_str(), poznamka.Length());
      }
      z.PridejRadek(radek);
    }
  }
  if (!z.Aktivni.load()) {
    z.PridejRadek("Odesílání SMS bylo ukončeno uživatelem.");
    vysledek = TNVysledek::kPreruseno;
  }
  if (vysledek != TNVysledek::kDoruceno && vysledek != TNVysledek::kPreruseno)
    z.PridejRadek("Zpráva NEBYLA odeslána!");
  return vysledek;
}

int32_t TNSMSmanager::ChybaSMSmanager(const TNOdesilaciKontext& k, const TNString& body) {
  int32_t p = Najdi(body, "ERROR|");
  if (p < 0) return 0;
  p += 6;
  const int32_t n = Cislice(body, p, p + 255);
  TNOdesilanaZprava& z = *k.zprava;
  char buf[96];
  std::snprintf(buf, sizeof buf, "Neodesláno! Došlo k chybě číslo %d.", n);
  z.PridejRadek(buf);
  std::string text;
  switch (n) {
    case 101:
      text = "Text chyby: Neexistující data požadavku (chybí XMLDATA parametr u XML API).";
      break;
    case 102:
      text = "Text chyby: Metoda neexistuje.";
      break;
    case 103:
      text = "Text chyby: Neplatné uživatelské jméno nebo heslo.";
      break;
    case 104:
      text = "Text chyby: Neplatný parametr 'brána'.";
      break;
    case 105:
      text = "Text chyby: Nedostatek kreditu. Dobijte kredit na " + k.smsmanagerWeb;
      break;
    case 201:
      text = "Text chyby: Žádná platná telefonní čísla v požadavku.";
      break;
    case 202:
      text = "Text chyby: Text zprávy neexistuje nebo je příliš dlouhý.";
      break;
    case 203:
      text =
          "Text chyby: Neplatný parametr 'číslo odesílatele' (odesílatele nejprve nastavte ve "
          "webovém rozhraní).";
      break;
    default:
      if (n < 900)
        text = "Text chyby: NEZNÁMÁ CHYBA.";
      else
        text = "Text chyby: Systémová chyba (informujte se na " + k.smsmanagerSupport + ").";
      break;
  }
  Radek(z, text);
  return n;
}

bool TNSMSmanager::ZjistiUcet(const TNOdesilaciKontext& k) {
  TNSetup& s = *k.setup;
  if (Cti(s, TNKlice::SMSmanagerLogin).IsEmpty() || Cti(s, TNKlice::SMSmanagerPass).IsEmpty())
    return true;
  // Asked on the worker: the program's close ends it like any other request there.
  const Odpoved o = Ziskej(k, AdresaUctu(k), k.ukoncit);
  if (!o.ok) return false;
  const TNString& body = o.body;
  // A refusal ("ERROR|103" for a wrong password) says nothing about the credit.
  if (Najdi(body, "ERROR|") >= 0) return false;
  const int32_t prvni = Najdi(body, "|");
  if (prvni >= 0) {
    ZmenVKoduSouboru(s, TNKlice::SMSmanagerCredit, Cislice(body, 0, prvni), kSetupInt32);
    const int32_t druhy = Najdi(body, "|", prvni + 1);
    if (Cti(s, TNKlice::SMSmanagerSender).IsEmpty() && druhy > prvni + 1) {
      TNString sender;
      body.Substring(prvni + 1, druhy - prvni - 1, sender);
      Zmen(s, TNKlice::SMSmanagerSender, sender);
      ZmenVKoduSouboru(s, TNKlice::SMSmanagerSenderID, 1, kSetupInt8);
    }
  }
  return true;
}
