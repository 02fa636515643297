// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TNUiCommon.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextEdit>

namespace {
// Line edits of spin boxes and combo boxes count as their owner.
QLineEdit* PlainLine(QWidget* w) {
  // A spin box stands for its inner line edit, so the text commands act on that edit.
  if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->findChild<QLineEdit*>();
  auto* e = qobject_cast<QLineEdit*>(w);
  // A combo box's own edit gives null here; the commands reach it through Combo, and EditUndo,
  // which has no combo branch, leaves it alone.
  if (e && qobject_cast<QComboBox*>(e->parentWidget())) return nullptr;
  if (e && qobject_cast<QAbstractSpinBox*>(e->parentWidget())) return e;
  return e;
}
QComboBox* Combo(QWidget* w) {
  if (auto* c = qobject_cast<QComboBox*>(w)) return c;
  // Focus usually sits on an editable combo's inner line edit, so its parent is checked too.
  if (auto* e = qobject_cast<QLineEdit*>(w)) return qobject_cast<QComboBox*>(e->parentWidget());
  return nullptr;
}
QDateTimeEdit* DatePicker(QWidget* w) {
  if (auto* d = qobject_cast<QDateTimeEdit*>(w)) return d;
  // The parent check catches a date-time edit's inner line edit; QDateTimeEdit is itself a spin
  // box, so the commands test DatePicker before PlainLine.
  if (w) return qobject_cast<QDateTimeEdit*>(w->parentWidget());
  return nullptr;
}
// The text boxes that read the clipboard's formats (the line edits take its plain text only):
// the box itself or the viewport it draws in.
bool RichPasteTarget(QObject* o) {
  auto isText = [](QObject* x) {
    return qobject_cast<QPlainTextEdit*>(x) != nullptr || qobject_cast<QTextEdit*>(x) != nullptr;
  };
  // The parent check matches the viewport, which is the object that gets the keys and clicks when
  // the filter sits on the application.
  return o && (isText(o) || isText(o->parent()));
}

// Qt's text control reads the first of the offered formats without asking whether there is
// one; with an empty clipboard (no clipboard manager after a login) that read ends the program.
class TNPasteGuard : public QObject {
 public:
  using QObject::QObject;
  // Installed on the application, it sees events before their targets; returning true swallows the
  // event.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Insert is checked beside the platform's paste keys, so both routes are covered.
        const bool paste = key->matches(QKeySequence::Paste) ||
                           (key->key() == Qt::Key_Insert && key->modifiers() == Qt::ShiftModifier);
        // Only a paste into a text box with an empty clipboard is swallowed; every other key
        // passes on.
        return paste && RichPasteTarget(watched) && TNUiCommon::ClipboardEmpty();
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: {
        const auto* m = static_cast<QMouseEvent*>(event);
        // Press, release and double click are all eaten, so none reaches the box; the check
        // applies only where the clipboard has a selection and that selection is empty.
        return m->button() == Qt::MiddleButton && RichPasteTarget(watched) &&
               QGuiApplication::clipboard()->supportsSelection() &&
               TNUiCommon::ClipboardEmpty(true);
      }
      default:
        return false;
    }
  }
};
}  // namespace

bool TNUiCommon::ClipboardEmpty(bool selection) {
  const QMimeData* md = QGuiApplication::clipboard()->mimeData(selection ? QClipboard::Selection
                                                                         : QClipboard::Clipboard);
  // Data with no formats counts as empty, as does no data at all.
  return md == nullptr || md->formats().isEmpty();
}

void TNUiCommon::GuardPaste() {
  // One guard per application object (a test program makes a new one now and then).
  static QPointer<TNPasteGuard> guard;
  // The QPointer clears when the guard is destroyed with its application, so a later application
  // gets a fresh guard.
  if (!qApp || guard) return;
  guard = new TNPasteGuard(qApp);
  qApp->installEventFilter(guard);
}

void TNUiCommon::EditUndo(QWidget* w) {
  // Date-time edits take no undo.
  if (DatePicker(w)) return;
  if (auto* e = PlainLine(w))
    e->undo();
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
    p->undo();
  else if (auto* t = qobject_cast<QTextEdit*>(w))
    t->undo();
}

void TNUiCommon::EditCopy(QWidget* w) {
  if (auto* d = DatePicker(w)) {
    // Any date section shown means the date is copied, otherwise the time, both in the locale's
    // short format rather than the widget's own text.
    const bool dateKind = d->displayedSections() & QDateTimeEdit::DateSections_Mask;
    QGuiApplication::clipboard()->setText(
        dateKind ? QLocale().toString(d->date(), QLocale::ShortFormat)
                 : QLocale().toString(d->time(), QLocale::ShortFormat));
    return;
  }
  if (auto* c = Combo(w)) {
    // With nothing selected the clipboard keeps what it had.
    if (c->lineEdit() && c->lineEdit()->hasSelectedText())
      QGuiApplication::clipboard()->setText(c->lineEdit()->selectedText());
    return;
  }
  if (auto* e = PlainLine(w))
    e->copy();
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
    p->copy();
  else if (auto* t = qobject_cast<QTextEdit*>(w))
    t->copy();
}

