// SPDX-License-Identifier: GPL-3.0-or-later
// Start of a send, result handling, countdown and watchdog through the scripted window; the
// message is composed in the composer model (no worker: the tests play its part).
#include <gtest/gtest.h>

#include <ctime>

#include "FakePort.h"
#include "core/TNText.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "sending/TNComposer.h"
#include "sending/TNOdesilanaZprava.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"

namespace {

// Each test gets a fresh context and port. SetUp registers the port, gives it the global
// dispatcher and composes 777123456 on gateway 5 with "Ahoj", with every account filled in.
class SendStart : public ::testing::Test {
 protected:
  void SetUp() override {
    g().SetPort(&port);
    // RunUntil and RunPosted dereference hlavni, so it must be set before either is used.
    port.hlavni = &g().Hlavni();
    Compose("777123456", 5, "Ahoj");
    s().SetText("SMSmanagerLogin", "uzivatel");
    s().SetText("SMSmanagerPass", "heslo");
    s().SetText("SmsUcet_Username", "pepa");
    s().SetText("SmsUcet_Pass", "ulozene");
    s().SetText("VodafoneSender", "420777123456");
  }
  // port is declared after k and so is destroyed first. Unregistering it keeps k's teardown from
  // reaching a dead port.
  void TearDown() override { g().SetPort(nullptr); }
  TNGlobal& g() { return *k.global; }
  TNSetup& s() { return *k.setup; }
  TNOdesilanaZprava& z() { return *k.zprava; }
  TNComposer& c() { return *k.composer; }
  const TNComposerState& stav() { return k.composer->Stav(); }
  // What the user enters: recipient, gateway, text.
  void Compose(const std::string& to, int brana, const std::string& text) {
    c().Apply(TNComposerCmd::SetRecipient{to});
    c().Apply(TNComposerCmd::SetGateway{brana});
    c().Apply(TNComposerCmd::SetText{text});
  }
  void Gateway(int brana) { c().Apply(TNComposerCmd::SetGateway{brana}); }
  void AllFlags() { c().Apply(TNComposerCmd::SetFlags{true, true, true}); }
  TNKontext k;
  FakePort port;
};

TEST_F(SendStart, StartsTheSend) {
  // A contact holding the number turns the label into its name followed by the number in +420
  // form.
  int32_t i = k.kontakty->Pridej("Jana");
  (*k.kontakty)[i].mobil = "777123456";
  // A stale line shows that the Vymazani event empties the list at start.
  port.progress = {"stary radek"};
  g().OdeslatZpravu();
  EXPECT_TRUE(port.boxes.empty());
  EXPECT_TRUE(z().Aktivni.load());
  EXPECT_EQ(z().Brana, 5);
  EXPECT_EQ(z().PocetCasti, 1);
  EXPECT_EQ(port.page, "PrubehOdesilani");
  EXPECT_EQ(port.prubehPrijemce, "Jana [+420 777123456]");
  // Sound 3 marks the start of a send.
  EXPECT_EQ(port.sounds, std::vector<int>{3});
  EXPECT_TRUE(port.progress.empty());  // the list starts empty for every send
  EXPECT_EQ(port.timerInterval, 0);
}

TEST_F(SendStart, RecipientLabelWithoutContact) {
  g().OdeslatZpravu();
  EXPECT_EQ(port.prubehPrijemce, "+420 777123456");
}

// The recipient "12" is invalid, yet each case fails on its gateway's needs first, so those checks
// come before the recipient's. The Vodafone sender must have twelve digits, as SetUp's
// 420777123456 does, so 11 and 13 are refused. A username "ab" is refused as no account.
TEST_F(SendStart, RefusalsStopBeforeAnythingStarts) {
  struct Case {
    const char* name;
    int brana;
    std::function<void(TNSetup&)> setup;
    const char* caption;
    const char* dialog;          // page opened, or nullptr
    const char* text = nullptr;  // the whole message, where the case checks it
  } cases[] = {
      {"vodafone sender of 11", 1, [](TNSetup& s) { s.SetText("VodafoneSender", "42077712345"); },
       "Nastavte číslo odesílatele.", "SmsUcet"},
      {"vodafone sender of 13", 1, [](TNSetup& s) { s.SetText("VodafoneSender", "4207771234567"); },
       "Nastavte číslo odesílatele.", "SmsUcet"},
      {"paid without account", 4, [](TNSetup& s) { s.SetText("SmsUcet_Username", "ab"); },
       "Placená SMS", nullptr,
       "Placenou SMS zprávu nelze odeslat, protože nemáte dosud nastaven žádný Uživatelský "
       "účet!\nNastavení i vytvoření Uživatelského účtu můžete provést v menu \"Nastavení - "
       "Uživatelský účet.\""},
      {"smsmanager without login", 6, [](TNSetup& s) { s.SetText("SMSmanagerLogin", ""); },
       "Účet není nastaven", "SMSmanager"},
      {"smsmanager without password", 5, [](TNSetup& s) { s.SetText("SMSmanagerPass", ""); },
       "Účet není nastaven", "SMSmanager"},
  };
  for (const Case& c : cases) {
    // SetUp restores the settings and message for each row. The port persists, so its boxes and
    // dialogs are cleared by hand.
    SetUp();
    port.boxes.clear();
    port.dialogs.clear();
    this->c().Apply(TNComposerCmd::SetRecipient{"12"});  // the recipient is checked only later
    Gateway(c.brana);
    c.setup(s());
    g().OdeslatZpravu();
    ASSERT_EQ(port.boxes.size(), 1u) << c.name;
    EXPECT_EQ(port.boxes[0].caption, c.caption) << c.name;
    if (c.text) {
      EXPECT_EQ(port.boxes[0].text, c.text) << c.name;
    }
    EXPECT_EQ(port.dialogs.size(), c.dialog ? 1u : 0u) << c.name;
    if (c.dialog && !port.dialogs.empty()) {
      EXPECT_EQ(port.dialogs[0], c.dialog);
    }
    EXPECT_FALSE(z().Aktivni.load()) << c.name;
    EXPECT_EQ(port.page, "Message") << c.name;
  }
}

// Each gateway's needs before a send, as its row in the gateway table states them: with no
// sender, no account and every free portal out of order, what the start does for each gateway.
TEST_F(SendStart, GatewayTableDecidesTheChecks) {
  struct Case {
    TNBranaId brana;
    const char* caption;  // the refusal, or nullptr when the send starts
    TNBranaId goesOut;    // the gateway the started send uses
  } cases[] = {
      {TNBranaId::Vodafone, "Nastavte číslo odesílatele.", TNBranaId::Vodafone},
      {TNBranaId::O2, nullptr, TNBranaId::Placena},
      {TNBranaId::TMobile, nullptr, TNBranaId::Placena},
      {TNBranaId::Placena, "Placená SMS", TNBranaId::Placena},
      {TNBranaId::SMSmanagerHigh, "Účet není nastaven", TNBranaId::SMSmanagerHigh},
      {TNBranaId::SMSmanagerLowcost, "Účet není nastaven", TNBranaId::SMSmanagerLowcost},
  };
  for (const Case& c : cases) {
    // The row's ucet decides below whether the paid username is removed.
    const TNPodminkyBrany p = PodminkyBrany(c.brana);
    SCOPED_TRACE(Cislo(c.brana));
    SetUp();
    port.boxes.clear();
    port.dialogs.clear();
    s().SetText("VodafoneSender", "");
    // Fallback to paid is allowed, and Dotaz true means it is taken without a question, as
    // OutageFallsBackToPaidAfterOneQuestion shows. So O2 and T-Mobile start silently on the paid
    // gateway.
    s().SetBool("PriVypadkuOdeslatPlacenouSMS", true);
    s().SetBool("Dotaz_PriVypadkuOdeslatPlacenouSMS", true);
    s().SetBool("SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav", true);
    g().VypadekVodafone.store(true);
    g().VypadekO2.store(true);
    g().VypadekTMobile.store(true);
    s().SetText("SMSmanagerLogin", "");
    // The paid account is there for the free portals' fallback, missing for the paid gateway.
    if (p.ucet == TNUcetBrany::Domovsky) s().SetText("SmsUcet_Username", "");
    Gateway(Cislo(c.brana));
    g().OdeslatZpravu();
    if (c.caption) {
      ASSERT_EQ(port.boxes.size(), 1u);
      EXPECT_EQ(port.boxes[0].caption, c.caption);
      EXPECT_FALSE(z().Aktivni.load());
    } else {
      EXPECT_TRUE(port.boxes.empty());
      ASSERT_TRUE(z().Aktivni.load());
      EXPECT_EQ(z().Brana, Cislo(c.goesOut));
      // No worker ends the started send, so the flag is lowered by hand before the next row.
      z().Aktivni.store(false);
    }
  }
  g().VypadekVodafone.store(false);
  g().VypadekO2.store(false);
  g().VypadekTMobile.store(false);
}

TEST_F(SendStart, PaidPasswordFromPromptSettingOrRestart) {
  Gateway(4);
  s().SetBool("SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav", false);
  // Not remembered: the prompt is asked; cancelling it stops the send.
  port.dialogAnswers.push_back({true, false, ""});
  g().OdeslatZpravu();
  EXPECT_EQ(port.dialogs, std::vector<std::string>{"ZadatHesloSmsUctu"});
  EXPECT_FALSE(z().Aktivni.load());

  port.dialogAnswers.push_back({true, true, "napsané"});
  g().OdeslatZpravu();
  ASSERT_TRUE(z().Aktivni.load());
  EXPECT_EQ(TNText::ToUtf8(z().UcetHeslo), "napsané");
  z().Aktivni.store(false);

  // Remembered, or after a restart: the stored password without asking.
  port.dialogs.clear();
  // After a restart, the stored password is used even though remembering is off.
  g().PoRestartu.store(true);
  g().OdeslatZpravu();
  EXPECT_TRUE(port.dialogs.empty());
  EXPECT_EQ(z().UcetHeslo.Str(), "ulozene");
}

TEST_F(SendStart, SenderNumberOfThePaidMessage) {
  struct Case {
    int choice;
    bool authorised;
    const char* expected;
  } cases[] = {{1, true, "420111"}, {1, false, ""}, {2, true, "420222"},
               {3, true, "420333"}, {3, false, ""}, {0, true, ""}};
  s().SetBool("SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav", true);
  s().SetText("SmsUcet_CisloOdesilatele", "420111");
  s().SetText("SmsUcet_CisloOdesilatele2", "420222");
  s().SetText("SmsUcet_CisloOdesilatele3", "420333");
  for (const Case& c : cases) {
    s().SetInt("SmsUcet_NastaveniOdesilatele", c.choice);
    s().SetBool("SmsUcet_OdesilatelAutorizovan", c.authorised);
    s().SetBool("SmsUcet_Odesilatel2Autorizovan", c.authorised);
    s().SetBool("SmsUcet_Odesilatel3Autorizovan", c.authorised);
    Gateway(4);
    g().OdeslatZpravu();
    ASSERT_TRUE(z().Aktivni.load());
    EXPECT_EQ(z().CisloOdesilatele.Str(), c.expected) << c.choice << c.authorised;
    z().Aktivni.store(false);
  }
}

TEST_F(SendStart, OutageFallsBackToPaidAfterOneQuestion) {
  s().SetBool("PriVypadkuOdeslatPlacenouSMS", true);
  s().SetBool("Dotaz_PriVypadkuOdeslatPlacenouSMS", false);
  s().SetBool("SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav", true);
  g().VypadekVodafone.store(true);
  Gateway(1);
  // Cancel on the OK/Cancel question stops the send and leaves the composer on gateway 1.
  port.answers.push_back(TNMsgResult::Cancel);
  g().OdeslatZpravu();
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].caption, "Bezplatná brána není dostupná");
  EXPECT_EQ(port.boxes[0].buttons, TNMsgButtons::OkCancel);
  EXPECT_FALSE(z().Aktivni.load());
  EXPECT_EQ(stav().brana, 1);

  // The answer queue is empty now, so Show returns Ok. Message and composer move to gateway 4,
  // Dotaz is set, and at least six explanation lines reach the progress list.
  g().OdeslatZpravu();  // OK this time
  ASSERT_EQ(port.boxes.size(), 2u);
  EXPECT_TRUE(z().Aktivni.load());
  EXPECT_EQ(z().Brana, 4);
  EXPECT_EQ(stav().brana, 4);
  EXPECT_TRUE(s().GetBool("Dotaz_PriVypadkuOdeslatPlacenouSMS"));
  ASSERT_GE(port.progress.size(), 6u);
  EXPECT_EQ(port.progress[0], "Bezplatná SMS brána není k dispozici.");
  EXPECT_EQ(port.progress[5], "Automatickou volbu můžete změnit v menu Nastavení.");
  z().Aktivni.store(false);

  Gateway(1);  // later sends skip the question
  g().OdeslatZpravu();
  EXPECT_EQ(port.boxes.size(), 2u);
  EXPECT_EQ(z().Brana, 4);
}

