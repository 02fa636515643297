// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own pictures: drawn ahead on a thread, they are the pictures drawn on the spot.
#include <gtest/gtest.h>

#include <QImage>
#include <utility>
#include <vector>

#include "ui/main/TNObrazky.h"

namespace {

using D = TNObrazky::Druh;

TEST(Pictures, DrawnAheadOnAThreadTheyAreThePicturesDrawnOnTheSpot) {
  std::vector<std::pair<D, int>> all;
  for (int d = static_cast<int>(D::Zprava); d <= static_cast<int>(D::Program); ++d)
    for (int size : {16, 48}) all.emplace_back(static_cast<D>(d), size);
  std::vector<QImage> onTheSpot;
  for (const auto& [druh, size] : all) {
    onTheSpot.push_back(TNObrazky::Obrazek(druh, size).toImage());
    const QImage& image = onTheSpot.back();
    ASSERT_EQ(image.size(), QSize(size, size));
    bool drawn = false;
    for (int y = 0; y < size && !drawn; ++y)
      for (int x = 0; x < size && !drawn; ++x) drawn = qAlpha(image.pixel(x, y)) != 0;
    EXPECT_TRUE(drawn) << static_cast<int>(druh) << " at " << size;
  }
  std::vector<std::pair<D, int>> ahead = all;
  ahead.push_back(all.front());  // asked twice, drawn once
  TNObrazky::Predkresli(ahead);
  for (size_t i = 0; i < all.size(); ++i) {
    const auto& [druh, size] = all[i];
    EXPECT_EQ(TNObrazky::Obrazek(druh, size).toImage().convertToFormat(onTheSpot[i].format()),
              onTheSpot[i])
        << static_cast<int>(druh) << " at " << size;
  }
  // A size not drawn ahead is drawn when asked for.
  EXPECT_EQ(TNObrazky::Obrazek(D::Info, 24).size(), QSize(24, 24));
  EXPECT_EQ(TNObrazky::Ikona(D::Guma).availableSizes(), QList<QSize>{QSize(16, 16)});
}

}  // namespace