void TNUiCommon::EditCut(QWidget* w) {
  if (DatePicker(w)) {
    // A date picker is never cut: its value is only copied.
    EditCopy(w);
    return;
  }
  if (auto* c = Combo(w)) {
    if (c->lineEdit() && c->lineEdit()->hasSelectedText()) {
      QGuiApplication::clipboard()->setText(c->lineEdit()->selectedText());
      // Inserting an empty string replaces the selection, removing it.
      c->lineEdit()->insert(QString());
    }
    return;
  }
  if (auto* e = PlainLine(w))
    e->cut();
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
    p->cut();
  else if (auto* t = qobject_cast<QTextEdit*>(w))
    t->cut();
}

void TNUiCommon::EditPaste(QWidget* w) {
  if (DatePicker(w)) return;
  if (auto* c = Combo(w)) {
    // Only plain text goes in, at the cursor, replacing any selection.
    if (c->lineEdit()) c->lineEdit()->insert(QGuiApplication::clipboard()->text());
    return;
  }
  if (auto* e = PlainLine(w))
    e->paste();
  else if (RichPasteTarget(w) && ClipboardEmpty())
    return;
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
    p->paste();
  else if (auto* t = qobject_cast<QTextEdit*>(w))
    t->paste();
}

void TNUiCommon::EditDelete(QWidget* w) {
  if (DatePicker(w)) return;
  if (auto* c = Combo(w)) {
    // The selection is checked because del() with none would remove the character after the
    // cursor.
    if (c->lineEdit() && c->lineEdit()->hasSelectedText()) c->lineEdit()->del();
    return;
  }
  if (auto* e = PlainLine(w)) {
    if (e->hasSelectedText()) e->del();
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
    // removeSelectedText does nothing when there is no selection.
    p->textCursor().removeSelectedText();
  } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
    t->textCursor().removeSelectedText();
  }
}

void TNUiCommon::EditSelectAll(QWidget* w) {
  if (DatePicker(w)) return;
  if (auto* c = Combo(w)) {
    if (c->lineEdit()) c->lineEdit()->selectAll();
    return;
  }
  if (auto* e = PlainLine(w)) {
    e->selectAll();
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
    p->selectAll();
  } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
    t->selectAll();
  } else if (auto* l = qobject_cast<QAbstractItemView*>(w)) {
    // Every item selected; the current item and the scroll position stay.
    const QModelIndex current = l->currentIndex();
    // Read before selectAll, which may scroll the view.
    const int top = l->verticalScrollBar() ? l->verticalScrollBar()->value() : 0;
    // These modes cannot hold every item selected, so the view is left as it was.
    if (l->selectionMode() == QAbstractItemView::SingleSelection ||
        l->selectionMode() == QAbstractItemView::NoSelection)
      return;
    l->selectAll();
    if (current.isValid())
      l->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    if (l->verticalScrollBar()) l->verticalScrollBar()->setValue(top);
  }
}

void TNUiCommon::EditCopyAll(QWidget* w) {
  // For text boxes this copies the whole text; for an item view EditCopy has no branch, so only
  // the selection is made.
  EditSelectAll(w);
  EditCopy(w);
}

void TNUiCommon::SetVisible(QWidget* widget, bool visible) {
  // The attribute together with isHidden means an earlier hide() or setVisible(false) call, which
  // a window's show does not undo.
  const bool hiddenByCall =
      widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->isHidden();
  // Example: a child not hidden by a call inside an unshown window is skipped, as the window's
  // show shows it; hiding, top-level windows and shown windows always get the call.
  if (visible && !hiddenByCall && !widget->isWindow() && !widget->window()->isVisible()) return;
  widget->setVisible(visible);
}

void TNUiCommon::CenterOnWorkArea(QWidget* window) {
  // Before the window has a screen, the primary one is used; with no screen at all the window
  // stays where it is.
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect a = screen->availableGeometry();
  // Example: a work area of 0,0 1920x1040 and a frame of 750x600 give 585,220.
  window->move(a.left() + a.width() / 2 - window->frameGeometry().width() / 2,
               a.top() + a.height() / 2 - window->frameGeometry().height() / 2);
}

void TNUiCommon::CenterOver(QWidget* control, QWidget* window) {
  const QRect f = window->frameGeometry();
  // Example: a frame at 100,100 sized 800x600 and a 200x100 control give 400,350.
  control->move(f.left() + f.width() / 2 - control->width() / 2,
                f.top() + f.height() / 2 - control->height() / 2);
}

void TNUiCommon::DrawLine(QPainter& p, const QPoint& from, const QPoint& to, const QColor& colour) {
  // save and restore give the caller back every painter setting, the pen included.
  p.save();
  p.setPen(colour);
  p.drawLine(from, to);
  p.restore();
}

void TNUiCommon::DrawBox(QPainter& p, const QRect& r, const QColor& fill, const QColor& frame) {
  const QBrush old = p.brush();
  const QPen oldPen = p.pen();
  p.setBrush(fill);
  p.setPen(frame);
  // Shrunk by one pixel because a one-pixel pen around a rectangle w wide covers w+1 pixels; the
  // frame then stays inside r.
  p.drawRect(r.adjusted(0, 0, -1, -1));
  // Only brush and pen are put back, not the painter's other state.
  p.setBrush(old);
  p.setPen(oldPen);
}

void TNUiCommon::SetFont(QPainter& p, const QString& name, int size, const QColor& colour,
                         bool bold, bool italic, bool underline) {
  // The size is in points; neither the font nor the pen is restored, so later text draws with
  // both.
  QFont f(name, size);
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  p.setFont(f);
  p.setPen(colour);
}
