// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window and its dialog pages read and change of the settings, the profiles and the
// folders, owned by the context (TNKontext::nastaveni). Settings are addressed by the typed keys
// of stores/TNKliceNastaveni.h only: a value is read as the key's type and stored with the key's
// type code. Writing the files is the context's (UlozNastaveni, UlozProfily, UlozVse).
//
// The settings part may be called from any thread (the store has its lock); the profiles and
// folders part belongs to the main thread, as the profile list does.
#include <cstdint>
#include <string>

#include "core/TNString.h"
#include "stores/TNKliceNastaveni.h"

class TNKontext;

class TNNastaveni {
 public:
  explicit TNNastaveni(TNKontext& kontext) : kontext_(kontext) {}
  TNNastaveni(const TNNastaveni&) = delete;
  TNNastaveni& operator=(const TNNastaveni&) = delete;

  // Settings. An absent key reads as false, 0 or the empty text.
  bool Cti(const TNKlicBool& klic) const;
  int32_t Cti(const TNKlicCislo& klic) const;
  TNString Cti(const TNKlicText& klic) const;
  std::string CtiUtf8(const TNKlicText& klic) const;
  TNString CtiKodovane(const TNKlicText& klic) const;  // query-encoded
  void Zmen(const TNKlicBool& klic, bool hodnota);
  void Zmen(const TNKlicCislo& klic, int32_t hodnota);
  // False, the old value kept, for a protected value too long for its stored type.
  bool Zmen(const TNKlicText& klic, const TNString& hodnota);
  bool ZmenUtf8(const TNKlicText& klic, const std::string& hodnota);
  // No conversions: a number is not a switch, nor a switch a number.
  template <typename T, typename V>
  void Zmen(const TNKlic<T>& klic, V hodnota) = delete;
  // The switch turned over; returns its new value.
  bool Prepni(const TNKlicBool& klic);

  // Profiles, by index into the profile list.
  int32_t PocetProfilu() const;
  int32_t AktualniProfil() const;
  bool PlatnyProfil(int32_t i) const { return i >= 0 && i < PocetProfilu(); }
  TNString JmenoProfilu(int32_t i) const;  // the user name (lower case)
  TNString ZobrazeneJmeno(int32_t i) const;
  TNString NapovedaHesla(int32_t i) const;
  bool PamatujeHeslo(int32_t i) const;
  bool PrihlasujeSam(int32_t i) const;
  bool OverHeslo(int32_t i, const TNString& heslo) const;
  // The current profile does not log in by itself: the login comes first.
  bool VyzadujePrihlaseni() const;
  // Profile i becomes current with its two choices; the profile list is written (a failure is
  // told through MessageSink).
  bool Prihlas(int32_t i, bool pamatovatHeslo, bool prihlasovatSam);
  // A new profile that logs in by itself and does not remember its password: its index, -2
  // when the name exists, -1 on failure. Not written yet: the page writes the list
  // (TNKontext::UlozUzivatele) before it says the change is done.
  int32_t PridejProfil(const TNString& jmeno, const TNString& zobrazene, const TNString& napoveda,
                       const TNString& heslo);
  bool ZmenHeslo(int32_t i, const TNString& heslo);
  void ZmenNapovedu(int32_t i, const TNString& napoveda);
  void ZmenZobrazeneJmeno(int32_t i, const TNString& jmeno);
  bool VymazProfil(int32_t i);

  // Folders.
  bool Portable() const;
  std::string SlozkaProgramu() const;
  // The folder portable mode would keep the data in (created when missing).
  std::string KorenDisku();

 private:
  TNKontext& kontext_;
};
