// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TNStatusBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "ui/main/TNGradient.h"
#include "ui/main/TNUiCommon.h"

// The three colours are unpacked from BGR-packed constants. images_ is only pointed at and must
// outlive the panel while icons are set.
TNStatusBar::TNStatusBar(const std::vector<QPixmap>* images, QObject* parent)
    : QObject(parent), images_(images) {
  start_ = TNGradient::FromBgr(kStart);
  end_ = TNGradient::FromBgr(kEnd);
  font_ = TNGradient::FromBgr(kFont);
}

TNStatusBar::~TNStatusBar() {
  // The gradient and the labels are children of panel_, so they go with it.
  delete panel_;
}

bool TNStatusBar::Create(QWidget* parent, int clickNumber, bool clickable, bool bold, int icon,
                         const QString& text) {
  panel_ = new QWidget(parent);
  panel_->setObjectName(QStringLiteral("pStatus%1").arg(clickNumber));
  panel_->setAutoFillBackground(false);
  // Siblings created later stack above earlier ones: the gradient lies under both labels, and the
  // click area, created last, lies on top.
  gradient_ = new TNGradient(panel_);
  gradient_->SetColours(start_, end_);
  icon_ = new QLabel(panel_);
  icon_->setFixedSize(16, 16);
  icon_->setAttribute(Qt::WA_TranslucentBackground);
  icon_->hide();
  label_ = new QLabel(panel_);
  label_->setAttribute(Qt::WA_TranslucentBackground);
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(false);
  QFont f = label_->font();
  f.setBold(bold);
  label_->setFont(f);
  clickNumber_ = clickNumber;
  if (clickable) {
    click_ = new QLabel(panel_);
    click_->setAttribute(Qt::WA_TranslucentBackground);
    click_->setCursor(Qt::PointingHandCursor);
    // The "tag" property carries the click number on the widget itself.
    click_->setProperty("tag", clickNumber);
    click_->setMouseTracking(true);
    click_->installEventFilter(this);
  }
  // The icon is set before Text, so the Place call inside Text already counts it in the width.
  if (icon >= 0) Icon(icon, true);
  Text(text, std::nullopt);
  return panel_ && gradient_ && label_;
}

bool TNStatusBar::IconVisible() const {
  return iconShown_;
}

// Example with height 24 and font height 16: labelTop is 4 and labelLeft is 7. With the icon,
// iconLeft is 5 and labelLeft is 28. A fitted width with 100 px of text is 107 without the icon
// and 135 with it; the icon alone gives 26.
void TNStatusBar::Place(int left, int top, int height, int width) {
  if (!panel_) return;
  QRect r = panel_->geometry();
  r.moveTo(left, top);
  if (width >= 0) r.setWidth(width);
  const bool hasText = !label_->text().isEmpty();
  // An empty fitted panel collapses to width 0 and returns early, leaving widthMode_ and the
  // height unchanged.
  if (width < 0 && !hasText && !iconShown_) {
    r.setWidth(0);
    panel_->setGeometry(r);
    return;
  }
  // The mode is kept so that Text can re-place the panel with the same fixed or fitted width.
  widthMode_ = width;
  r.setHeight(height);
  const int labelH = QFontMetrics(label_->font()).height();
  const int labelTop = (height - labelH) / 2;
  int labelLeft = labelTop + 3;
  int iconLeft = 0;
  if (iconShown_) {
    const int iconTop = (height - 16) / 2;
    iconLeft = iconTop + 1;
    icon_->move(iconLeft, iconTop);
    labelLeft = iconLeft + 16 + labelTop + 3;
  }
  label_->setGeometry(labelLeft, labelTop, textWidth_, labelH);
  if (width < 0) {
    if (hasText) {
      int w = labelLeft + textWidth_;
      if (iconShown_) w += iconLeft + 2;
      r.setWidth(w);
    } else {
      r.setWidth(16 + 2 * iconLeft);
    }
  }
  panel_->setGeometry(r);
  gradient_->setGeometry(0, 0, r.width(), r.height());
  // The click area covers the whole panel and is raised above the labels so it gets every mouse
  // event.
  if (click_) {
    click_->setGeometry(0, 0, r.width(), r.height());
    click_->raise();
  }
}

