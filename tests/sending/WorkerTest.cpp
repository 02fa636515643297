// The worker's pass against a scripted host: dispatch, the lines for a gateway without a flow,
// the account request repeated while it fails, and the end of a worker whose duty threw.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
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
  bool throwOnLogin = false;

  TNOdesilanaZprava& Zprava() override { return zprava; }
  void PrihlasKServeru() override {
    if (throwOnLogin) throw std::runtime_error("login");
  }
  void ZkontrolujNarozeniny() override {}
  bool ZjistiUcetSMSmanager() override {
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
    {
      std::lock_guard<std::mutex> g(lock);
      results.push_back(kod);
    }
    changed.notify_all();
  }
  void PoVysledku(int32_t) override {}
  void ObnovBranu() override {
    {
      std::lock_guard<std::mutex> g(lock);
      ++gatewayChanges;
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
  w.Probud();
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
    w.Probud();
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
  for (int i = 0; i < 3; ++i) w.Probud();
  w.Zastav();
  EXPECT_TRUE(h.results.empty());
  EXPECT_EQ(h.accountCalls, 0);
}

TEST(Worker, AThrowingDutyEndsTheWorkerAndIsReported) {
  Host h;
  h.throwOnLogin = true;
  h.StavAplikace.store(1);
  TOnline w(h);
  w.Probud();
  for (int i = 0; i < 2000 && w.Bezi(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(w.Bezi());
  EXPECT_TRUE(h.OnlineSelhal.load());
}

}  // namespace
