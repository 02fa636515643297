// SPDX-License-Identifier: GPL-3.0-or-later
// TNUiCommon::SetVisible: a panel ends as setVisible would leave it, shown early or not.
#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <optional>

#include "ui/main/TNUiCommon.h"

namespace {

// Each case runs twice on a fresh window, once through TNUiCommon::SetVisible and once through
// QWidget::setVisible, and both passes must meet the same expectations.
TEST(UiCommon, SetVisibleEndsAsSetVisibleWhetherTheWindowIsShownOrNot) {
  struct Case {
    std::optional<bool> before;  // a setVisible call before ours (nullopt: none)
    bool visible;
    // Whether the window is shown before the call; it is always shown after it.
    bool windowShown;
  };
  const Case cases[] = {
      {std::nullopt, true, false}, {std::nullopt, false, false}, {false, true, false},
      {true, false, false},        {false, false, false},        {std::nullopt, true, true},
      {false, true, true},         {true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.before ? (*c.before ? "shown" : "hidden") : "untouched")
                                    << " -> " << c.visible << ", window shown " << c.windowShown);
    for (bool ours : {false, true}) {
      // Every pass builds its widgets anew, so nothing polished or shown in one pass carries into
      // the next.
      QWidget window;
      auto* layout = new QVBoxLayout(&window);
      auto* panel = new QWidget(&window);
      auto* inner = new QLabel(QStringLiteral("text"), panel);
      layout->addWidget(panel);
      if (c.before) panel->setVisible(*c.before);
      if (c.windowShown) window.show();
      if (ours)
        TNUiCommon::SetVisible(panel, c.visible);
      else
        panel->setVisible(c.visible);
      window.show();
      EXPECT_EQ(panel->isVisible(), c.visible) << (ours ? "ours" : "Qt's");
      // The label gets no visibility call of its own, so it must follow its panel.
      EXPECT_EQ(inner->isVisible(), c.visible);
      // Hidden again and shown again the usual way, it follows as any panel does.
      window.hide();
      window.show();
      EXPECT_EQ(panel->isVisible(), c.visible);
    }
  }
}

TEST(UiCommon, SetVisibleLeavesAPanelTheWindowWillShowUntouched) {
  QWidget window;
  auto* panel = new QWidget(&window);
  TNUiCommon::SetVisible(panel, true);
  // Without the explicit show/hide attribute the panel is still shown implicitly with its parent,
  // as if nobody had touched it.
  EXPECT_FALSE(panel->testAttribute(Qt::WA_WState_ExplicitShowHide));
  EXPECT_FALSE(panel->testAttribute(Qt::WA_WState_Polished)) << "not polished before the window";
  window.show();
  EXPECT_TRUE(panel->isVisible());
}

}  // namespace
