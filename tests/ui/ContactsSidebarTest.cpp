// SPDX-License-Identifier: GPL-3.0-or-later
// The contacts sidebar with a full address book: rows as wide as the list, no sideways scrolling.
#include <QListView>
#include <QScrollBar>
#include <string>

#include "MainWindowFixture.h"
#include "core/TNDirs.h"
#include "core/TNText.h"
#include "stores/TNKontakty.h"

namespace kurk3uitest {
namespace {

// Writes an address book of 1000 contacts with long names to the profile folder before the window
// starts. It then checks that the sidebar shows every row and scrolls only vertically, with no
// horizontal range at all. Rows sampled at the start, middle and end must span exactly the
// viewport's width.
TEST_F(MainWindowTest, AFullSidebarScrollsOnlyUpAndDown) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  {
    TNKontakty k;
    for (int i = 0; i < 1000; ++i) {
      const int32_t c = k.Pridej(
          TNText::FromUtf8("Kontakt s dlouhým příjmením Novák-Dvořák " + std::to_string(1000 + i)));
      k[c].mobil = TNText::FromUtf8(std::to_string(601000000 + i));
    }
    TNDirs dirs;
    dirs.company = "Quenlor";
    dirs.product = "KURK3";
    dirs.profile = "Admin";
    // The store is written and goes out of scope before Start, so the window reads the contacts
    // from the file.
    ASSERT_TRUE(k.Uloz(dirs));
  }
  ASSERT_NO_FATAL_FAILURE(Start());
  auto* list = w->findChild<QListView*>(QStringLiteral("listKontakty"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->model()->rowCount(), 1000);
  EXPECT_TRUE(list->verticalScrollBar()->isVisible());
  EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
  EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
  for (int row : {0, 500, 999})
    EXPECT_EQ(list->visualRect(list->model()->index(row, 0)).width(), list->viewport()->width())
        << row;
  Stop();
}

}  // namespace
}  // namespace kurk3uitest
