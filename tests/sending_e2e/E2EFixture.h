// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One stand-in for the whole test process; each test gets a fresh application context whose
// deployment points at it, the scripted window and a running worker.
#include <gtest/gtest.h>

#include <memory>

#include "FakePort.h"
#include "StandinHarness.h"
#include "common/TestEnv.h"
#include "core/TNDeployment.h"
#include "core/TNText.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "sending/TNComposer.h"
#include "sending/TNOdesilanaZprava.h"
#include "stores/TNArchiv.h"
#include "stores/TNSetup.h"

class StandinTest : public ::testing::Test {
 protected:
  static kurk3standin::InProcessStandin& Standin() {
    static kurk3standin::InProcessStandin* s = [] {
      auto* standin = new kurk3standin::InProcessStandin;
      kurk3standin::Options o;
      o.caFile = kurk3test::MakeTempDir("ca") + "ca.pem";
      if (!standin->Start(o)) ADD_FAILURE() << "stand-in did not start";
      const std::string path = kurk3test::MakeTempDir("deploy") + "deployment.conf";
      kurk3standin::WriteDeploymentFile(*standin, path);
      TNDeployment d;
      d.LoadFile(path);
      TNDeployment::SetCurrent(d);
      return standin;
    }();
    return *s;
  }

  void SetUp() override {
    Standin().Reset();
    k = std::make_unique<TNKontext>();
    k->NactiNasazeni();
    char arg0[] = "test";
    char* args[] = {arg0, nullptr};
    k->Spust(1, args);
    k->archiv->Vymaz();
    TNSetup& s = *k->setup;
    s.SetText("SMSmanagerLogin", "jan.novak@example.cz");
    s.SetText("SMSmanagerPass", "heslo");
    s.SetText("SMSmanagerSender", "420777000111");
    s.SetInt("SMSmanagerSenderID", 1, kSetupInt8);
    s.SetText("SmsUcet_Username", "pepa.novak");
    s.SetText("SmsUcet_Pass", TNText::FromUtf8("tajné heslo"));
    s.SetBool("SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav", true);
    g().SetPort(&port);
    port.hlavni = &g().Hlavni();
    g().PozadavekPrihlaseni.store(false);
    g().PozadavekUcetSMSmanager.store(false);
    g().NaVysledek = [this](int32_t kod) {
      result = kod;
      handled = true;
      // Taken here, so that the home lane does not run the check between two sends.
      smsmanagerCheck = g().PozadavekUcetSMSmanager.exchange(false);
    };
    k->Pripraveno();
    g().SpustPracovnika();
  }
  void TearDown() override {
    g().Zastav();
    g().NaVysledek = nullptr;
    g().SetPort(nullptr);
    k.reset();
  }

  // Starts a send as the window does and runs the main thread until its result is handled.
  int32_t Send(int brana, const std::string& text, const std::string& to = "777123456") {
    handled = false;
    result = 3998;
    port.progress.clear();
    port.sounds.clear();
    Compose(to, brana, text);
    g().OdeslatZpravu();
    EXPECT_TRUE(k->zprava->Aktivni.load());
    EXPECT_TRUE(port.RunUntil([&] { return handled; }));
    return result;
  }

  // What the user enters, with "archive" ticked and nothing cleared after the send.
  void Compose(const std::string& to, int brana, const std::string& text) {
    TNComposer& c = *k->composer;
    c.Apply(TNComposerCmd::SetFlags{true, false, false});
    c.Apply(TNComposerCmd::SetRecipient{to});
    c.Apply(TNComposerCmd::SetGateway{brana});
    c.Apply(TNComposerCmd::SetText{text});
  }

  TNGlobal& g() { return *k->global; }
  TNSetup& s() { return *k->setup; }
  std::vector<kurk3standin::RecordedRequest> Requests(const std::string& path) {
    return Standin().RequestsFor(path);
  }

  // Data folders of this test alone, removed after it; first, so that it goes last.
  kurk3test::FreshHome home_;
  std::unique_ptr<TNKontext> k;
  FakePort port;
  bool handled = false;
  int32_t result = 3998;
  bool smsmanagerCheck = false;  // the last result asked for the SMSmanager account check
};
