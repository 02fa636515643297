// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QWidget>

#include "ui/main/TNGradient.h"
#include "ui/main/TNStatusBar.h"
#include "ui/main/TNView.h"

namespace {

// The client is 800×600 and holds a quick strip fixed at 44 px high and a desk as the main area.
// The twelve 16×16 pixmaps, each a different shade of red, are the view's image list. Layout runs
// after show.
struct ViewFixture {
  QWidget client;
  QWidget* fast = new QWidget(&client);
  QWidget* desk = new QWidget(&client);
  std::vector<QPixmap> images;
  TNView* view = nullptr;

  ViewFixture() {
    for (int i = 0; i < 12; ++i) {
      QPixmap pm(16, 16);
      pm.fill(QColor(10 * i, 0, 0));
      images.push_back(pm);
    }
    fast->setFixedHeight(44);
    client.resize(800, 600);
    view = new TNView(&client, fast, desk, &images);
    view->SetVersionText(QStringLiteral("3.15"));
    client.show();
    view->Layout();
  }
  // The view is deleted in the destructor body, before the client and its child widgets are
  // destroyed.
  ~ViewFixture() { delete view; }
  TNStatusBar* P(int i) const { return view->PanelAt(i); }
};

TEST(StatusBar, PanelsStandRightToLeftTwoPixelsApart) {
  ViewFixture f;
  // top = 600 − 2 − 24 = 574: the bar is 24 px high and keeps a 2 px gap to the bottom.
  const int top = 600 - 2 - 24;
  const int order[] = {TNView::Server, TNView::Version,    TNView::Support,
                       TNView::Credit, TNView::SmsManager, TNView::Activity};
  // The first panel ends at 798, and each next one ends 2 px left of the previous panel's Left.
  int expectedRight = 800 - 2;
  for (int i : order) {
    SCOPED_TRACE(i);
    TNStatusBar* p = f.P(i);
    ASSERT_GT(p->Width(), 0);
    EXPECT_EQ(p->Left() + p->Width(), expectedRight);
    EXPECT_EQ(p->Panel()->y(), top);
    EXPECT_EQ(p->Height(), 24);
    expectedRight = p->Left() - 2;
  }
  EXPECT_EQ(f.P(TNView::Server)->Width(), 10);
  TNStatusBar* status = f.P(TNView::StatusText);
  // StatusText fills the rest, from x = 2 to the last right edge.
  EXPECT_EQ(status->Left(), 2);
  EXPECT_EQ(status->Left() + status->Width(), expectedRight);
  // The main area reaches down to the top of the status bar, below the quick strip.
  EXPECT_EQ(f.desk->geometry(), QRect(0, 44, 800, top - 44));
}

TEST(StatusBar, FittingPanelsFollowTheirContent) {
  ViewFixture f;
  TNStatusBar* version = f.P(TNView::Version);
  TNStatusBar* credit = f.P(TNView::Credit);
  TNStatusBar* support = f.P(TNView::Support);
  // Text only: the width ends at the label's right edge.
  EXPECT_EQ(version->Width(), version->Label()->x() + version->TextWidth());
  EXPECT_FALSE(version->IconVisible());
  // Icon without text: icon width and twice its margin.
  ASSERT_TRUE(support->IconVisible());
  // margin = (24 − 16) / 2 + 1 = 5, so an icon alone gives 16 + 10 = 26.
  const int margin = (24 - 16) / 2 + 1;
  EXPECT_EQ(support->Width(), 16 + 2 * margin);
  // Icon and text: the label stands right of the icon and the margin is added again.
  EXPECT_GT(credit->Label()->x(), margin + 16);
  // A panel with both icon and text ends at the text's end plus margin plus 2.
  EXPECT_EQ(credit->Width(), credit->Label()->x() + credit->TextWidth() + margin + 2);
  // A longer text makes the panel wider.
  const int before = credit->Width();
  credit->Text(QStringLiteral("Kredit: 1234,56 Kč"), std::nullopt);
  EXPECT_GT(credit->Width(), before);
}

TEST(StatusBar, EmptyFittingPanelTakesNoPlace) {
  ViewFixture f;
  TNStatusBar* activity = f.P(TNView::Activity);
  TNStatusBar* status = f.P(TNView::StatusText);
  const int statusBefore = status->Width();
  const int activityBefore = activity->Width();
  ASSERT_GT(activityBefore, 0);
  activity->Icon(-1, false);
  activity->Text(QString(), std::nullopt);
  // With neither icon nor text, the fitting width is 0.
  EXPECT_EQ(activity->Width(), 0);
  f.view->Layout();
  EXPECT_FALSE(activity->Panel()->isVisible());
  // After Layout the empty panel is hidden, and its width plus its 2 px gap go to the status text.
  EXPECT_EQ(status->Width(), statusBefore + activityBefore + 2);
}

TEST(StatusBar, HidingTheBarLetsTheMainAreaReachTheBottom) {
  ViewFixture f;
  f.view->SetShown(false);
  for (int i = 0; i < TNView::PanelCount; ++i) EXPECT_FALSE(f.P(i)->Panel()->isVisible()) << i;
  // With the bar hidden, the desk reaches the last row, 599.
  EXPECT_EQ(f.desk->geometry().bottom(), 599);
  f.view->SetShown(true);
  EXPECT_TRUE(f.P(TNView::Version)->Panel()->isVisible());
  // Shown again, the desk ends at 573, one row above the bar's top at 574.
  EXPECT_EQ(f.desk->geometry().bottom(), 600 - 2 - 24 - 1);
  // Resizing the window lays everything out again.
  f.client.resize(640, 480);
  EXPECT_EQ(f.P(TNView::Server)->Left() + 10, 640 - 2);
  EXPECT_EQ(f.desk->geometry().bottom(), 480 - 2 - 24 - 1);
}

TEST(StatusBar, HoverLightsClickablePanelsAndClickReportsTheirNumber) {
  ViewFixture f;
  struct Case {
    int panel;
    int clickNumber;
  } cases[] = {
      {TNView::Version, 1}, {TNView::Support, 4}, {TNView::Credit, 9}, {TNView::SmsManager, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    TNStatusBar* p = f.P(c.panel);
    ASSERT_NE(p->ClickArea(), nullptr);
    EXPECT_EQ(p->ClickArea()->cursor().shape(), Qt::PointingHandCursor);
    const QColor normalStart = p->Gradient()->StartColour();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(p->ClickArea(), &enter);
    // Hovering swaps in the light orange gradient and a blue underlined label, and leaving
    // restores both.
    EXPECT_EQ(p->Gradient()->StartColour(), QColor(255, 238, 184));
    EXPECT_EQ(p->Gradient()->EndColour(), QColor(255, 195, 0));
    EXPECT_EQ(p->Label()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(p->Label()->font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(p->ClickArea(), &leave);
    EXPECT_EQ(p->Gradient()->StartColour(), normalStart);
    EXPECT_EQ(p->Label()->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_FALSE(p->Label()->font().underline());

    QSignalSpy spy(f.view, &TNView::PanelClicked);
    // Buttons is NoButton because the left button has just been released. A single release emits
    // PanelClicked once, carrying the panel.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(p->ClickArea(), &release);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<TNStatusBar*>()->ClickNumber(), c.clickNumber);
  }
  // Panels that are not clickable have no click area.
  EXPECT_EQ(f.P(TNView::Server)->ClickArea(), nullptr);
  EXPECT_EQ(f.P(TNView::StatusText)->ClickArea(), nullptr);
}

TEST(StatusBar, ServerPanelUsesItsOwnGrey) {
  ViewFixture f;
  // The Server panel has its own grey gradient, while Version shows the gradient the other panels
  // use.
  EXPECT_EQ(f.P(TNView::Server)->Gradient()->StartColour(), QColor(230, 230, 230));
  EXPECT_EQ(f.P(TNView::Server)->Gradient()->EndColour(), QColor(128, 128, 128));
  EXPECT_EQ(f.P(TNView::Version)->Gradient()->StartColour(), QColor(251, 251, 251));
  EXPECT_EQ(f.P(TNView::Version)->Gradient()->EndColour(), QColor(220, 211, 196));
}

}  // namespace