TEST_F(SendStart, CharactersWithoutPlaceAreToldBeforeTheSend) {
  c().Apply(TNComposerCmd::SetText{"Ahoj ☺"});
  // Cancel on the unsupported-characters box stops the first send. The second, answered Ok, sends
  // the text with "?".
  port.answers.push_back(TNMsgResult::Cancel);
  g().OdeslatZpravu();
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].caption, "Nepodporované znaky");
  EXPECT_FALSE(z().Aktivni.load());
  g().OdeslatZpravu();
  EXPECT_TRUE(z().Aktivni.load());
  EXPECT_EQ(z().Text.Str(), "Ahoj ?");
}

TEST_F(SendStart, SuccessArchivesClearsAndCountsDown) {
  // With a signature on and every flag set, delivery code 1 archives the message. It then clears
  // recipient and gateway, replaces the text by the signature, plays sound 1, shows the sent
  // strip, starts the one-step timer and asks for the SMSmanager account.
  s().SetBool("Podpis_Vkladat", true);
  s().SetText("Podpis_Text", "--");
  AllFlags();
  g().OdeslatZpravu();
  ASSERT_TRUE(z().Aktivni.load());
  g().ZpracujVysledek(1);
  EXPECT_FALSE(z().Aktivni.load());
  ASSERT_EQ(k.archiv->Pocet(), 1);
  EXPECT_EQ((*k.archiv)[0].mobil.Str(), "777123456");
  EXPECT_EQ((*k.archiv)[0].text.Str(), "Ahoj");
  EXPECT_EQ((*k.archiv)[0].brana, 5);
  EXPECT_EQ(stav().text, "\r\n--");
  EXPECT_EQ(stav().prijemce, "");
  EXPECT_EQ(stav().brana, 0);
  EXPECT_EQ(port.sounds.back(), 1);
  EXPECT_TRUE(stav().odeslanoProuzek);
  EXPECT_EQ(port.timerInterval, 1);
  EXPECT_TRUE(g().PozadavekUcetSMSmanager.load());

  std::vector<std::string> captions;
  std::vector<std::string> pagesSeen;
  // At most ten ticks guard against a countdown that never stops. Three ticks count 2, 1 and 0,
  // and the fourth returns to the message page with its caption unchanged.
  for (int tick = 0; tick < 10 && port.timerInterval != 0; ++tick) {
    port.TikOdpoctu();
    captions.push_back(port.okCaption);
    pagesSeen.push_back(port.page);
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"OK (2)", "OK (1)", "OK (0)", "OK (0)"}));
  EXPECT_EQ(pagesSeen, (std::vector<std::string>{"ZpravaOdeslana", "ZpravaOdeslana",
                                                 "ZpravaOdeslana", "Message"}));
  EXPECT_EQ(port.timerInterval, 0);
}

