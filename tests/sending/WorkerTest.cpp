// SPDX-License-Identifier: GPL-3.0-or-later
// The worker's two lanes against a scripted host: dispatch, the lines for a gateway without a
// flow, the account request repeated while it fails, a send that does not wait for a hanging
// home request, the order on the home lane, the stop, and a lane whose duty threw.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/TNText.h"
#include "sending/TNOdesilanaZprava.h"
#include "sending/TOnline.h"

namespace {

class Host : public TOnlineHost {
 public:
  TNOdesilanaZprava zprava;
  std::mutex lock;
  std::condition_variable changed;
  std::vector<int32_t> results;
  std::vector<int> dispatched;
  int accountCalls = 0;
  int gatewayChanges = 0;
  int accountFailures = 0;  // the first n account requests fail
  int32_t flowResult = 1;
  // The gateway the main thread puts into the message while handling a result, as the next
  // message of a send to several recipients does; 0 leaves it.
  int32_t nextGateway = 0;
  bool throwOnLogin = false;
  int logins = 0;
  // The login hangs like a request without a reply until released; the stop ends it as it
  // ends a request (the duty watches Ukoncit).
  bool loginHangs = false;
  bool loginAccepted = false;  // an accepted login asks for the birthday check
  // What ran, across both lanes, in the order it happened.
  std::vector<std::string> events;
  int ended = 0;  // lanes that have ended

  void Event(const std::string& e) {
    {
      std::lock_guard<std::mutex> g(lock);
      events.push_back(e);
    }
    changed.notify_all();
  }
  TNOdesilanaZprava& Zprava() override { return zprava; }
  void PrihlasKServeru() override {
    if (throwOnLogin) throw std::runtime_error("login");
    {
      std::unique_lock<std::mutex> g(lock);
      ++logins;
      events.push_back("login");
      changed.notify_all();
      while (loginHangs && !Ukoncit.load()) changed.wait_for(g, std::chrono::milliseconds(5));
      if (loginAccepted) {
        PozadavekPrihlaseni.store(false);
        PozadavekNarozeniny.store(true);
      }
    }
    Event(Ukoncit.load() ? "login cancelled" : "login answered");
  }
  void ZkontrolujNarozeniny() override {
    PozadavekNarozeniny.store(false);
    Event("birthdays");
  }
  bool ZjistiUcetSMSmanager() override {
    Event("smsmanager account");
    std::lock_guard<std::mutex> g(lock);
    return ++accountCalls > accountFailures;
  }
  int32_t OdesliZpravu(int brana) override {
    std::lock_guard<std::mutex> g(lock);
    dispatched.push_back(brana);
    return brana <= 3 ? kNeniBrana : flowResult;
  }
  void NaHlavnimVlakne(const std::function<void()>& fn) override { fn(); }
  void ZpracujVysledek(int32_t kod) override {
    zprava.Aktivni.store(false);
    // As the controller does after an SMSmanager send.
    if (zprava.Brana == 5 || zprava.Brana == 6) PozadavekUcetSMSmanager.store(true);
    if (nextGateway != 0) zprava.Brana = nextGateway;
    {
      std::lock_guard<std::mutex> g(lock);
      results.push_back(kod);
      events.push_back("result " + std::to_string(kod));
    }
    changed.notify_all();
  }
  void PoVysledku(int32_t kod, bool placena) override {
    Event("after result " + std::to_string(kod) + (placena ? " paid" : ""));
  }
  void ObnovBranu() override {
    {
      std::lock_guard<std::mutex> g(lock);
      ++gatewayChanges;
    }
    changed.notify_all();
  }
  void PracovnikSkoncil() override {
    {
      std::lock_guard<std::mutex> g(lock);
      ++ended;
    }
    changed.notify_all();
  }
  void Release() {
    {
      std::lock_guard<std::mutex> g(lock);
      loginHangs = false;
    }
    changed.notify_all();
  }
  bool WaitFor(const std::function<bool()>& pred) {
    std::unique_lock<std::mutex> g(lock);
    return changed.wait_for(g, std::chrono::seconds(20), pred);
  }
};

TEST(Worker, SendsTheActiveMessageThroughItsGateway) {
  Host h;
  h.PozadavekUcetSMSmanager.store(false);
  h.PozadavekPrihlaseni.store(false);
  h.StavAplikace.store(1);
  TOnline w(h);
  h.zprava.Brana = 5;
  h.zprava.Aktivni.store(true);
  w.Odesli();
  ASSERT_TRUE(h.WaitFor([&] { return !h.results.empty(); }));
  EXPECT_EQ(h.dispatched, std::vector<int>{5});
  EXPECT_EQ(h.results, std::vector<int32_t>{1});
  w.Zastav();
  EXPECT_FALSE(w.Bezi());
  EXPECT_FALSE(h.OnlineSelhal.load());
}

TEST(Worker, GatewayWithoutFlowOrForeignPrefixIsRefused) {
  struct Case {
    int brana;
    int32_t predvolba;
  } cases[] = {{1, 0}, {2, 0}, {3, 0}, {5, 1}, {0, 0}};
  for (const Case& c : cases) {
    Host h;
    h.PozadavekUcetSMSmanager.store(false);
    h.StavAplikace.store(1);
    std::vector<std::string> lines;
    h.zprava.NaRadek = [&](const TNString& l) { lines.push_back(TNText::ToUtf8(l)); };
    TOnline w(h);
    h.zprava.Brana = c.brana;
    h.zprava.Predvolba = c.predvolba;
    h.zprava.Aktivni.store(true);
    w.Odesli();
    ASSERT_TRUE(h.WaitFor([&] { return !h.results.empty(); })) << c.brana;
    w.Zastav();
    EXPECT_EQ(h.results, std::vector<int32_t>{0}) << c.brana;
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "SMS nelze odeslat!",
                         "Zvolenou kombinaci mezinárodní předvolby a operátora neumí program "
                         "zpracovat.",
                         "Zvolte jiné nastavení příjemce.",
                         "Pokud jste si svou volbou příjemce jisti, kontaktujte nás."}))
        << c.brana;
  }
}

