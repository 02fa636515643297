// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One panel of the window's own status bar: a gradient with an optional 16x16 icon, a one-line
// label and, for clickable panels, a transparent click area that lights the panel on hover.
#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <optional>
#include <vector>

class QLabel;
class QWidget;
class TNGradient;

class TNStatusBar : public QObject {
  Q_OBJECT

 public:
  static constexpr unsigned kStart = 16514043, kEnd = 12899292, kFont = 0;
  static constexpr unsigned kHoverStart = 12119807, kHoverEnd = 50175, kHoverFont = 16711680;

  // images: the window's action image list (the icon index points into it); may be null.
  explicit TNStatusBar(const std::vector<QPixmap>* images = nullptr, QObject* parent = nullptr);
  ~TNStatusBar() override;

  bool Create(QWidget* parent, int clickNumber, bool clickable, bool bold, int icon,
              const QString& text);
  // width -1: the panel fits its content.
  void Place(int left, int top, int height, int width);
  void Move(int left, int top);
  int Width() const;
  int Height() const;
  int Left() const;
  void Colours(const QColor& start, const QColor& end, const QString& hint);
  void Text(std::optional<QString> text, std::optional<QString> hint);
  void Hint(const QString& hint);
  void Icon(int index, bool show);
  // The label's font colour outside the hover.
  void FontColour(const QColor& colour);
  void SetVisible(bool visible);

  QWidget* Panel() const { return panel_; }
  QLabel* Label() const { return label_; }
  QLabel* ClickArea() const { return click_; }
  TNGradient* Gradient() const { return gradient_; }
  bool IconVisible() const;
  bool Hovered() const { return hovered_; }
  int TextWidth() const { return textWidth_; }
  int ClickNumber() const { return clickNumber_; }

 signals:
  void Clicked(TNStatusBar* panel);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetHover(bool on);

  const std::vector<QPixmap>* images_;
  QWidget* panel_ = nullptr;
  TNGradient* gradient_ = nullptr;
  QLabel* label_ = nullptr;
  QLabel* icon_ = nullptr;
  QLabel* click_ = nullptr;
  QColor start_, end_, font_;
  int clickNumber_ = 0;
  int textWidth_ = 0;
  int widthMode_ = -1;
  bool hovered_ = false;
  bool iconShown_ = false;
};
