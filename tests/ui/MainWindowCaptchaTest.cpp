// SPDX-License-Identifier: GPL-3.0-or-later
// A free gateway sent from the window: the "Captcha" page shows the portal's picture and hands
// the typed code to the flow on the worker.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "MainWindowFixture.h"
#include "core/TNText.h"
#include "stores/TNArchiv.h"

namespace kurk3uitest {
namespace {

class CaptchaTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Before each test the code K7M2P, the same one the tests type, is stored under
    // "captcha.code"; TearDown empties it again so no later test starts with a code set.
    Standin().Inner().SetValue("captcha.code", "K7M2P");
  }
  void TearDown() override {
    Standin().Inner().SetValue("captcha.code", "");
    MainWindowTest::TearDown();
  }
  // Answers the page when it opens: the code typed and "Odeslat", or the close box.
  void AnswerPage(bool type, std::string* shownPicture) {
    // The page is modal and opens from inside the F2 handling, so a timer owned by the window
    // polls every 20 ms from within the page's event loop; it stops at the first "Captcha" page,
    // so each call answers only one page.
    auto* poll = new QTimer(w.get());
    QObject::connect(poll, &QTimer::timeout, w.get(), [this, poll, type, shownPicture] {
      auto* page = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!page || page->objectName() != QStringLiteral("Captcha")) return;
      poll->stop();
      auto* picture = page->findChild<QLabel*>(QStringLiteral("img30Captcha"));
      // Records "picture" when the label holds a pixmap and "none" when it is empty; nothing is
      // written when no pointer is given or the label is missing.
      if (shownPicture && picture) *shownPicture = picture->pixmap().isNull() ? "none" : "picture";
      if (!type) {
        page->close();
        return;
      }
      auto* edit = page->findChild<QLineEdit*>(QStringLiteral("edit30Captcha"));
      auto* send = page->findChild<QPushButton*>(QStringLiteral("btnUlozit"));
      // An empty code is refused with its message and the page stays open.
      TNMessageBox::ClearHistory();
      TNMessageBox::PushAnswer(TNMsgResult::Ok);
      QTest::mouseClick(send, Qt::LeftButton);
      const auto shown = TNMessageBox::History();
      // True only when exactly one box was shown, with this text and the caption "Chyba", and the
      // page is still open afterwards.
      refused = shown.size() == 1 && shown[0].text == "Pro odeslání SMS opište kód z obrázku." &&
                shown[0].caption == "Chyba" && page->isVisible();
      // Only now is the code typed and sent; this second click lets the page go on.
      QTest::keyClicks(edit, QStringLiteral("K7M2P"));
      QTest::mouseClick(send, Qt::LeftButton);
    });
    poll->start(20);
  }
  bool refused = false;  // the empty code was refused before the code was typed
  // Each field gets the focus before typing, so the key clicks land in that field.
  void Compose() {
    auto* recipient = w->findChild<QComboBox*>(QStringLiteral("combo0Prijemce"));
    recipient->lineEdit()->setFocus();
    QTest::keyClicks(recipient->lineEdit(), QStringLiteral("601234567"));
    auto* memo = w->findChild<QPlainTextEdit*>(QStringLiteral("memo00Text"));
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("Ahoj"));
  }
};

TEST_F(CaptchaTest, TheCodeTypedOnThePageDeliversThroughO2) {
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    s.SetBool("Archivovat", false);
    s.SetBool("Podpis_Vkladat", false);
  }));
  ASSERT_NO_FATAL_FAILURE(Start());
  Compose();
  // The send expects the gateway box to stand at index 2 once this number is typed.
  ASSERT_EQ(w->findChild<QComboBox*>(QStringLiteral("combo0Brana"))->currentIndex(), 2);
  std::string shown;
  // Armed before F2, because the page opens while the send is running.
  AnswerPage(true, &shown);
  QTest::keyClick(w.get(), Qt::Key_F2);
  ASSERT_TRUE(WaitFor([&] { return w->ActivePage() == "ZpravaOdeslana"; }, 30000));
  EXPECT_EQ(shown, "picture");
  EXPECT_TRUE(refused);
  const auto lines = ProgressLines();
  // The progress line proves the typed code reached the flow on the worker.
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), "Zadán kryptogram K7M2P") != lines.end());
}

TEST_F(CaptchaTest, ClosingThePageEndsTheSendAsInterrupted) {
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) { s.SetBool("Podpis_Vkladat", false); }));
  ASSERT_NO_FATAL_FAILURE(Start());
  Compose();
  // Closes the page without typing; no picture is recorded.
  AnswerPage(false, nullptr);
  QTest::keyClick(w.get(), Qt::Key_F2);
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto l = ProgressLines();
        return std::find(l.begin(), l.end(), "Přerušeno uživatelem.") != l.end();
      },
      30000));
  // After the interruption the window stays on the progress page and the composed text is kept.
  EXPECT_EQ(w->ActivePage(), "PrubehOdesilani");
  EXPECT_EQ(w->findChild<QPlainTextEdit*>(QStringLiteral("memo00Text"))->toPlainText(),
            QStringLiteral("Ahoj"));
}

// Several recipients on a free portal: one picture code for each message.
TEST_F(CaptchaTest, SeveralRecipientsAreAskedOneCodeEach) {
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    s.SetBool("Archivovat", true);
    s.SetBool("Podpis_Vkladat", false);
  }));
  ASSERT_NO_FATAL_FAILURE(Start());
  auto* recipient = w->findChild<QComboBox*>(QStringLiteral("combo0Prijemce"));
  recipient->lineEdit()->setFocus();
  QTest::keyClicks(recipient->lineEdit(), QStringLiteral("601234567, 601234568"));
  auto* memo = w->findChild<QPlainTextEdit*>(QStringLiteral("memo00Text"));
  memo->setFocus();
  QTest::keyClicks(memo, QStringLiteral("Ahoj"));
  // Every page that opens gets the code once.
  int pages = 0;
  // The timer keeps running for the whole send, so a page may be seen on several ticks; the
  // "answered" property makes sure each page gets the code only once.
  auto* poll = new QTimer(w.get());
  QObject::connect(poll, &QTimer::timeout, w.get(), [&pages] {
    auto* page = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!page || page->objectName() != QStringLiteral("Captcha") ||
        page->property("answered").toBool())
      return;
    page->setProperty("answered", true);
    ++pages;
    QTest::keyClicks(page->findChild<QLineEdit*>(QStringLiteral("edit30Captcha")),
                     QStringLiteral("K7M2P"));
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnUlozit")), Qt::LeftButton);
  });
  poll->start(20);
  QTest::keyClick(w.get(), Qt::Key_F2);
  ASSERT_TRUE(WaitFor([&] { return w->ActivePage() == "ZpravaOdeslana"; }, 30000));
  // Stopped before the checks, so no further page can be counted.
  poll->stop();
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("label2Odeslano"))->text(),
            QStringLiteral("Odesláno 2 z 2"));
  const auto lines = ProgressLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Zadán kryptogram K7M2P"), 2);
  // Archiving is on in this test, so each of the two delivered messages is archived.
  EXPECT_EQ(kontext->archiv->Pocet(), 2);
}

}  // namespace
}  // namespace kurk3uitest
