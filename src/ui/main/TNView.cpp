// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TNView.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

#include "ui/main/TNGradient.h"
#include "ui/main/TNStatusBar.h"

TNView::TNView(QWidget* client, QWidget* fast, QWidget* desk, const std::vector<QPixmap>* images,
               QObject* parent)
    : QObject(parent), client_(client), fast_(fast), desk_(desk), images_(images) {
  // Every resize of the client area lays the view out again.
  client_->installEventFilter(this);
}

TNView::~TNView() {
  // Set first so that resize events during teardown skip Layout.
  suspended_ = true;
  if (client_) client_->removeEventFilter(this);
  for (TNStatusBar* p : panels_) delete p;
}

bool TNView::eventFilter(QObject* watched, QEvent* event) {
  // The event is never consumed; the client still handles its own resize.
  if (watched == client_ && event->type() == QEvent::Resize && !suspended_) Layout();
  return QObject::eventFilter(watched, event);
}

void TNView::CreatePanels() {
  struct Def {
    int click;
    bool clickable, bold;
    int icon;
    QString text;
    int width;
    QString hint;
  };
  // Per panel, in Panel order: click code, clickable, bold, image index, text, width (-1 for its
  // natural width) and hint.
  const Def defs[PanelCount] = {
      {0, false, false, -1, QString(), 10, QString()},
      {1, true, false, -1, versionText_, -1, QStringLiteral("Verze aplikace")},
      {4, true, false, 8, QString(), -1,
       QStringLiteral("Technická podpora SMS Kurýrku na internetu")},
      {9, true, true, 7, QStringLiteral("Kredit"), -1,
       QStringLiteral("Nastavení uživatelského účtu a kreditu")},
      {10, true, true, 9, QStringLiteral("SMSmanager"), -1,
       QStringLiteral("Nastavení SMSmanager účtu a kreditu")},
      {0, false, false, 1, QStringLiteral("Připojuji k serveru..."), -1, QString()},
      {0, false, false, -1, QString(), 250, QString()},
  };
  for (int i = 0; i < PanelCount; ++i) {
    auto* p = new TNStatusBar(images_);
    // Each panel lives in the client area; the destructor deletes them.
    p->Create(client_, defs[i].click, defs[i].clickable, defs[i].bold, defs[i].icon, defs[i].text);
    // Only height and width are set now; LayoutStatusBar places them.
    p->Place(0, 0, kPanelHeight, defs[i].width);
    if (!defs[i].hint.isEmpty()) p->Hint(defs[i].hint);
    connect(p, &TNStatusBar::Clicked, this, &TNView::PanelClicked);
    panels_[static_cast<size_t>(i)] = p;
  }
  panels_[Server]->Colours(TNGradient::FromBgr(15132390), TNGradient::FromBgr(0x808080), QString());
  created_ = true;
}

void TNView::SetShown(bool shown) {
  shown_ = shown;
  Layout();
}

void TNView::Layout() {
  if (suspended_) return;
  clientWidth_ = client_->width();
  clientHeight_ = client_->height();
  LayoutStatusBar();
  // Two pixels are left under the bar; a hidden bar leaves the whole height to the main area.
  const int statusTop = shown_ ? clientHeight_ - 2 - kPanelHeight : clientHeight_;
  int top = 0;
  int bottom = statusTop;
  if (fast_ && fast_->isVisibleTo(client_)) {
    // The strip sits at the top or above the status bar; the main area takes the rest.
    if (fast_->property("atBottom").toBool()) {
      // At the bottom the strip ends where the status bar begins, and the main area ends at the
      // strip's top.
      fast_->setGeometry(0, statusTop - fast_->height(), clientWidth_, fast_->height());
      bottom = fast_->y();
    } else {
      fast_->setGeometry(0, 0, clientWidth_, fast_->height());
      top = fast_->y() + fast_->height();
    }
  }
  // qMax keeps the height at zero or more when the window is shorter than the strip and the bar.
  desk_->setGeometry(0, top, clientWidth_, qMax(0, bottom - top));
}

void TNView::LayoutStatusBar() {
  // Panels are made on the first layout, so SetVersionText must come before it.
  if (!created_) CreatePanels();
  for (TNStatusBar* p : panels_) p->SetVisible(shown_);
  if (!shown_) return;
  const int top = clientHeight_ - 2 - kPanelHeight;
  int right = clientWidth_ - 2;  // x just past the next panel's right edge
  TNStatusBar* activity = panels_[Activity];
  // Width -1 undoes an earlier narrowing, so the deficit below is measured from the natural width.
  activity->Place(activity->Left(), top, kPanelHeight, -1);  // back to its natural width
  // Placed from the right, Server first, each 2 px from the next; StatusText then takes what is
  // left at the left.
  for (int i = Server; i <= Activity; ++i) {
    TNStatusBar* p = panels_[static_cast<size_t>(i)];
    const bool optional = i == Credit || i == SmsManager || i == Activity;
    // An optional panel with no width is hidden and takes no room.
    if (optional && p->Width() <= 0) {
      p->SetVisible(false);
      continue;
    }
    p->Move(right - p->Width(), top);
    right = right - p->Width() - 2;
  }
  // The summary line comes first: the activity panel gives way down to its icon and shows
  // its whole text as a hint.
  TNStatusBar* summary = panels_[StatusText];
  const int need = summary->TextWidth() + 16;
  // Example: need 300 and right 250 give a deficit of 52; an activity panel 120 wide narrows to
  // 26, and right grows by 94 to 344.
  const int deficit = need - (right - 2);
  if (deficit > 0 && activity->Width() > 0) {
    const int natural = activity->Width();
    // Its whole text or none: a cut word would read as something else.
    const int narrowed = qMin(natural, 26);  // the icon alone
    // The narrowed panel keeps its right edge.
    const int activityRight = activity->Left() + natural;
    activity->Place(activityRight - narrowed, top, kPanelHeight, narrowed);
    activity->Hint(activity->Label()->text());
    right += natural - narrowed;
  } else {
    activity->Hint(QString());
  }
  // The summary starts at x 2 and ends 2 px before the next panel.
  summary->Place(2, top, kPanelHeight, qMax(0, right - 2));
}