TEST(Worker, AccountRequestRepeatsUntilItSucceeds) {
  Host h;
  h.accountFailures = 3;
  h.StavAplikace.store(1);
  TOnline w(h);
  ASSERT_TRUE(h.WaitFor([&] { return h.accountCalls >= 4; }));
  ASSERT_TRUE(h.WaitFor([&] { return !h.PozadavekUcetSMSmanager.load(); }));
  w.Zastav();
  EXPECT_EQ(h.accountCalls, 4);
  EXPECT_EQ(h.gatewayChanges, 4);  // the gateway box is refreshed after every attempt
}

TEST(Worker, NothingRunsBeforeTheProgramIsReady) {
  Host h;
  h.zprava.Brana = 5;
  h.zprava.Aktivni.store(true);
  TOnline w(h);
  for (int i = 0; i < 3; ++i) w.Odesli();
  w.Zastav();
  EXPECT_TRUE(h.results.empty());
  EXPECT_EQ(h.accountCalls, 0);
}

// A duty that throws ends its lane and is reported; the other lane goes on, and the lane that
// replaces it takes up what the flags still ask for.
TEST(Worker, AThrowingDutyEndsItsLaneAndIsReported) {
  Host h;
  h.throwOnLogin = true;
  h.PozadavekUcetSMSmanager.store(false);
  h.StavAplikace.store(1);
  TOnline w(h);
  ASSERT_TRUE(h.WaitFor([&] { return h.ended == 1; }));
  EXPECT_FALSE(w.HomeLane()->Running());
  EXPECT_TRUE(w.HomeLane()->Failed());
  EXPECT_TRUE(h.OnlineSelhal.load());
  EXPECT_TRUE(w.Bezi());

  h.zprava.Brana = 4;
  h.zprava.Aktivni.store(true);
  w.Odesli();
  ASSERT_TRUE(h.WaitFor([&] { return !h.results.empty(); }));

  h.throwOnLogin = false;
  h.OnlineSelhal.store(false);
  w.Obnov();
  ASSERT_TRUE(h.WaitFor([&] { return h.logins == 1; }));
  EXPECT_TRUE(w.HomeLane()->Running());
  w.Zastav();
  EXPECT_FALSE(w.Bezi());
  EXPECT_FALSE(h.OnlineSelhal.load());
}

