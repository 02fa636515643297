// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The queue of messages to be sent later: queue.xml beside groups.xml in the contacts folder, in
// the tagged-text table form of the groups file (UTF-8, so that a text keeps every character
// until its send decides what to do with it). Each waiting message has its queue number (rising,
// never given twice while the file lives), the local time it falls due, its recipients as the
// user gave them and what a send starts from: gateway, text and the after-send flags. The
// messages are always in the order they fall due (then by number). Main thread only.
//
// Use: Nacti, then Pridej / ZmenTermin / Vymaz / Doruceno / Selhalo, then Uloz (the file is
// written whole and renamed into place; a damaged one is kept aside first and reported to
// TNDataFile when read).
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

#include "sending/TNSlozenaZprava.h"

class TNDirs;

// A moment to the minute, local time.
struct TNTermin {
  uint16_t rok = 0;
  uint16_t mesic = 0;
  uint16_t den = 0;
  uint16_t hodina = 0;
  uint16_t minuta = 0;

  // "DD.MM.YYYY HH:MM" as the user types it (day, month and hour may have one digit). False for
  // another form or a date or time that does not exist.
  static bool Precti(const std::string& text, TNTermin& out);
  // "YYYY-MM-DD HH:MM", the file's form.
  static bool PrectiSoubor(const std::string& text, TNTermin& out);
  // The current minute (TNClock).
  static TNTermin Ted();
  // "DD.MM.YYYY HH:MM".
  std::string Text() const;
  // "YYYY-MM-DD HH:MM".
  std::string Soubor() const;
  bool Platny() const;

  auto operator<=>(const TNTermin&) const = default;
};

struct TNPrijemceFronty {
  std::string cislo;  // the number as given (nine digits once checked)
  std::string jmeno;  // the contact's name, or empty
  std::string chyba;  // why the last attempt did not deliver; empty before one

  bool operator==(const TNPrijemceFronty&) const = default;
};

struct TNZpravaFronty {
  int32_t cislo = 0;  // queue number, given by TNFronta::Pridej
  TNTermin kdy;       // when it falls due
  TNTermin zarazeno;  // when it was queued
  int brana = 0;      // 1..6, or 0: each recipient's own (the contact's, else the prefix's)
  std::string text;   // UTF-8, line breaks CR LF
  bool archivovat = false;
  bool vymazatText = false;
  bool vymazatCislo = false;
  std::vector<TNPrijemceFronty> prijemci;  // never empty in the queue

  // What a send of recipient i starts from (the contact's name as stored; the composer finds
  // the contact again).
  TNSlozenaZprava Zprava(size_t i) const;

  bool operator==(const TNZpravaFronty&) const = default;
};

class TNFronta {
 public:
  static constexpr const char* kFileName = "queue.xml";
  static constexpr const char* kTabulka = "Queue";
  static constexpr const char* kPrijemci = "QueueRecipients";

  const std::vector<TNZpravaFronty>& Zpravy() const { return zpravy_; }
  int32_t Pocet() const { return static_cast<int32_t>(zpravy_.size()); }
  // The message with that queue number, or nullptr (valid until the next change).
  const TNZpravaFronty* Najdi(int32_t cislo) const;
  // Queues the message under the next number and returns it; 0 (nothing queued) for a
  // message without recipients, with an invalid time or a gateway out of 0..6.
  int32_t Pridej(TNZpravaFronty zprava);
  bool Vymaz(int32_t cislo);
  bool ZmenTermin(int32_t cislo, const TNTermin& kdy);
  // The recipient (by its number as stored) leaves the message; the message leaves the queue
  // with its last recipient. False when there is no such message or recipient.
  bool Doruceno(int32_t cislo, const std::string& prijemce);
  // Keeps why the recipient's message was not delivered.
  bool Selhalo(int32_t cislo, const std::string& prijemce, const std::string& chyba);
  // Numbers of the messages due at `ted`, in the order they fall due.
  std::vector<int32_t> NaRade(const TNTermin& ted) const;
  // The number the next message gets.
  int32_t DalsiCislo() const { return dalsi_; }

  // queue.xml in dirs.ToContactsFolder(). Loading replaces what was held. A missing file is an
  // empty queue (false); a file that exists but is not read whole is reported to TNDataFile
  // (what could be read is kept, true).
  bool Nacti(TNDirs& dirs);
  bool Uloz(TNDirs& dirs) const;
  bool NactiSoubor(const std::string& path);
  bool UlozSoubor(const std::string& path) const;
  // The file's bytes for the queue held now.
  std::string Text() const;

 private:
  TNZpravaFronty* Zprava(int32_t cislo);
  void Serad();

  std::vector<TNZpravaFronty> zpravy_;
  int32_t dalsi_ = 1;
};
