// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/TNOdesilanaZprava.h"

#include <ctime>

#include "core/TNMessageSink.h"
#include "core/TNText.h"
#include "platform/TNFileSystem.h"
#include "sending/TNBrana.h"

namespace {

// The log is a convenience copy of the progress, not forced to disk, so a send is not slowed
// down by it. The first line of a send replaces the file, written whole and renamed into place
// like every data file (a new file is the user's alone, a link in its place is replaced, never
// followed); every further line is appended.
bool WriteWhole(const std::string& path, const char* bytes, size_t count) {
  return TNFileSystem::WriteAtomicNoSync(path, std::string(bytes, count));
}

}  // namespace

// The flags in the OdeslanaCast array get no initializer in the class, so each one is given a
// value here before Vynuluj runs.
TNOdesilanaZprava::TNOdesilanaZprava() {
  for (auto& f : OdeslanaCast) f.store(false);
  Vynuluj();
}

// Zruseno, Prevzeti, CekaNaKod, Archivovat, VymazatText, VymazatCislo and the log path are left as
// they are. Napln sets the three Archivovat/Vymazat flags again, but only after all of its checks
// pass.
void TNOdesilanaZprava::Vynuluj() {
  Aktivni.store(false);
  Predvolba = 0;
  Brana = 0;
  PocetCasti = 0;
  for (auto& f : OdeslanaCast) f.store(false);
  HlidaniZobrazeno.store(false);
  Prijemce.Clear();
  JmenoKontaktu.Clear();
  Text.Clear();
  UcetHeslo.Clear();
  CisloOdesilatele.Clear();
  for (auto& c : Casti) c.Clear();
  ZtratovyText = false;
  // Only the fields that PridejRadek and HlidaciTik share with other threads are reset under
  // lock_.
  std::lock_guard<std::mutex> g(lock_);
  Prubeh.Clear();
  // A zero count makes the next line rewrite the log whole, so each send starts its own file.
  logZapsano_ = 0;
  PosledniAktivita = 0;
  Necinnost = 0;
}

void TNOdesilanaZprava::SetLogFile(const std::string& path) {
  std::lock_guard<std::mutex> g(lock_);
  logFile_ = path;
  // As in Vynuluj, the next line replaces the new file rather than appending to it.
  logZapsano_ = 0;
}

bool TNOdesilanaZprava::Napln(const TNSlozenaZprava& m, TNMessageSink& sink) {
  Vynuluj();
  // The window's list is cleared even when one of the checks below then fails.
  if (NaVymazani) NaVymazani();
  auto fail = [&](const char* text) {
    sink.Show(text, "Chyba", TNMsgIcon::Error, TNMsgButtons::Ok);
    return false;
  };
  Prijemce = TNText::FromUtf8(m.prijemce);
  // Length counts bytes of the converted text: "12345678" fails here, and "12345678a" passes here
  // but fails the digit loop.
  if (Prijemce.Length() != 9)
    return fail("Telefonní číslo příjemce musí obsahovat přesně 9 číslic!");
  for (int32_t i = 0; i < Prijemce.Length(); ++i) {
    if (Prijemce.At(i) < '0' || Prijemce.At(i) > '9')
      return fail("Telefonní číslo příjemce musí obsahovat pouze číslice!");
  }
  Brana = m.brana;
  // Only the lower bound is checked; an unknown higher number is turned away later by the send
  // table as having no flow.
  if (Brana <= Cislo(TNBranaId::Zadna))
    return fail("Není nastaven operátor příjemcova mobilního telefonu!");
  JmenoKontaktu = TNText::FromUtf8(m.jmenoKontaktu);
  bool lossy = false;
  Text = TNText::FromUtf8(m.text, &lossy);
  ZtratovyText = lossy;
  if (Text.IsEmpty()) return fail("Není vyplněn text SMS zprávy, který chcete odeslat!");
  Archivovat = m.archivovat;
  VymazatText = m.vymazatText;
  VymazatCislo = m.vymazatCislo;
  return true;
}

