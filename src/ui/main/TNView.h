// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's own status bar (seven panels placed from the right edge leftwards along the
// bottom) and the main area above it.
#include <QObject>
#include <QPixmap>
#include <QString>
#include <array>
#include <vector>

class QWidget;
class TNStatusBar;

class TNView : public QObject {
  Q_OBJECT

 public:
  enum Panel { Server = 0, Version, Support, Credit, SmsManager, Activity, StatusText, PanelCount };
  static constexpr int kPanelHeight = 24;

  // client: the window's client area; fast: the quick-button strip; desk: the main area.
  TNView(QWidget* client, QWidget* fast, QWidget* desk, const std::vector<QPixmap>* images,
         QObject* parent = nullptr);
  ~TNView() override;

  void SetVersionText(const QString& version) { versionText_ = version; }
  void Layout();
  void LayoutStatusBar();
  void SetShown(bool shown);
  bool Shown() const { return shown_; }
  bool Created() const { return created_; }
  TNStatusBar* PanelAt(int index) const { return panels_[static_cast<size_t>(index)]; }

 signals:
  void PanelClicked(TNStatusBar* panel);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreatePanels();

  QWidget* client_;
  QWidget* fast_;
  QWidget* desk_;
  const std::vector<QPixmap>* images_;
  std::array<TNStatusBar*, PanelCount> panels_{};
  QString versionText_;
  bool suspended_ = false;
  bool created_ = false;
  bool shown_ = true;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
};
