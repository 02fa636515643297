// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window helpers shared by the main window and the dialogs: the edit commands on whatever
// control has the focus, centring, and small drawing helpers of the owner-drawn lists.
#include <QColor>
#include <QString>

class QPainter;
class QPoint;
class QRect;
class QWidget;

class TNUiCommon {
 public:
  // Edit commands on the focused control of a window (the control's kind decides).
  static void EditUndo(QWidget* focused);
  static void EditCopy(QWidget* focused);
  static void EditCut(QWidget* focused);
  static void EditPaste(QWidget* focused);
  static void EditDelete(QWidget* focused);
  static void EditSelectAll(QWidget* focused);
  static void EditCopyAll(QWidget* focused);
  // Once per program: a paste into a text box with nothing in the clipboard (or the selection,
  // for the middle button) does nothing, whichever way it comes (the box's own keys included).
  static void GuardPaste();
  static bool ClipboardEmpty(bool selection = false);

  // setVisible, except that a widget its window will show anyway (not hidden by a call) is
  // left alone while the window is not on the screen: shown before its window, a widget is
  // polished and laid out once more than needed.
  static void SetVisible(QWidget* widget, bool visible);

  // Centres the window on the work area of its screen (the screen without panels).
  static void CenterOnWorkArea(QWidget* window);
  static void CenterOver(QWidget* control, QWidget* window);

  static void DrawLine(QPainter& p, const QPoint& from, const QPoint& to, const QColor& colour);
  // Fills the rectangle and frames it; the painter's brush is restored afterwards.
  static void DrawBox(QPainter& p, const QRect& r, const QColor& fill, const QColor& frame);
  static void SetFont(QPainter& p, const QString& name, int size, const QColor& colour, bool bold,
                      bool italic, bool underline);
};