// Example: s=160, p=153, 400 bytes. This gives q=2, r=94 and count=3, so the parts are "1/3 " plus
// bytes 0..152, "2/3 " plus 153..305, and "3/3 " plus the last 94. Vodafone, a text of at most s
// bytes, or p<=0 all give one unnumbered part holding the whole text.
void TNOdesilanaZprava::RozdelNaCasti(int32_t s, int32_t p) {
  for (auto& c : Casti) c.Clear();
  const int32_t len = Text.Length();
  const bool split = BranaId(Brana) != TNBranaId::Vodafone;
  if (!split || len <= s || p <= 0) {
    PocetCasti = 1;
    Casti[0] = Text;
    return;
  }
  const int32_t q = len / p;
  const int32_t r = len % p;
  int32_t count = q + (r > 0 ? 1 : 0);
  // Example: 1000 bytes with p=153 gives count 7, which is cut to 5. Five full parts cover 765
  // bytes and the rest is not put in any part. The single-digit header relies on count being at
  // most 5.
  const bool cut = count > kMaxCasti;
  if (cut) count = kMaxCasti;
  PocetCasti = count;
  auto part = [&](int32_t index, int32_t from, int32_t n) {
    TNString& c = Casti[index];
    c.Clear();
    c.AppendChar(static_cast<uint8_t>('0' + index + 1));
    c.AppendChar('/');
    c.AppendChar(static_cast<uint8_t>('0' + count));
    c.AppendChar(' ');
    int32_t room = s - c.Length();
    // A part may hold at most s bytes with its header. With s=160 and p=160, only 156 text bytes
    // go in, and the other 4 bytes of that slice are left out.
    if (n > room) n = room < 0 ? 0 : room;
    c.AppendBytes(Text.c_str() + from, n);
  };
  for (int32_t i = 0; i < q && i < kMaxCasti; ++i) part(i, p * i, p);
  if (r > 0 && !cut) part(q, len - r, r);
}

void TNOdesilanaZprava::PridejRadek(const TNString& line) {
  {
    std::lock_guard<std::mutex> g(lock_);
    Prubeh.AppendBytes(line.c_str(), line.Length());
    Prubeh.Append("\r\n");
    ZapisLog();
    // Each line counts as activity, so the watchdog starts again from zero.
    PosledniAktivita = static_cast<int64_t>(std::time(nullptr));
    Necinnost = 0;
    if (NaRadek) NaRadek(line);
  }
  // PoRadku runs outside the lock, because std::mutex is not recursive and a handler calling
  // PrubehKopie would otherwise deadlock.
  if (PoRadku) PoRadku();
}

void TNOdesilanaZprava::PridejRadek(const char* utf8Line) {
  PridejRadek(TNText::FromUtf8(utf8Line));
}

void TNOdesilanaZprava::ZapisLog() {
  if (logFile_.empty()) return;
  // Example: 120 bytes already written, Prubeh now 160 long, file 120 bytes: the 40 new bytes are
  // appended. A file of another size, a first line, or a failed append rewrites the whole text. A
  // failed rewrite sets the count to 0, so the next line tries again.
  const int32_t len = Prubeh.Length();
  // Appending is right only while the file holds exactly what was written of this send.
  if (logZapsano_ > 0 && logZapsano_ < len && TNFileSystem::Size(logFile_) == logZapsano_ &&
      TNFileSystem::Append(logFile_, std::string(Prubeh.c_str() + logZapsano_,
                                                 static_cast<size_t>(len - logZapsano_)))) {
    logZapsano_ = len;
    return;
  }
  logZapsano_ = WriteWhole(logFile_, Prubeh.c_str(), static_cast<size_t>(len)) ? len : 0;
}

int32_t TNOdesilanaZprava::HlidaciTik(int64_t now) {
  std::lock_guard<std::mutex> g(lock_);
  // Example: last activity at 100. A call with now=104 counts a tick, while now=103 does not. Each
  // call adds at most one, so the caller's tick rate sets how fast Necinnost grows.
  if (CekaNaKod.load())
    Necinnost = 0;
  else if (Aktivni.load() && PosledniAktivita + 3 < now)
    ++Necinnost;
  return Necinnost;
}

TNString TNOdesilanaZprava::PrubehKopie() const {
  std::lock_guard<std::mutex> g(lock_);
  // The copy is taken under the lock, so a reader never sees a line half appended.
  return Prubeh;
}

void TNOdesilanaZprava::VynulujNecinnost() {
  std::lock_guard<std::mutex> g(lock_);
  Necinnost = 0;
}

int32_t TNOdesilanaZprava::NecinnostNyni() const {
  std::lock_guard<std::mutex> g(lock_);
  return Necinnost;
}
