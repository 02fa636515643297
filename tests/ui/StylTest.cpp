// SPDX-License-Identifier: GPL-3.0-or-later
// The application's style: the menu bar's extension arrow without the image plugins.
#include <gtest/gtest.h>
#include <link.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ui/main/TNStyl.h"

namespace {

// Every loaded shared object is visited, because the callback always returns 0. Any path
// containing "/imageformats/" sets the flag.
bool ImagePluginOpened() {
  bool opened = false;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (info->dlpi_name && std::strstr(info->dlpi_name, "/imageformats/"))
          *static_cast<bool*>(data) = true;
        return 0;
      },
      &opened);
  return opened;
}

TEST(Styl, TheExtensionArrowIsQtsOwnPictureInBothDirections) {
  TNStyl styl;
  // A fresh copy of the same base style serves as the reference picture.
  const std::unique_ptr<QStyle> qt(QStyleFactory::create(styl.baseStyle()->name()));
  ASSERT_TRUE(qt);
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction);
    QStyleOption option;
    option.direction = direction;
    const QIcon own = styl.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option);
    const QIcon theirs = qt->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option);
    // Both styles must offer the same three sizes, and the pictures must match pixel for pixel in
    // each.
    ASSERT_EQ(own.availableSizes(), theirs.availableSizes());
    EXPECT_EQ(own.availableSizes().size(), 3);
    for (const QSize& size : theirs.availableSizes())
      EXPECT_EQ(own.pixmap(size).toImage(), theirs.pixmap(size).toImage());
  }
  // Any other picture is the platform style's.
  const QIcon warning = styl.standardIcon(QStyle::SP_MessageBoxWarning);
  EXPECT_EQ(warning.pixmap(32).toImage(),
            qt->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32).toImage());
}

TEST(Styl, TheExtensionArrowOpensNoImagePlugin) {
  // In a process of its own, where no earlier test has opened one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TNStyl styl;
        const QIcon icon = styl.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        const bool opened = ImagePluginOpened();
        std::_Exit(!icon.isNull() && !opened ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
