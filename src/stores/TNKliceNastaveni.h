// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every setting the program keeps in setup.dat, with the type its value has in the program and
// the type code it is stored with. A key is a typed object: a call site that reads a switch gets
// a bool, and a change is stored with the key's own code, so neither can be mixed up.
//
// A key whose stored code is decided at run time (the sender choices and the SMSmanager credit
// keep an integer code already in the file, see ZmenVKoduSouboru) is listed with the code a
// fresh file gives it. kurk3-cli's "settings get/set" may read and store any key with any code
// by its name; that is its own, as is the store's.
#include <cstdint>

#include "core/TNString.h"
#include "stores/TNSetup.h"

// The name and stored code of one key, whatever its value type.
struct TNPopisKlice {
  const char* nazev;
  TNSetupType typ;
};

// T is bool (stored as kSetupBool), int32_t (kSetupInt8/16/32) or TNString (kSetupText8/16/32).
template <typename T>
class TNKlic {
 public:
  // consteval: a key whose code does not fit its value type does not compile.
  consteval TNKlic(const char* nazev, TNSetupType typ) : nazev_(nazev), typ_(typ) {
    if (!Sedi(typ)) throw "the stored type does not fit the value type of the key";
  }
  constexpr const char* Nazev() const { return nazev_; }
  constexpr TNSetupType Typ() const { return typ_; }
  constexpr TNPopisKlice Popis() const { return {nazev_, typ_}; }

 private:
  static consteval bool Sedi(TNSetupType typ);
  const char* nazev_;
  TNSetupType typ_;
};

template <>
consteval bool TNKlic<bool>::Sedi(TNSetupType typ) {
  return typ == kSetupBool;
}
template <>
consteval bool TNKlic<int32_t>::Sedi(TNSetupType typ) {
  return typ == kSetupInt8 || typ == kSetupInt16 || typ == kSetupInt32;
}
template <>
consteval bool TNKlic<TNString>::Sedi(TNSetupType typ) {
  return typ == kSetupText8 || typ == kSetupText16 || typ == kSetupText32;
}

using TNKlicBool = TNKlic<bool>;
using TNKlicCislo = TNKlic<int32_t>;
using TNKlicText = TNKlic<TNString>;

// Reads and writes by key on a store, for the code that holds the store itself (the window goes
// through TNNastaveni, which uses these). An absent key reads as false, 0 or the empty text.
inline bool Cti(const TNSetup& s, const TNKlicBool& klic) {
  return s.GetBool(klic.Nazev());
}
inline int32_t Cti(const TNSetup& s, const TNKlicCislo& klic) {
  return s.GetInt(klic.Nazev());
}
inline TNString Cti(const TNSetup& s, const TNKlicText& klic) {
  return s.GetText(klic.Nazev());
}
inline TNString CtiKodovane(const TNSetup& s, const TNKlicText& klic) {  // query-encoded
  return s.GetTextEncoded(klic.Nazev());
}
inline void Zmen(TNSetup& s, const TNKlicBool& klic, bool hodnota) {
  s.SetInt(klic.Nazev(), hodnota ? 1 : 0, klic.Typ());
}
inline void Zmen(TNSetup& s, const TNKlicCislo& klic, int32_t hodnota) {
  s.SetInt(klic.Nazev(), hodnota, klic.Typ());
}
// False, the old value kept, for a protected value too long for its stored type.
inline bool Zmen(TNSetup& s, const TNKlicText& klic, const TNString& hodnota) {
  return s.SetText(klic.Nazev(), hodnota, klic.Typ()) >= 0;
}
// The text reading of a number key, which is empty for a number kept as a number (it has text
// only when a file holds the key as a text). The home server's requests send the account number
// so, and identify the account by its name and password.
inline TNString CtiJakoText(const TNSetup& s, const TNKlicCislo& klic) {
  return s.GetText(klic.Nazev());
}
inline TNString CtiJakoTextKodovane(const TNSetup& s, const TNKlicCislo& klic) {
  return s.GetTextEncoded(klic.Nazev());
}
// No conversions: a number is not a switch, nor a switch a number.
template <typename T, typename V>
void Zmen(TNSetup& s, const TNKlic<T>& klic, V hodnota) = delete;
// The switch turned over; returns its new value.
inline bool Prepni(TNSetup& s, const TNKlicBool& klic) {
  const bool zapnuto = !Cti(s, klic);
  Zmen(s, klic, zapnuto);
  return zapnuto;
}
// A number stored with the integer code its item has in the file already (a file may hold a
// choice in a wider code than a fresh one gives); an item without one gets `jinak`.
inline void ZmenVKoduSouboru(TNSetup& s, const TNKlicCislo& klic, int32_t hodnota,
                             TNSetupType jinak) {
  const uint8_t typ = s.GetType(klic.Nazev());
  s.SetInt(klic.Nazev(), hodnota, TNSetupItem::IsIntType(typ) ? typ : static_cast<uint8_t>(jinak));
}

