// SPDX-License-Identifier: GPL-3.0-or-later
// Fontconfig started ahead on a thread: Qt's fonts work as before, waited for once or twice.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include "platform/TNFontconfig.h"

namespace {

TEST(Fontconfig, StartedAheadTheFontsAreQtsOwnAndTheWaitCanRepeat) {
  TNFontconfig::NactiPredem();
  TNFontconfig::NactiPredem();  // a second start while the first runs is let be
  TNFontconfig::Pockej();
  TNFontconfig::Pockej();
  EXPECT_FALSE(QFontDatabase::families().isEmpty());
  const QFontMetrics metrics(QFont(QStringLiteral("Sans Serif"), 9));
  EXPECT_GT(metrics.horizontalAdvance(QStringLiteral("Příjemce")), 0);
  EXPECT_GT(metrics.height(), 0);
  // Again after the wait: a new thread, waited for in turn.
  TNFontconfig::NactiPredem();
  TNFontconfig::Pockej();
}

}  // namespace