TEST_F(SendStart, OkButtonEndsTheCountdown) {
  g().OdeslatZpravu();
  g().ZpracujVysledek(1);
  port.TikOdpoctu();
  EXPECT_EQ(port.page, "ZpravaOdeslana");
  // OK in mid-countdown goes back at once and stops the timer.
  port.StiskniOk();
  EXPECT_EQ(port.page, "Message");
  EXPECT_EQ(port.timerInterval, 0);
}

TEST_F(SendStart, FailureAndInterruptionKeepTheMessage) {
  struct Case {
    int32_t kod;
    bool interruptedLine;
  } cases[] = {{0, false}, {-99, false}, {103, false}, {3997, true}};
  for (const Case& c : cases) {
    // Every clearing flag is on, yet a failure keeps recipient and text.
    AllFlags();
    Compose("777123456", 5, "Ahoj");
    port.sounds.clear();
    g().OdeslatZpravu();
    ASSERT_TRUE(z().Aktivni.load());
    g().ZpracujVysledek(c.kod);
    EXPECT_EQ(port.sounds, (std::vector<int>{3, 2})) << c.kod;
    EXPECT_TRUE(port.failureButtons) << c.kod;
    EXPECT_EQ(!port.progress.empty() && port.progress.back() == "Přerušeno uživatelem.",
              c.interruptedLine)
        << c.kod;
    EXPECT_EQ(k.archiv->Pocet(), 0) << c.kod;
    EXPECT_EQ(stav().text, "Ahoj");
    EXPECT_EQ(stav().prijemce, "777123456");
    EXPECT_EQ(port.page, "PrubehOdesilani");
  }
  g().Zpet();
  EXPECT_EQ(port.page, "Message");
}