void TNStatusBar::Move(int left, int top) {
  if (panel_) panel_->move(left, top);
}

int TNStatusBar::Width() const {
  return panel_ ? panel_->width() : 0;
}
int TNStatusBar::Height() const {
  return panel_ ? panel_->height() : 0;
}
int TNStatusBar::Left() const {
  return panel_ ? panel_->x() : 0;
}

void TNStatusBar::Colours(const QColor& start, const QColor& end, const QString& hint) {
  start_ = start;
  end_ = end;
  if (gradient_) {
    gradient_->SetColours(start, end);
    gradient_->setToolTip(hint);
  }
}

void TNStatusBar::Text(std::optional<QString> text, std::optional<QString> hint) {
  if (!panel_) return;
  // A nullopt text keeps the current text and its width. A panel that has no height yet is placed
  // at 24.
  if (text) {
    label_->setText(*text);
    textWidth_ = QFontMetrics(label_->font()).horizontalAdvance(*text);
  }
  if (hint) Hint(*hint);
  Place(panel_->x(), panel_->y(), panel_->height() > 0 ? panel_->height() : 24, widthMode_);
}

void TNStatusBar::Hint(const QString& hint) {
  // The tooltip goes on the click area when there is one, since that widget covers the label and
  // receives the hover.
  if (click_)
    click_->setToolTip(hint);
  else if (label_)
    label_->setToolTip(hint);
}

// Hiding keeps the old pixmap, and an index out of range leaves the previous one. The panel is not
// re-placed here: the width follows on the next Place or Text.
void TNStatusBar::Icon(int index, bool show) {
  if (!icon_) return;
  iconShown_ = show;
  TNUiCommon::SetVisible(icon_, show);
  if (show && images_ && index >= 0 && index < static_cast<int>(images_->size())) {
    // The picture is painted onto a white square, so its transparent parts show white rather than
    // the gradient.
    QPixmap pm(16, 16);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.drawPixmap(0, 0, (*images_)[static_cast<size_t>(index)]);
    p.end();
    icon_->setPixmap(pm);
  }
}

void TNStatusBar::FontColour(const QColor& colour) {
  font_ = colour;
  // During a hover the colour is only stored; SetHover(false) applies it when the hover ends.
  if (!hovered_ && label_) {
    QPalette pal = label_->palette();
    pal.setColor(QPalette::WindowText, colour);
    label_->setPalette(pal);
  }
}

void TNStatusBar::SetVisible(bool visible) {
  if (panel_) TNUiCommon::SetVisible(panel_, visible);
}

void TNStatusBar::SetHover(bool on) {
  hovered_ = on;
  QPalette pal = label_->palette();
  // The hover colours come from the fixed constants. Leaving restores start_, end_ and font_, so
  // values changed during a hover apply from then on.
  pal.setColor(QPalette::WindowText, on ? TNGradient::FromBgr(kHoverFont) : font_);
  label_->setPalette(pal);
  QFont f = label_->font();
  f.setUnderline(on);
  label_->setFont(f);
  if (on)
    gradient_->SetColours(TNGradient::FromBgr(kHoverStart), TNGradient::FromBgr(kHoverEnd));
  else
    gradient_->SetColours(start_, end_);
}

bool TNStatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == click_) {
    switch (event->type()) {
      case QEvent::Enter:
        SetHover(true);
        break;
      case QEvent::Leave:
        SetHover(false);
        break;
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) emit Clicked(this);
        break;
      default:
        break;
    }
  }
  // The filter never consumes an event, so the click area still gets everything it is sent.
  return QObject::eventFilter(watched, event);
}
