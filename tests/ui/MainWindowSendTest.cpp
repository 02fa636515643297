// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "MainWindowFixture.h"
#include "core/TNJobLane.h"
#include "core/TNText.h"
#include "sending/TOnline.h"

namespace kurk3uitest {
namespace {

TNString W(const char* utf8) {
  return TNText::FromUtf8(utf8);
}

void SmsManagerAccount(TNSetup& s) {
  s.SetText("SMSmanagerLogin", W("uzivatel"));
  s.SetText("SMSmanagerPass", W("heslo"));
  s.SetBool("Archivovat", false);
  s.SetBool("VymazatText", true);
  s.SetBool("VymazatCislo", false);
  s.SetBool("Podpis_Vkladat", false);
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class SendTest : public MainWindowTest {
 protected:
  void Compose(const char* number, const char* text) {
    Child<QComboBox>("combo0Prijemce")->lineEdit()->setFocus();
    QTest::keyClicks(Child<QComboBox>("combo0Prijemce")->lineEdit(), QString::fromUtf8(number));
    Child<QPlainTextEdit>("memo00Text")->setFocus();
    QTest::keyClicks(Child<QPlainTextEdit>("memo00Text"), QString::fromUtf8(text));
  }
};

TEST_F(SendTest, F2SendsThroughSmsManagerAndCountsBackToTheComposer) {
  ASSERT_NO_FATAL_FAILURE(Prepare(SmsManagerAccount));
  ASSERT_NO_FATAL_FAILURE(Start());
  Compose("777123456", "Ahoj z testu");
  ASSERT_EQ(Child<QComboBox>("combo0Brana")->currentIndex(), 5);

  // Every tick of the countdown, after the window has handled it: page and button caption.
  std::vector<std::pair<std::string, std::string>> ticks;
  QPushButton* ok = Child<QPushButton>("btn2OK");
  QObject::connect(Child<QTimer>("timerOdeslano"), &QTimer::timeout, w.get(),
                   [&] { ticks.emplace_back(w->ActivePage(), ok->text().toStdString()); });
  QTest::keyClick(w.get(), Qt::Key_F2);
  EXPECT_EQ(w->ActivePage(), "PrubehOdesilani");
  EXPECT_EQ(Child<QLabel>("label1Prijemce")->text(), QStringLiteral("+420 777123456"));
  EXPECT_FALSE(Menu("mnuSend")->isEnabled());

  ASSERT_TRUE(WaitFor([&] { return ticks.size() >= 4; }, 15000));
  EXPECT_EQ(ticks[0], std::make_pair(std::string("ZpravaOdeslana"), std::string("OK (2)")));
  EXPECT_EQ(ticks[1], std::make_pair(std::string("ZpravaOdeslana"), std::string("OK (1)")));
  EXPECT_EQ(ticks[2], std::make_pair(std::string("ZpravaOdeslana"), std::string("OK (0)")));
  EXPECT_EQ(ticks[3].first, "Message");
  EXPECT_FALSE(Child<QTimer>("timerOdeslano")->isActive());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Psát zprávu | Quenlor SMS Kurýrek 3"));

  // What the service received, and what the window shows afterwards.
  const auto sent = Standin().RequestsFor("/Send");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].query.find("number=420777123456"), std::string::npos);
  EXPECT_NE(sent[0].query.find("gateway=high"), std::string::npos);
  EXPECT_TRUE(Child<QPlainTextEdit>("memo00Text")->toPlainText().isEmpty());  // "VymazatText"
  EXPECT_EQ(w->Prijemce(), "777123456");
  const auto sounds = Sounds();
  EXPECT_TRUE(std::find(sounds.begin(), sounds.end(), 3) != sounds.end());  // queued
  EXPECT_TRUE(std::find(sounds.begin(), sounds.end(), 1) != sounds.end());  // delivered
}

TEST_F(SendTest, ACancelDuringTheSendEndsItAsInterrupted) {
  ASSERT_NO_FATAL_FAILURE(Prepare(SmsManagerAccount));
  ASSERT_NO_FATAL_FAILURE(Start());
  kurk3standin::ScriptedReply slow;
  slow.path = "/Send";
  slow.action = kurk3standin::ReplyAction::Hang;
  slow.delayMs = 4000;
  ASSERT_TRUE(Standin().Script(slow));
  Compose("777123456", "Pomala zprava");
  QTest::keyClick(w.get(), Qt::Key_F2);
  ASSERT_EQ(w->ActivePage(), "PrubehOdesilani");
  ASSERT_TRUE(WaitFor([&] { return !Standin().RequestsFor("/Send").empty(); }, 10000));
  QTest::mouseClick(Child<QPushButton>("btn1ZrusitOdesilaniSMS"), Qt::LeftButton);
  EXPECT_TRUE(HasLine(ProgressLines(), "Zadávám příkaz pro ukončení odesílání..."));
  ASSERT_TRUE(WaitFor([&] { return HasLine(ProgressLines(), "Přerušeno uživatelem."); }, 15000));
  EXPECT_EQ(w->ActivePage(), "PrubehOdesilani");
  EXPECT_FALSE(Child<QPushButton>("btn1ZrusitOdesilaniSMS")->isEnabled());
  EXPECT_EQ(Child<QWidget>("p1Tlacitka")->height(), 29);
  ASSERT_TRUE(WaitFor([&] { return !Sounds().empty() && Sounds().back() == 2; }));
  // The text stays for another try.
  EXPECT_EQ(Child<QPlainTextEdit>("memo00Text")->toPlainText(), QStringLiteral("Pomala zprava"));
  QTest::mouseClick(Child<QPushButton>("btn1Zpet"), Qt::LeftButton);
  EXPECT_EQ(w->ActivePage(), "Message");
  EXPECT_TRUE(Menu("mnuSend")->isEnabled());
}

// The send lane has not taken the send up yet when the user cancels (a job of the test's own
// holds the lane): the send never started, and it ends at once as interrupted instead of
// leaving the progress page waiting for a result that never comes.
TEST_F(SendTest, ACancelBeforeTheSendLaneTakesUpTheSendEndsIt) {
  ASSERT_NO_FATAL_FAILURE(Prepare(SmsManagerAccount));
  ASSERT_NO_FATAL_FAILURE(Start());
  // 1 while the lane is held, 2 once the test lets it go; the close ends the hold too.
  auto hold = std::make_shared<std::atomic<int>>(0);
  {
    std::shared_ptr<TNJobLane> lane = kontext->global->Pracovnik()->SendLane();
    TNJobLane* l = lane.get();
    lane->Post([hold, l] {
      hold->store(1);
      while (hold->load() == 1 && !l->Cancelled())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
  }
  ASSERT_TRUE(WaitFor([&] { return hold->load() == 1; }));
  Compose("777123456", "Cekajici zprava");
  QTest::keyClick(w.get(), Qt::Key_F2);
  ASSERT_EQ(w->ActivePage(), "PrubehOdesilani");
  QTest::mouseClick(Child<QPushButton>("btn1ZrusitOdesilaniSMS"), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return HasLine(ProgressLines(), "Přerušeno uživatelem."); }, 5000));
  EXPECT_EQ(ProgressLines(), (std::vector<std::string>{"Zadávám příkaz pro ukončení odesílání...",
                                                       "Odesílání SMS bylo ukončeno uživatelem.",
                                                       "Přerušeno uživatelem."}));
  EXPECT_FALSE(Child<QPushButton>("btn1ZrusitOdesilaniSMS")->isEnabled());
  QTest::mouseClick(Child<QPushButton>("btn1Zpet"), Qt::LeftButton);
  EXPECT_EQ(w->ActivePage(), "Message");
  EXPECT_EQ(Child<QPlainTextEdit>("memo00Text")->toPlainText(), QStringLiteral("Cekajici zprava"));
  // The lane, let go, finds the send ended and sends nothing.
  hold->store(2);
  auto after = std::make_shared<std::atomic<bool>>(false);
  kontext->global->Pracovnik()->SendLane()->Post([after] { after->store(true); });
  ASSERT_TRUE(WaitFor([&] { return after->load(); }));
  EXPECT_TRUE(Standin().RequestsFor("/Send").empty());
  EXPECT_EQ(ProgressLines().size(), 3u);
}

TEST_F(SendTest, ASendWithoutRecipientIsRefusedWithItsMessage) {
  ASSERT_NO_FATAL_FAILURE(Prepare(SmsManagerAccount));
  ASSERT_NO_FATAL_FAILURE(Start());
  Child<QComboBox>("combo0Brana")->setCurrentIndex(5);
  Child<QPlainTextEdit>("memo00Text")->setFocus();
  QTest::keyClicks(Child<QPlainTextEdit>("memo00Text"), QStringLiteral("Text"));
  Child<QComboBox>("combo0Prijemce")->lineEdit()->setFocus();
  QTest::keyClicks(Child<QComboBox>("combo0Prijemce")->lineEdit(), QStringLiteral("7771"));
  TNMessageBox::PushAnswer(TNMsgResult::Ok);
  QTest::keyClick(w.get(), Qt::Key_F2);
  const auto shown = TNMessageBox::History();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().text, "Telefonní číslo příjemce musí obsahovat přesně 9 číslic!");
  EXPECT_EQ(w->ActivePage(), "Message");
  EXPECT_TRUE(Standin().RequestsFor("/Send").empty());
}

}  // namespace
}  // namespace kurk3uitest