// No worker has taken the send up here: the cancel ends it itself, as interrupted.
TEST_F(SendStart, CancelAddsItsLineAndLowersTheFlag) {
  g().OdeslatZpravu();
  // With no worker running, the cancel itself ends the send and writes three closing lines.
  g().ZrusitOdesilani();
  EXPECT_FALSE(z().Aktivni.load());
  EXPECT_TRUE(z().Zruseno.load());
  ASSERT_GE(port.progress.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(port.progress.end() - 3, port.progress.end()),
            (std::vector<std::string>{"Zadávám příkaz pro ukončení odesílání...",
                                      "Odesílání SMS bylo ukončeno uživatelem.",
                                      "Přerušeno uživatelem."}));
  EXPECT_EQ(stav().text, "Ahoj");  // kept for another try
}

TEST_F(SendStart, WatchdogWarnsOnceWhenRestartIsOff) {
  // With restart off, 120 silent ticks bring one warning box. The count then goes back to 0 and
  // the message stays active.
  s().SetBool("PovolitAutomatickyRestart3", false);
  g().OdeslatZpravu();
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  z().PridejRadek("posledni");
  // 119 silent ticks: nothing yet.
  for (int i = 0; i < 119; ++i) z().HlidaciTik(now + 10);
  g().TimerHodiny();  // the tick of the real clock; within 3 s of the last line it does not count
  EXPECT_TRUE(port.boxes.empty());
  z().HlidaciTik(now + 10);
  g().TimerHodiny();
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].caption, "Pravděpodobné selhání aplikace!");
  EXPECT_EQ(z().NecinnostNyni(), 0);
  EXPECT_FALSE(z().HlidaniZobrazeno.load());
  EXPECT_FALSE(port.closed);
  EXPECT_TRUE(z().Aktivni.load());  // the message is kept
}

