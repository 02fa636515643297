// The home-server client against the stand-in: requests leave the main thread free and end at
// once when the program stops.
#include <atomic>
#include <chrono>
#include <string>

#include "E2EFixture.h"
#include "online/TNDomovskyServer.h"

namespace {

using kurk3standin::ReplyAction;
using kurk3standin::ScriptedReply;

const char* const kHomeBase = "/products/sms-pigeon/app01/";

class HomeServer : public StandinTest {};

TEST_F(HomeServer, AccountCommandRunsOnTheWorkerAndStopEndsAHangingRequest) {
  ScriptedReply hang;
  hang.path = std::string(kHomeBase) + "get-user-account-info.php";
  hang.action = ReplyAction::Hang;
  hang.delayMs = 10000;
  Standin().Script(hang);

  g().UzivatelskyUcet();
  EXPECT_EQ(port.dialogs, std::vector<std::string>{"SmsUcet"});
  // The request is running on the worker, the activity panel and the busy cursor show it.
  ASSERT_TRUE(port.RunUntil([&] {
    return port.activity == "Zjišťuji kredit..." && !port.cursor.empty();
  }));
  EXPECT_EQ(port.cursor, std::vector<bool>{true});
  // The main thread is free: what is posted to it runs while the request hangs.
  bool ran = false;
  port.PostToMain([&] { ran = true; });
  ASSERT_TRUE(port.RunUntil([&] { return ran; }, std::chrono::milliseconds(1000)));
  EXPECT_EQ(port.credit, "");

  const auto start = std::chrono::steady_clock::now();
  g().Zastav();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  port.RunPosted();
  EXPECT_EQ(port.activity, "");
  EXPECT_EQ(port.cursor, (std::vector<bool>{true, false}));
  // A request ended by the stop changes no setting.
  EXPECT_EQ(s().GetInt("Kredit"), -1);
  EXPECT_FALSE(s().GetBool("CreditOK"));
}

TEST_F(HomeServer, AccountCommandFillsTheCreditPanel) {
  Standin().Reply(std::string(kHomeBase) + "get-user-account-info.php", 200,
                  "[UserID:7:][Credit:1250:]");
  g().UzivatelskyUcet();
  ASSERT_TRUE(port.RunUntil([&] { return port.credit == "12,50 Kč"; }));
  EXPECT_EQ(s().GetInt("SmsUcet_ID"), 7);
  ASSERT_TRUE(port.RunUntil([&] { return port.cursor.size() == 2; }));
  EXPECT_EQ(port.cursor, (std::vector<bool>{true, false}));
  EXPECT_EQ(port.activity, "");
  EXPECT_TRUE(port.boxes.empty());
}

}  // namespace
