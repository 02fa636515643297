// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application's style: the platform's own, except that the menu bar's extension arrow (a
// PNG that Qt carries) is read as the PNG it is. Asked for it, Qt's own styles first open every
// image plugin and libjpeg to learn the picture's format, before the first frame.
#include <QProxyStyle>

class TNStyl : public QProxyStyle {
 public:
  TNStyl();
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;

  // Made the application's style before the first window, when the platform's style is one of
  // Qt's own (whose arrow is that PNG); any other style is left alone.
  static void Install();
};
