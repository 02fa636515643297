#include "online/TNDomovskyServer.h"

#include "core/TNText.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "sending/TNWindowPort.h"
#include "stores/TNSetup.h"
#include "web/TNWeb.h"
#include "web/TNWebData.h"

namespace {
std::string U(const TNString& s) { return TNText::ToUtf8(s); }
}  // namespace

TNDomovskyServer::TNDomovskyServer(TNGlobal& global)
    : global_(global), kontext_(global.Kontext()) {}

TNSetup& TNDomovskyServer::Setup() { return *kontext_.setup; }

std::string TNDomovskyServer::HttpSend(const std::string& url, bool busyCursor,
                                       TNWebData* reply) {
  // The cursor is the window's: set on the main thread, before and after, in order.
  if (busyCursor)
    global_.PoslatNaHlavni([this] {
      if (global_.Port()) global_.Port()->SetBusyCursor(true);
    });
  std::string body = TNWeb::HttpSend(Setup(), TNString(url.c_str()), false, reply,
                                     reply != nullptr, &global_.Ukoncit)
                         .Str();
  if (busyCursor)
    global_.PoslatNaHlavni([this] {
      if (global_.Port()) global_.Port()->SetBusyCursor(false);
    });
  if (global_.Ukoncit.load()) return std::string();
  return body;
}

std::string TNDomovskyServer::Identita(bool sul) const {
  std::string q = "AppID=" + std::to_string(kontext_.CisloAplikace) +
                  "&AppPrefix=" + kontext_.PrefixAplikace.Str() +
                  "&InstID=" + std::to_string(global_.InstID.load()) +
                  "&Version=" + std::to_string(global_.CisloVerze);
  if (sul) q += "&sul=kvt";
  return q;
}

void TNDomovskyServer::NactiVypadky() {
  TNWebData d;
  const std::string url = kontext_.ZakladniAdresa.Str() + "get-failures.php?" + Identita(true);
  if (HttpSend(url, false, &d).empty()) {
    global_.ServerDostupny.store(false);
  } else {
    struct {
      const char* name;
      std::atomic<bool>* flag;
    } flags[] = {{"VypadekVodafone", &global_.VypadekVodafone},
                 {"VypadekO2", &global_.VypadekO2},
                 {"VypadekTMobile", &global_.VypadekTMobile},
                 {"VypadekPlacene", &global_.VypadekPlacene}};
    for (auto& f : flags) {
      int32_t i = d.Najdi(f.name, 0);
      if (i >= 0) f.flag->store(d[i].Cislo != 0);
    }
    global_.ServerDostupny.store(true);
  }
  global_.NaHlavnimVlakne([this] { global_.StavovyRadek(); });
}

void TNDomovskyServer::NactiUcet(bool busyCursor, bool showErrors) {
  global_.NaHlavnimVlakne([this] { global_.NastavAktivitu("Zjišťuji kredit...", true); });
  TNSetup& s = Setup();
  const std::string url = kontext_.ZakladniAdresa.Str() +
                          "get-user-account-info.php?Username=" +
                          s.GetTextEncoded("SmsUcet_Username").Str() +
                          "&Password=" + s.GetTextEncoded("SmsUcet_Pass").Str() +
                          "&UserID=" + s.GetTextEncoded("SmsUcet_ID").Str() +
                          "&AppPrefix=" + kontext_.PrefixAplikace.Str() +
                          "&InstID=" + std::to_string(global_.InstID.load()) +
                          "&Version=" + std::to_string(global_.CisloVerze) + "&sul=kvt";
  TNWebData d;
  if (!HttpSend(url, busyCursor, &d).empty()) {
    auto find = [&](const char* name) { return d.Najdi(name, 0); };
    int32_t code = find("ErrorCode");
    int32_t text = find("ErrorText");
    if (code >= 0 && text >= 0 && showErrors) {
      std::string msg = U(d[text].Hodnota) +
                        "\nPro nastavení Uživatelského účtu klikněte na menu Nastavení - "
                        "Uživatelský účet.";
      std::string caption = "Chyba nastavení Uživatelského účtu [" +
                            std::to_string(d[code].Cislo) + "]";
      global_.NaHlavnimVlakne([this, msg, caption] {
        if (global_.Port())
          global_.Port()->Show(msg, caption, TNMsgIcon::Warning, TNMsgButtons::Ok);
      });
    }
    int32_t i = find("UserID");
    s.SetInt("SmsUcet_ID", i >= 0 ? d[i].Cislo : -1, kSetupInt32);
    i = find("Credit");
    s.SetInt("Kredit", i >= 0 ? d[i].Cislo : -1, kSetupInt32);
    s.SetBool("CreditOK", i >= 0);
    static const char* const kPhone[] = {"PhoneNo1", "PhoneNo2", "PhoneNo3"};
    static const char* const kNumber[] = {"SmsUcet_CisloOdesilatele", "SmsUcet_CisloOdesilatele2",
                                          "SmsUcet_CisloOdesilatele3"};
    static const char* const kAuth[] = {"SmsUcet_OdesilatelAutorizovan",
                                        "SmsUcet_Odesilatel2Autorizovan",
                                        "SmsUcet_Odesilatel3Autorizovan"};
    for (int n = 0; n < 3; ++n) {
      i = find(kPhone[n]);
      if (i >= 0) s.SetText(kNumber[n], d[i].Hodnota, kSetupText8);
      s.SetBool(kAuth[n], i >= 0);
    }
    i = find("Email");
    s.SetText("SmsUcet_Email", i >= 0 ? d[i].Hodnota : TNString(), kSetupText16);
  }
  global_.NaHlavnimVlakne([this] {
    global_.NastavAktivitu("", false);
    global_.ZobrazKredit();
    global_.NaplnOdesilatele();
  });
}