namespace TNKlice {

// Proxy server (the password is kept protected, see TNSetup).
inline constexpr TNKlicBool Proxy_Pouzivat{"Proxy_Pouzivat", kSetupBool};
inline constexpr TNKlicText Proxy_Host{"Proxy_Host", kSetupText16};
inline constexpr TNKlicText Proxy_Port{"Proxy_Port", kSetupText16};
inline constexpr TNKlicBool Proxy_Overovat{"Proxy_Overovat", kSetupBool};
inline constexpr TNKlicText Proxy_User{"Proxy_User", kSetupText16};
inline constexpr TNKlicText Proxy_Pass{"Proxy_Pass", kSetupText16};

// The window and the dialogs.
inline constexpr TNKlicBool ZobrazovatRozsirenyTitulek{"ZobrazovatRozsirenyTitulek", kSetupBool};
inline constexpr TNKlicCislo PoziceSidebaru{"PoziceSidebaru", kSetupInt8};  // 0, 2 right, 4 left
inline constexpr TNKlicCislo SirkaSidebaru{"SirkaSidebaru", kSetupInt16};
inline constexpr TNKlicCislo PoziceFastu{"PoziceFastu", kSetupInt8};  // 0, 1 top, 3 bottom
inline constexpr TNKlicBool ZobrazitMoznostiKontaktu{"ZobrazitMoznostiKontaktu", kSetupBool};
inline constexpr TNKlicCislo OknoX{"OknoX", kSetupInt32};
inline constexpr TNKlicCislo OknoY{"OknoY", kSetupInt32};
inline constexpr TNKlicCislo SirkaOkna{"SirkaOkna", kSetupInt32};
inline constexpr TNKlicCislo VyskaOkna{"VyskaOkna", kSetupInt32};
inline constexpr TNKlicBool Maximalizovano{"Maximalizovano", kSetupBool};
inline constexpr TNKlicBool ShowStatusBar{"ShowStatusBar", kSetupBool};
inline constexpr TNKlicBool PovolitZvuk{"PovolitZvuk", kSetupBool};
inline constexpr TNKlicCislo PocetSpusteni2{"PocetSpusteni2", kSetupInt32};

// Contacts.
inline constexpr TNKlicCislo TrideniKontaktu{"TrideniKontaktu", kSetupInt8};
inline constexpr TNKlicBool TriditKontaktySestupne{"TriditKontaktySestupne", kSetupBool};

// The message being composed and what a send does.
inline constexpr TNKlicText Prijemce{"Prijemce", kSetupText8};
inline constexpr TNKlicCislo Brana{"Brana", kSetupInt16};
inline constexpr TNKlicText TextZpravy{"TextZpravy", kSetupText16};
inline constexpr TNKlicBool Archivovat{"Archivovat", kSetupBool};
inline constexpr TNKlicBool VymazatText{"VymazatText", kSetupBool};
inline constexpr TNKlicBool VymazatCislo{"VymazatCislo", kSetupBool};
inline constexpr TNKlicBool DoNoveZpravyPouzitCisloPrijemce{"DoNoveZpravyPouzitCisloPrijemce",
                                                            kSetupBool};
inline constexpr TNKlicBool AutomatickeNastaveniOperatoraPodlePredvolby{
    "AutomatickeNastaveniOperatoraPodlePredvolby", kSetupBool};
inline constexpr TNKlicBool PriVypadkuOdeslatPlacenouSMS{"PriVypadkuOdeslatPlacenouSMS",
                                                         kSetupBool};
inline constexpr TNKlicBool Dotaz_PriVypadkuOdeslatPlacenouSMS{"Dotaz_PriVypadkuOdeslatPlacenouSMS",
                                                               kSetupBool};
inline constexpr TNKlicBool Podpis_Vkladat{"Podpis_Vkladat", kSetupBool};
inline constexpr TNKlicText Podpis_Text{"Podpis_Text", kSetupText16};
inline constexpr TNKlicBool PovolitAutomatickyRestart3{"PovolitAutomatickyRestart3", kSetupBool};
inline constexpr TNKlicBool PovolitAutomatickouAktualizaci{"PovolitAutomatickouAktualizaci",
                                                           kSetupBool};

// The home account (the password is kept protected).
inline constexpr TNKlicText SmsUcet_Username{"SmsUcet_Username", kSetupText8};
inline constexpr TNKlicText SmsUcet_Pass{"SmsUcet_Pass", kSetupText8};
inline constexpr TNKlicCislo SmsUcet_ID{"SmsUcet_ID", kSetupInt32};
inline constexpr TNKlicText SmsUcet_Email{"SmsUcet_Email", kSetupText16};
inline constexpr TNKlicBool SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav{
    "SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav", kSetupBool};
inline constexpr TNKlicCislo SmsUcet_NastaveniOdesilatele{"SmsUcet_NastaveniOdesilatele",
                                                          kSetupInt8};
inline constexpr TNKlicText SmsUcet_CisloOdesilatele{"SmsUcet_CisloOdesilatele", kSetupText8};
inline constexpr TNKlicText SmsUcet_CisloOdesilatele2{"SmsUcet_CisloOdesilatele2", kSetupText8};
inline constexpr TNKlicText SmsUcet_CisloOdesilatele3{"SmsUcet_CisloOdesilatele3", kSetupText8};
inline constexpr TNKlicBool SmsUcet_OdesilatelAutorizovan{"SmsUcet_OdesilatelAutorizovan",
                                                          kSetupBool};
inline constexpr TNKlicBool SmsUcet_Odesilatel2Autorizovan{"SmsUcet_Odesilatel2Autorizovan",
                                                           kSetupBool};
inline constexpr TNKlicBool SmsUcet_Odesilatel3Autorizovan{"SmsUcet_Odesilatel3Autorizovan",
                                                           kSetupBool};
inline constexpr TNKlicCislo Kredit{"Kredit", kSetupInt32};
inline constexpr TNKlicBool CreditOK{"CreditOK", kSetupBool};
inline constexpr TNKlicCislo SMSPayment{"SMSPayment", kSetupInt16};
inline constexpr TNKlicText VodafoneSender{"VodafoneSender", kSetupText8};
inline constexpr TNKlicCislo VodafoneSenderID{"VodafoneSenderID", kSetupInt8};

// The SMSmanager account (the password is kept protected).
inline constexpr TNKlicText SMSmanagerLogin{"SMSmanagerLogin", kSetupText16};
inline constexpr TNKlicText SMSmanagerPass{"SMSmanagerPass", kSetupText16};
inline constexpr TNKlicText SMSmanagerSender{"SMSmanagerSender", kSetupText16};
inline constexpr TNKlicCislo SMSmanagerSenderID{"SMSmanagerSenderID", kSetupInt8};
inline constexpr TNKlicCislo SMSmanagerCredit{"SMSmanagerCredit", kSetupInt32};

// What the home server's login and news leave.
inline constexpr TNKlicText Homepage{"Homepage", kSetupText32};
inline constexpr TNKlicText UserWeb{"UserWeb", kSetupText32};
inline constexpr TNKlicText WebAutorizaceOdesilatele{"WebAutorizaceOdesilatele", kSetupText32};
inline constexpr TNKlicText WebSupport{"WebSupport", kSetupText32};
inline constexpr TNKlicText WebShop{"WebShop", kSetupText32};
// Read for the advertisement link; no reply of the home server writes it.
inline constexpr TNKlicText ProducerWeb{"ProducerWeb", kSetupText32};
inline constexpr TNKlicCislo Novinky_ID{"Novinky_ID", kSetupInt32};
inline constexpr TNKlicCislo Novinky_Cas{"Novinky_Cas", kSetupInt32};
inline constexpr TNKlicCislo Novinky_ID2{"Novinky_ID2", kSetupInt32};
inline constexpr TNKlicCislo Novinky_Cas2{"Novinky_Cas2", kSetupInt32};
inline constexpr TNKlicCislo Novinky_Typ{"Novinky_Typ", kSetupInt32};
inline constexpr TNKlicText Novinky_Nadpis{"Novinky_Nadpis", kSetupText8};
inline constexpr TNKlicText Novinky_Text{"Novinky_Text", kSetupText16};
inline constexpr TNKlicText Novinky_Odkaz{"Novinky_Odkaz", kSetupText16};

// Advertisements.
inline constexpr TNKlicBool ZavritReklamniPruh{"ZavritReklamniPruh", kSetupBool};
inline constexpr TNKlicBool ZavritHorniReklamniPruh{"ZavritHorniReklamniPruh", kSetupBool};
inline constexpr TNKlicBool ZakazatDialogovouReklamu{"ZakazatDialogovouReklamu", kSetupBool};
inline constexpr TNKlicBool ShowInfoPanelAds{"ShowInfoPanelAds", kSetupBool};

// Every key above, in the order of this file.
inline constexpr TNPopisKlice kVsechny[] = {
    Proxy_Pouzivat.Popis(),
    Proxy_Host.Popis(),
    Proxy_Port.Popis(),
    Proxy_Overovat.Popis(),
    Proxy_User.Popis(),
    Proxy_Pass.Popis(),
    ZobrazovatRozsirenyTitulek.Popis(),
    PoziceSidebaru.Popis(),
    SirkaSidebaru.Popis(),
    PoziceFastu.Popis(),
    ZobrazitMoznostiKontaktu.Popis(),
    OknoX.Popis(),
    OknoY.Popis(),
    SirkaOkna.Popis(),
    VyskaOkna.Popis(),
    Maximalizovano.Popis(),
    ShowStatusBar.Popis(),
    PovolitZvuk.Popis(),
    PocetSpusteni2.Popis(),
    TrideniKontaktu.Popis(),
    TriditKontaktySestupne.Popis(),
    Prijemce.Popis(),
    Brana.Popis(),
    TextZpravy.Popis(),
    Archivovat.Popis(),
    VymazatText.Popis(),
    VymazatCislo.Popis(),
    DoNoveZpravyPouzitCisloPrijemce.Popis(),
    AutomatickeNastaveniOperatoraPodlePredvolby.Popis(),
    PriVypadkuOdeslatPlacenouSMS.Popis(),
    Dotaz_PriVypadkuOdeslatPlacenouSMS.Popis(),
    Podpis_Vkladat.Popis(),
    Podpis_Text.Popis(),
    PovolitAutomatickyRestart3.Popis(),
    PovolitAutomatickouAktualizaci.Popis(),
    SmsUcet_Username.Popis(),
    SmsUcet_Pass.Popis(),
    SmsUcet_ID.Popis(),
    SmsUcet_Email.Popis(),
    SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav.Popis(),
    SmsUcet_NastaveniOdesilatele.Popis(),
    SmsUcet_CisloOdesilatele.Popis(),
    SmsUcet_CisloOdesilatele2.Popis(),
    SmsUcet_CisloOdesilatele3.Popis(),
    SmsUcet_OdesilatelAutorizovan.Popis(),
    SmsUcet_Odesilatel2Autorizovan.Popis(),
    SmsUcet_Odesilatel3Autorizovan.Popis(),
    Kredit.Popis(),
    CreditOK.Popis(),
    SMSPayment.Popis(),
    VodafoneSender.Popis(),
    VodafoneSenderID.Popis(),
    SMSmanagerLogin.Popis(),
    SMSmanagerPass.Popis(),
    SMSmanagerSender.Popis(),
    SMSmanagerSenderID.Popis(),
    SMSmanagerCredit.Popis(),
    Homepage.Popis(),
    UserWeb.Popis(),
    WebAutorizaceOdesilatele.Popis(),
    WebSupport.Popis(),
    WebShop.Popis(),
    ProducerWeb.Popis(),
    Novinky_ID.Popis(),
    Novinky_Cas.Popis(),
    Novinky_ID2.Popis(),
    Novinky_Cas2.Popis(),
    Novinky_Typ.Popis(),
    Novinky_Nadpis.Popis(),
    Novinky_Text.Popis(),
    Novinky_Odkaz.Popis(),
    ZavritReklamniPruh.Popis(),
    ZavritHorniReklamniPruh.Popis(),
    ZakazatDialogovouReklamu.Popis(),
    ShowInfoPanelAds.Popis(),
};

}  // namespace TNKlice
