// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/TNNastaveni.h"

#include "core/TNDirs.h"
#include "core/TNText.h"
#include "online/TNKontext.h"
#include "stores/TNSetup.h"
#include "stores/TNUsers.h"

// Passes every settings read and write to the context's setup store through the free Cti, Zmen and
// Prepni functions of the typed keys, converting text to or from UTF-8 where the name says so, and
// reads or edits the context's profile list by index. Each profile accessor checks the index with
// PlatnyProfil first, so an index out of range, or no list at all, gives an empty text, false or
// -1 without touching the list. Prihlas writes the list through the context at once; the hint and
// display-name changes only alter memory until a page saves. The settings methods dereference the
// setup store unchecked, so they need it built first.
bool TNNastaveni::Cti(const TNKlicBool& klic) const {
  return ::Cti(*kontext_.setup, klic);
}

int32_t TNNastaveni::Cti(const TNKlicCislo& klic) const {
  return ::Cti(*kontext_.setup, klic);
}

TNString TNNastaveni::Cti(const TNKlicText& klic) const {
  return ::Cti(*kontext_.setup, klic);
}

std::string TNNastaveni::CtiUtf8(const TNKlicText& klic) const {
  return TNText::ToUtf8(Cti(klic));
}

TNString TNNastaveni::CtiKodovane(const TNKlicText& klic) const {
  return ::CtiKodovane(*kontext_.setup, klic);
}

void TNNastaveni::Zmen(const TNKlicBool& klic, bool hodnota) {
  ::Zmen(*kontext_.setup, klic, hodnota);
}

void TNNastaveni::Zmen(const TNKlicCislo& klic, int32_t hodnota) {
  ::Zmen(*kontext_.setup, klic, hodnota);
}

bool TNNastaveni::Zmen(const TNKlicText& klic, const TNString& hodnota) {
  return ::Zmen(*kontext_.setup, klic, hodnota);
}

bool TNNastaveni::ZmenUtf8(const TNKlicText& klic, const std::string& hodnota) {
  return Zmen(klic, TNText::FromUtf8(hodnota));
}

bool TNNastaveni::Prepni(const TNKlicBool& klic) {
  return ::Prepni(*kontext_.setup, klic);
}

int32_t TNNastaveni::PocetProfilu() const {
  // Without a profile list (before the context has built one) the count is 0, so PlatnyProfil then
  // refuses every index.
  return kontext_.users ? kontext_.users->Count() : 0;
}

int32_t TNNastaveni::AktualniProfil() const {
  // -1 stands for no list at all; with a list, its current index is returned as the list keeps it.
  return kontext_.users ? kontext_.users->current : -1;
}

TNString TNNastaveni::JmenoProfilu(int32_t i) const {
  return PlatnyProfil(i) ? (*kontext_.users)[i].userName : TNString();
}

TNString TNNastaveni::ZobrazeneJmeno(int32_t i) const {
  return PlatnyProfil(i) ? (*kontext_.users)[i].displayName : TNString();
}

TNString TNNastaveni::NapovedaHesla(int32_t i) const {
  return PlatnyProfil(i) ? (*kontext_.users)[i].hint : TNString();
}

bool TNNastaveni::PamatujeHeslo(int32_t i) const {
  return PlatnyProfil(i) && (*kontext_.users)[i].rememberPassword != 0;
}

bool TNNastaveni::PrihlasujeSam(int32_t i) const {
  return PlatnyProfil(i) && (*kontext_.users)[i].autoLogin != 0;
}

bool TNNastaveni::OverHeslo(int32_t i, const TNString& heslo) const {
  // PlatnyProfil runs first and also proves the list exists before CheckPassword is called on it.
  return PlatnyProfil(i) && kontext_.users->CheckPassword(i, heslo);
}

bool TNNastaveni::VyzadujePrihlaseni() const {
  return kontext_.users && kontext_.users->RequiresLogin();
}

bool TNNastaveni::Prihlas(int32_t i, bool pamatovatHeslo, bool prihlasovatSam) {
  if (!PlatnyProfil(i)) return false;
  TNUsers& users = *kontext_.users;
  // The profile becomes current and its two choices are stored as 1 or 0 before the write, so a
  // failed write still leaves the login in memory; the result is that of UlozUzivatele.
  users.current = i;
  users[i].rememberPassword = pamatovatHeslo ? 1 : 0;
  users[i].autoLogin = prihlasovatSam ? 1 : 0;
  return kontext_.UlozUzivatele();
}

int32_t TNNastaveni::PridejProfil(const TNString& jmeno, const TNString& zobrazene,
                                  const TNString& napoveda, const TNString& heslo) {
  // -1 without a list; otherwise Add's own result is passed on unchanged.
  if (!kontext_.users) return -1;
  return kontext_.users->Add(jmeno, zobrazene, true, false, napoveda, heslo);
}

bool TNNastaveni::ZmenHeslo(int32_t i, const TNString& heslo) {
  return PlatnyProfil(i) && kontext_.users->SetPassword(i, heslo);
}

void TNNastaveni::ZmenNapovedu(int32_t i, const TNString& napoveda) {
  if (PlatnyProfil(i)) (*kontext_.users)[i].hint = napoveda;
}

void TNNastaveni::ZmenZobrazeneJmeno(int32_t i, const TNString& jmeno) {
  if (PlatnyProfil(i)) (*kontext_.users)[i].displayName = jmeno;
}

bool TNNastaveni::VymazProfil(int32_t i) {
  return kontext_.users && kontext_.users->Delete(i);
}

bool TNNastaveni::Portable() const {
  // dirs is dereferenced without a check, as in the two folder methods below: call these only once
  // the context has built it.
  return kontext_.dirs->Portable;
}

std::string TNNastaveni::SlozkaProgramu() const {
  return kontext_.dirs->programFolder;
}

std::string TNNastaveni::KorenDisku() {
  return kontext_.dirs->ToDriveRoot();
}