// A send taken up when its lane threw starts over on the lane that replaces it.
TEST(Worker, ASendWhoseLaneThrewStartsOverOnTheNewLane) {
  struct ThrowingHost : Host {
    int attempts = 0;
    int32_t OdesliZpravu(int brana) override {
      if (++attempts == 1) throw std::runtime_error("flow");
      return Host::OdesliZpravu(brana);
    }
  } h;
  h.PozadavekPrihlaseni.store(false);
  h.PozadavekUcetSMSmanager.store(false);
  h.StavAplikace.store(1);
  TOnline w(h);
  h.zprava.Brana = 4;
  h.zprava.Aktivni.store(true);
  w.Odesli();
  ASSERT_TRUE(h.WaitFor([&] { return h.ended == 1; }));
  EXPECT_TRUE(w.SendLane()->Failed());
  EXPECT_EQ(h.zprava.Prevzeti.load(), 0);
  EXPECT_TRUE(h.zprava.Aktivni.load());
  w.Obnov();
  ASSERT_TRUE(h.WaitFor([&] { return !h.results.empty(); }));
  EXPECT_EQ(h.attempts, 2);
  EXPECT_EQ(h.dispatched, std::vector<int>{4});
  EXPECT_EQ(h.results, std::vector<int32_t>{1});
  w.Zastav();
}

// The home server does not answer the login: a send started meanwhile is dispatched and its
// result handled while the login still waits, and what follows the result waits its turn on
// the home lane behind the login (the birthday check the login asks for comes first).
TEST(Worker, ASendDoesNotWaitForAHangingHomeRequest) {
  Host h;
  h.loginHangs = true;
  h.loginAccepted = true;
  h.PozadavekUcetSMSmanager.store(false);
  h.StavAplikace.store(1);
  TOnline w(h);
  ASSERT_TRUE(h.WaitFor([&] { return h.logins == 1; }));
  h.zprava.Brana = 6;
  h.zprava.Aktivni.store(true);
  w.Odesli();
  ASSERT_TRUE(h.WaitFor([&] { return !h.results.empty(); }));
  {
    std::lock_guard<std::mutex> g(h.lock);
    EXPECT_EQ(h.events, (std::vector<std::string>{"login", "result 1"}));
  }
  h.Release();
  ASSERT_TRUE(h.WaitFor([&] { return h.events.size() == 6 && h.gatewayChanges == 1; }));
  EXPECT_EQ(h.events, (std::vector<std::string>{"login", "result 1", "login answered", "birthdays",
                                                "after result 1", "smsmanager account"}));
  EXPECT_FALSE(h.PozadavekUcetSMSmanager.load());
  w.Zastav();
}

// The home lane's follow-up of a paid message fetches the home credit even when the next
// message (another gateway) has been put in place before the follow-up runs; and a free one
// does not, whatever comes next.
TEST(Worker, TheFollowUpOfAResultKnowsTheGatewayItWentThrough) {
  struct Case {
    int32_t brana;
    int32_t next;
    const char* followUp;
  };
  for (const Case& c : {Case{4, 6, "after result 1 paid"}, Case{6, 4, "after result 1"}}) {
    SCOPED_TRACE(c.brana);
    Host h;
    h.PozadavekUcetSMSmanager.store(false);
    h.PozadavekPrihlaseni.store(false);
    h.StavAplikace.store(1);
    h.nextGateway = c.next;
    TOnline w(h);
    h.zprava.Brana = c.brana;
    h.zprava.Aktivni.store(true);
    w.Odesli();
    ASSERT_TRUE(h.WaitFor([&] {
      return std::find_if(h.events.begin(), h.events.end(), [](const std::string& e) {
               return e.rfind("after result", 0) == 0;
             }) != h.events.end();
    }));
    {
      std::lock_guard<std::mutex> g(h.lock);
      EXPECT_NE(std::find(h.events.begin(), h.events.end(), c.followUp), h.events.end());
    }
    w.Zastav();
  }
}

// The program's stop ends both lanes at once, a request that hangs on the home lane included,
// and drops what was still waiting there.
TEST(Worker, TheStopEndsBothLanesWhileAHomeRequestHangs) {
  Host h;
  h.loginHangs = true;
  h.PozadavekUcet.store(1);
  h.StavAplikace.store(1);
  TOnline w(h);
  ASSERT_TRUE(h.WaitFor([&] { return h.logins == 1; }));
  w.Zastav();
  EXPECT_FALSE(w.Bezi());
  EXPECT_EQ(h.ended, 2);
  EXPECT_EQ(h.events, (std::vector<std::string>{"login", "login cancelled"}));
  EXPECT_EQ(h.accountCalls, 0);
  EXPECT_EQ(h.PozadavekUcet.load(), 1);
}

}  // namespace