// Waiting for the person to type a picture code is not a stuck send: however long it takes, the
// watchdog neither warns nor restarts, and it counts anew once the code is in.
TEST_F(SendStart, WatchdogLeavesAPictureCodeWaitAlone) {
  s().SetBool("PovolitAutomatickyRestart3", true);
  int restarts = 0;
  // Counts restart requests and reports each one as started.
  g().SpustitRestart = [&] {
    ++restarts;
    return true;
  };
  g().OdeslatZpravu();
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  z().PridejRadek("Stahuji captchu...");
  for (int i = 0; i < 60; ++i) z().HlidaciTik(now + 10);
  // While CekaNaKod is set, ticks do not count. Once it is cleared, the count starts from 0, so
  // 119 more ticks stay quiet and the 120th restarts.
  z().CekaNaKod.store(true);
  for (int i = 0; i < 600; ++i) z().HlidaciTik(now + 10 + i);
  g().TimerHodiny();
  EXPECT_EQ(restarts, 0);
  EXPECT_FALSE(port.closed);
  EXPECT_TRUE(port.boxes.empty());
  z().CekaNaKod.store(false);
  for (int i = 0; i < 119; ++i) z().HlidaciTik(now + 700);
  EXPECT_EQ(z().NecinnostNyni(), 119);
  z().HlidaciTik(now + 700);
  g().TimerHodiny();
  EXPECT_EQ(restarts, 1);
}

TEST_F(SendStart, WatchdogRestartsWhenAllowed) {
  s().SetBool("PovolitAutomatickyRestart3", true);
  int restarts = 0;
  g().SpustitRestart = [&] {
    ++restarts;
    return true;
  };
  g().OdeslatZpravu();
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  z().PridejRadek("posledni");
  // With restart allowed, the 120th tick sets Ukoncit, saves the window values once and closes the
  // window without a box.
  for (int i = 0; i < 120; ++i) z().HlidaciTik(now + 10);
  g().TimerHodiny();
  EXPECT_EQ(restarts, 1);
  EXPECT_TRUE(g().Ukoncit.load());
  EXPECT_EQ(port.savedWindowValues, 1);
  EXPECT_TRUE(port.closed);
  EXPECT_TRUE(port.boxes.empty());
}

}  // namespace

