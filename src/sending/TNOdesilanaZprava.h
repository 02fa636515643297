// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one message being sent (or sent last) and the progress lines of its send. The main
// thread fills it while it is idle and raises Aktivni; the worker reads it while Aktivni is set,
// marks delivered parts and appends progress lines.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "core/TNString.h"
#include "sending/TNSlozenaZprava.h"

class TNMessageSink;

class TNOdesilanaZprava {
 public:
  static constexpr int kMaxCasti = 5;

  TNOdesilanaZprava();

  // Everything back to its idle, empty state.
  void Vynuluj();
  // Fills the message from the message as composed and checks it; a failure is shown in a
  // message box ("Chyba") and returns false, the fields filled so far kept.
  bool Napln(const TNSlozenaZprava& zprava, TNMessageSink& sink);
  // Splits Text into numbered parts: s = single-message maximum, p = part size.
  void RozdelNaCasti(int32_t s, int32_t p);
  // One progress line (Windows-1250): kept in Prubeh, written to the log file, shown.
  void PridejRadek(const TNString& line);
  void PridejRadek(const char* utf8Line);

  // Where the log file "sms_log.txt" is written (the current user's data folder); empty: none.
  void SetLogFile(const std::string& path);
  // Receives each line after it is in Prubeh (the controller carries it to the window in
  // order) and the clearing of the window's list at the start of a send.
  // NaRadek runs under the message's lock (it must only queue); PoRadku runs after the lock is
  // released, on the thread that added the line.
  std::function<void(const TNString&)> NaRadek;
  std::function<void()> PoRadku;
  std::function<void()> NaVymazani;

  // Watchdog: counts a tick when active and silent for more than 3 s; returns Necinnost. While
  // the flow waits for a person to type a picture code nothing is stuck: no tick counts.
  int32_t HlidaciTik(int64_t now);
  TNString PrubehKopie() const;
  void VynulujNecinnost();
  int32_t NecinnostNyni() const;

  std::atomic<bool> Aktivni{false};
  // Raised by the user's cancel only: ends a running request at once.
  std::atomic<bool> Zruseno{false};
  // Who ends the send that Aktivni started: 0 not decided yet, 1 the worker (it took the send
  // up), 2 the cancel (it came while the worker was still busy with a request of its own).
  std::atomic<int32_t> Prevzeti{0};
  int32_t Predvolba = 0;
  TNString Prijemce;
  int32_t Brana = 0;
  TNString JmenoKontaktu;
  TNString Text;
  bool Archivovat = false;
  bool VymazatText = false;
  bool VymazatCislo = false;
  TNString UcetHeslo;
  TNString CisloOdesilatele;
  int32_t PocetCasti = 0;
  TNString Casti[kMaxCasti];
  std::atomic<bool> OdeslanaCast[kMaxCasti];
  // Guarded by lock_ (see PridejRadek and HlidaciTik).
  TNString Prubeh;
  int64_t PosledniAktivita = 0;
  int32_t Necinnost = 0;
  std::atomic<bool> HlidaniZobrazeno{false};
  // Raised by the picture-code hand-off while the code is awaited from the person.
  std::atomic<bool> CekaNaKod{false};
  // The text held characters Windows-1250 has no place for; they went as '?'.
  bool ZtratovyText = false;

 private:
  // Brings "sms_log.txt" up to Prubeh; called under lock_.
  void ZapisLog();

  mutable std::mutex lock_;
  std::string logFile_;
  // How many bytes of Prubeh the log file holds; lines are appended after them.
  int32_t logZapsano_ = 0;
};
