// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/TNPortal.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "core/TNCommon.h"
#include "core/TNText.h"
#include "platform/TNFileSystem.h"
#include "sending/TNCaptcha.h"
#include "sending/TNOdesilanaZprava.h"
#include "web/TNDownload.h"

namespace TNPortal {

namespace {
char Mala(char c) {
  // Only ASCII A-Z is folded; Windows-1250 letters with diacritics are compared as they are.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

size_t Najdi(std::string_view text, std::string_view co, bool bezVelikosti, size_t od) {
  // An empty pattern, or a start past the end, finds nothing. A start exactly at the end is
  // allowed and simply finds no match.
  if (co.empty() || od > text.size()) return std::string_view::npos;
  if (!bezVelikosti) return text.find(co, od);
  // The case-folding search tries every start position and compares byte by byte.
  for (size_t i = od; i + co.size() <= text.size(); ++i) {
    size_t j = 0;
    while (j < co.size() && Mala(text[i + j]) == Mala(co[j])) ++j;
    if (j == co.size()) return i;
  }
  return std::string_view::npos;
}

// Example: "a<b>x</b>" with "<b>" and "</b>" gives out "x" and konec 9, which is ready for the
// next call's od. When nothing is found, out is left untouched.
bool Mezi(std::string_view text, std::string_view start, std::string_view end, bool bezVelikosti,
          std::string& out, size_t od, size_t* konec) {
  const size_t a = Najdi(text, start, bezVelikosti, od);
  if (a == std::string_view::npos) return false;
  // The end marker is searched only after the start marker, so it can never overlap it.
  const size_t b = Najdi(text, end, bezVelikosti, a + start.size());
  if (b == std::string_view::npos) return false;
  out.assign(text.substr(a + start.size(), b - a - start.size()));
  if (konec != nullptr) *konec = b + end.size();
  return true;
}

std::string Enc(std::string_view bytes) {
  return TNCommon::UrlEncode(std::string(bytes).c_str()).Str();
}

std::string Zaklad(const std::string& adresa) {
  std::string a = adresa;
  while (!a.empty() && a.back() == '/') a.pop_back();
  return a;
}

std::string Text(const TNString& s) {
  return s.Str();
}

void CastiBezDiakritiky(const TNOdesilanaZprava& z, TNString (&casti)[5]) {
  // All five slots are copied. Slots past PocetCasti were cleared by RozdelNaCasti, so they stay
  // empty.
  for (int i = 0; i < TNOdesilanaZprava::kMaxCasti; ++i) {
    casti[i].AssignFrom(z.Casti[i]);
    casti[i].RemoveDiacritics();
  }
}

int32_t PrvniNeodeslana(const TNOdesilanaZprava& z) {
  // The count is capped at kMaxCasti so the flags array is never indexed past its end.
  const int32_t n =
      z.PocetCasti < TNOdesilanaZprava::kMaxCasti ? z.PocetCasti : TNOdesilanaZprava::kMaxCasti;
  // Example: with three parts and parts 0 and 1 marked delivered, the answer is 2, so a repeated
  // pass starts with the third part.
  for (int32_t i = 0; i < n; ++i)
    if (!z.OdeslanaCast[i].load()) return i;
  return -1;
}

std::string RadekCasti(int32_t index, int32_t pocet) {
  char buf[96];
  // index is 0-based, so the line shows it plus one. The UTF-8 text stays well under the 96-byte
  // buffer.
  std::snprintf(buf, sizeof buf, "Odesílám část zprávy %d z celkových %d...", index + 1, pocet);
  return buf;
}

void Radek(TNOdesilanaZprava& z, const char* utf8, const std::string& bajty) {
  TNString line = TNText::FromUtf8(utf8);
  // The page bytes are appended unconverted, as they are in the page.
  line.AppendBytes(bajty.data(), static_cast<int32_t>(bajty.size()));
  z.PridejRadek(line);
}

bool Zruseno(const TNOdesilaciKontext& k) {
  // Either the message's Aktivni was dropped or the context's own ukoncit flag was raised.
  return !k.zprava->Aktivni.load() || (k.ukoncit != nullptr && k.ukoncit->load());
}

int32_t ChybaU(TNOdesilanaZprava& z) {
  z.PridejRadek("Odesílání SMS bylo ukončeno uživatelem.");
  return TNVysledek::kPreruseno;
}

void Pricina(TNOdesilanaZprava& z, const TNDownload& d) {
  if (!d.Pricina.empty()) z.PridejRadek(TNText::FromUtf8("Příčina: " + d.Pricina + "."));
}

int32_t ChybaC(const TNOdesilaciKontext& k, const TNDownload& d) {
  TNOdesilanaZprava& z = *k.zprava;
  // A request ended by the cancel is reported as a stop, not as a lost connection.
  if (z.Zruseno.load() || Zruseno(k)) return ChybaU(z);
  z.PridejRadek("Chyba připojení k serveru. Jste připojeni k internetu? Ukončuji odesílání.");
  Pricina(z, d);
  // 0 here is the failure result handed back to the flow.
  return 0;
}

void Priprav(const TNOdesilaciKontext& k, TNDownload& d) {
  // Only the cancel flag is connected here; the request ends as soon as Zruseno is raised.
  d.Preruseni = &k.zprava->Zruseno;
}

bool Kod(const TNOdesilaciKontext& k, const std::string& bitmapa, std::string& kod) {
  bool ok = false;
  // Without a captcha hand-off nothing can be asked, so the result is false. The wait ends early
  // once Zruseno(k) is true.
  if (k.captcha != nullptr)
    ok = k.captcha->CekejNaKod(
        bitmapa, [&k] { return Zruseno(k); }, kod);
  // The picture file is deleted whether a code came back or not.
  TNFileSystem::Remove(TNCaptcha::CestaObrazku());
  // A code typed after the send was stopped is still refused.
  return ok && !Zruseno(k);
}

bool Pockej(const TNOdesilaciKontext& k, int ms) {
  const auto konec = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // Checking every 10 ms ends a stopped wait within about that time. steady_clock keeps the wait
  // unaffected by changes to the system clock; ms <= 0 only checks the stop once.
  while (std::chrono::steady_clock::now() < konec) {
    if (Zruseno(k)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return !Zruseno(k);
}

}  // namespace TNPortal