namespace {

TEST_F(SendStart, WatchdogReplacesAFailedWorker) {
  EXPECT_FALSE(g().PracovnikBezi());
  // A failed worker is replaced on the next clock tick, which clears the flag. Zastav stops the
  // new worker before the test ends.
  g().OnlineSelhal.store(true);
  g().TimerHodiny();
  EXPECT_FALSE(g().OnlineSelhal.load());
  EXPECT_TRUE(g().PracovnikBezi());
  g().Zastav();
}

}  // namespace

namespace {

TEST_F(SendStart, RestartedProgramResendsTheKeptMessage) {
  // What the restarted window restored from the settings: recipient, gateway, text.
  Gateway(4);
  s().SetBool("SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav", false);
  // After a restart, TimerStart resends the kept message with the stored password and shows the
  // progress page.
  g().PoRestartu.store(true);
  g().TimerStart();
  EXPECT_TRUE(g().PracovnikBezi());
  EXPECT_TRUE(z().Aktivni.load());
  EXPECT_TRUE(port.dialogs.empty());  // the stored password, no prompt
  EXPECT_EQ(z().UcetHeslo.Str(), "ulozene");
  EXPECT_EQ(port.page, "PrubehOdesilani");
  // The flag is lowered before Zastav, so the started worker does not send.
  z().Aktivni.store(false);  // keep the worker from sending it
  g().Zastav();
}

TEST_F(SendStart, NormalStartSendsNothing) {
  // A normal start runs the worker but sends nothing.
  g().TimerStart();
  EXPECT_TRUE(g().PracovnikBezi());
  EXPECT_FALSE(z().Aktivni.load());
  g().Zastav();
  EXPECT_FALSE(g().PracovnikBezi());
}

TEST_F(SendStart, SendsWhatTheModelHolds) {
  TNComposer& c = *k.composer;
  c.Apply(TNComposerCmd::NewMessage{});
  s().SetBool("AutomatickeNastaveniOperatoraPodlePredvolby", true);
  c.Apply(TNComposerCmd::SetFlags{true, true, false});
  c.Apply(TNComposerCmd::SetText{"Ahoj"});
  // The 601 prefix would give O2's gateway, but the explicit 6 applied after it stays.
  c.Apply(TNComposerCmd::SetRecipient{"601123456"});  // O2 by its prefix
  c.Apply(TNComposerCmd::SetGateway{6});
  g().OdeslatZpravu();
  EXPECT_TRUE(port.boxes.empty());
  ASSERT_TRUE(z().Aktivni.load());
  EXPECT_EQ(z().Prijemce.Str(), "601123456");
  EXPECT_EQ(z().Brana, 6);
  EXPECT_EQ(z().Text.Str(), "Ahoj");
  EXPECT_TRUE(z().Archivovat);
  EXPECT_TRUE(z().VymazatText);
  EXPECT_FALSE(z().VymazatCislo);
  // The delivery renews the model's text as the message asked.
  g().ZpracujVysledek(1);
  EXPECT_EQ(c.Stav().text, "");
  EXPECT_EQ(c.Stav().prijemce, "601123456");
  EXPECT_TRUE(c.Stav().odeslanoProuzek);
}

TEST_F(SendStart, CreditPanels) {
  s().SetBool("CreditOK", false);
  // Credits are held in hundredths: 250 shows "2,50 Kč" and 999950 shows "9999,50 Kč". Without
  // CreditOK the panel shows "Kredit", and -1 shows just "SMSmanager".
  s().SetInt("Kredit", 250);
  s().SetInt("SMSmanagerCredit", -1);
  g().ZobrazKredit();
  EXPECT_EQ(port.credit, "Kredit");
  EXPECT_EQ(port.creditHint, "Klikněte pro nastavení účtu");
  EXPECT_EQ(port.smsmanagerPanel, "SMSmanager");
  s().SetBool("CreditOK", true);
  s().SetInt("SMSmanagerCredit", 999950);
  g().ZobrazKredit();
  EXPECT_EQ(port.credit, "2,50 Kč");
  EXPECT_EQ(port.smsmanagerPanel, "9999,50 Kč");
}

}  // namespace
