// SPDX-License-Identifier: GPL-3.0-or-later
// Every page of the universal dialog at its table size shows its texts whole at the default
// font: no label, check box or button cuts its caption, no drop-down box an item of its own, no
// wrapped label leaves one word on a line of its own and no tab bar wraps or scrolls its
// titles. The main window at its default size shows its heading and gateways whole, message
// boxes are wide enough for their title, and a toolbar button is not left drawn pressed.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTextLayout>
#include <QToolButton>
#include <string>
#include <vector>
#include "sending/TNComposer.h"
#include "ui/main/TNMessageBox.h"

#include "DialogPageFixture.h"
#include "core/TNDirs.h"
#include "core/TNText.h"
#include "stores/TNKontakty.h"

namespace kurk3uitest {
namespace {

using PageTextsTest = DialogPageTest;

// The names of the controls in that dialog whose caption does not fit them.
std::vector<std::string> CutTexts(QWidget* d) {
  std::vector<std::string> cut;
  auto name = [](QWidget* c, const QString& text) {
    return (c->objectName().isEmpty() ? std::string(c->metaObject()->className())
                                      : c->objectName().toStdString()) +
           " \"" + text.toStdString() + "\"";
  };
  for (QLabel* l : d->findChildren<QLabel*>()) {
    if (!l->isVisibleTo(d) || l->text().isEmpty() || l->width() <= 0) continue;
    const bool fits = l->wordWrap() ? l->heightForWidth(l->width()) <= l->height()
                                    : l->sizeHint().width() <= l->width() &&
                                          l->sizeHint().height() <= l->height() + 2;
    if (!fits)
      cut.push_back(
          name(l, l->text()) + " " + std::to_string(l->width()) + "x" +
          std::to_string(l->height()) + " needs " + std::to_string(l->sizeHint().width()) + "x" +
          std::to_string(l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height()));
  }
  for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(d) || b->text().isEmpty()) continue;
    QString text = b->text();
    text.remove(QLatin1Char('&'));
    int needed = b->fontMetrics().horizontalAdvance(text);
    // A check box or a radio button draws its mark before the text.
    if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
      needed = b->sizeHint().width();
    else
      needed += 6;
    if (needed > b->width()) cut.push_back(name(b, b->text()));
  }
  // A wrapped label breaks its lines between words; a last line with one word alone means the
  // label is a little too narrow for the text it was written for.
  for (QLabel* l : d->findChildren<QLabel*>()) {
    if (!l->isVisibleTo(d) || !l->wordWrap() || l->text().isEmpty() || l->width() <= 0) continue;
    if (Qt::mightBeRichText(l->text())) continue;
    const int room = l->contentsRect().width() - 2 * l->margin();
    for (const QString& odstavec : l->text().split(QLatin1Char('\n'))) {
      QTextLayout layout(odstavec, l->font());
      layout.beginLayout();
      QString last;
      int lines = 0;
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room);
        last = odstavec.mid(line.textStart(), line.textLength()).trimmed();
        ++lines;
      }
      layout.endLayout();
      if (lines > 1 && !last.contains(QLatin1Char(' ')))
        cut.push_back(name(l, odstavec) + " leaves \"" + last.toStdString() + "\" alone");
    }
  }
  // Tab titles on one line each, all of them side by side.
  for (QTabWidget* t : d->findChildren<QTabWidget*>()) {
    if (!t->isVisibleTo(d)) continue;
    for (int i = 0; i < t->count(); ++i)
      if (t->tabText(i).contains(QLatin1Char('\n')))
        cut.push_back(name(t, t->tabText(i)) + " on two lines");
    if (t->tabBar()->sizeHint().width() > t->width())
      cut.push_back(name(t, t->tabText(0)) + " tabs " +
                    std::to_string(t->tabBar()->sizeHint().width()) + " wide in " +
                    std::to_string(t->width()));
  }
  // A closed drop-down box shows whichever of its items the user chooses.
  for (QComboBox* box : d->findChildren<QComboBox*>()) {
    if (!box->isVisibleTo(d) || box->isEditable()) continue;
    const int room = ComboTextRoom(box);
    for (int i = 0; i < box->count(); ++i)
      if (box->fontMetrics().horizontalAdvance(box->itemText(i)) > room)
        cut.push_back(name(box, box->itemText(i)) + " " + std::to_string(room) + " needs " +
                      std::to_string(box->fontMetrics().horizontalAdvance(box->itemText(i))));
  }
  return cut;
}

TEST_F(PageTextsTest, EveryPageShowsItsCaptionsWhole) {
  struct Case {
    const char* page;
    int value;
    int item;
  } cases[] = {
      {"AdresarKontaktu", 0, 0}, {"NovyKontakt", 0, -1},
      {"Narozeniny", 0, 0},      {"Groups", 0, 0},
      {"Archiv", 0, 0},          {"Proxy", 0, 0},
      {"SmsUcet", 0, 0},         {"SMSmanager", 0, 0},
      {"NovyUzivatel", 0, 0},    {"NastaveniUzivatele", 0, 0},
      {"OProgramu", 0, 0},       {"UvitaciDialog", 0, 0},
      {"Podpis", 0, 0},          {"Captcha", 0, 0},
  };
  ASSERT_NO_FATAL_FAILURE(Prepare());
  {
    // One contact, so the pages about a contact have one to show.
    TNKontakty k;
    const int32_t i = k.Pridej(TNText::FromUtf8("Alena Nováková"));
    k[i].mobil = TNText::FromUtf8("601222333");
    TNDirs dirs;
    dirs.company = "Quenlor";
    dirs.product = "KURK3";
    dirs.profile = "Admin";
    ASSERT_TRUE(k.Uloz(dirs));
  }
  ASSERT_NO_FATAL_FAILURE(Start());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    bool seen = false;
    WhenDialog(c.page, [&](TfrmUnidlg* d) {
      seen = true;
      for (const std::string& s : CutTexts(d)) ADD_FAILURE() << "cut: " << s;
      d->close();
    });
    w->UniDialog(c.page, c.value, c.item);
    EXPECT_TRUE(seen);
  }
  Stop();
}

// The contact editor's gateway box shows the chosen gateway's name whole, and the number
// field keeps room for the nine digits of a number.
TEST_F(PageTextsTest, TheContactEditorShowsEachGatewayNameWhole) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  bool seen = false;
  WhenDialog("NovyKontakt", [&](TfrmUnidlg* d) {
    seen = true;
    auto* brana = In<QComboBox>(d, "combo7Brana");
    auto* cislo = In<QLineEdit>(d, "edit7MobilniTelefon");
    cislo->setText(QStringLiteral("777123456"));
    for (int gateway = 0; gateway < brana->count(); ++gateway) {
      brana->setCurrentIndex(gateway);
      QApplication::processEvents();
      Snimek(d, ("kontakt-brana-" + std::to_string(gateway)).c_str());
      EXPECT_GE(ComboTextRoom(brana), brana->fontMetrics().horizontalAdvance(brana->currentText()))
          << brana->currentText().toStdString();
      // The whole box lies inside the page.
      EXPECT_LE(brana->mapTo(d, QPoint(brana->width(), 0)).x(), d->width())
          << brana->currentText().toStdString();
    }
    QStyleOptionFrame frame;
    frame.initFrom(cislo);
    frame.lineWidth = cislo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, cislo);
    const QRect text = cislo->style()->subElementRect(QStyle::SE_LineEditContents, &frame, cislo);
    // The line edit keeps 2 px on each side of its text.
    EXPECT_GE(text.width(),
              cislo->fontMetrics().horizontalAdvance(QStringLiteral("777123456")) + 4);
    d->close();
  });
  w->UniDialog("NovyKontakt", 0, -1);
  EXPECT_TRUE(seen);
  Stop();
}

// The main window at its default size: the heading of the longest gateway title and every
// gateway's name in the closed box, whole.
TEST_F(PageTextsTest, TheMainWindowShowsItsHeadingAndGatewaysWhole) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(w->size(), QSize(750, 570));
  auto* brana = Child<QComboBox>("combo0Brana");
  auto* nadpis = Child<QLabel>("labelMessageTitle");
  for (int gateway = 0; gateway < brana->count(); ++gateway) {
    SCOPED_TRACE(gateway);
    kontext->composer->Apply(TNComposerCmd::SetGateway{gateway});
    QApplication::processEvents();
    EXPECT_GE(ComboTextRoom(brana), brana->fontMetrics().horizontalAdvance(brana->currentText()))
        << brana->currentText().toStdString() << " in " << brana->width();
    EXPECT_TRUE(nadpis->toolTip().isEmpty()) << "cut: " << nadpis->text().toStdString();
    EXPECT_LE(nadpis->fontMetrics().horizontalAdvance(nadpis->text()), nadpis->width())
        << nadpis->text().toStdString();
  }
  Stop();
}

// The options row under the text at the default size: every control inside the row, none over
// another, each caption whole (the sender box gives way first).
TEST_F(PageTextsTest, TheOptionsRowShowsEveryControlWhole) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(w->size(), QSize(750, 570));
  QApplication::processEvents();
  auto* row = Child<QWidget>("p0Moznosti");
  std::vector<QWidget*> controls;
  for (const char* name :
       {"check0Archivovat", "check0VymazatText", "check0VymazatCislo", "label0CisloOdesilatele",
        "combo0CisloOdesilatele", "btn0OdeslatPozdeji", "btn0Odeslat"})
    controls.push_back(Child<QWidget>(name));
  for (size_t i = 0; i < controls.size(); ++i) {
    QWidget* c = controls[i];
    SCOPED_TRACE(c->objectName().toStdString());
    EXPECT_GE(c->x(), 0);
    EXPECT_LE(c->geometry().right(), row->width() - 1);
    if (c->inherits("QComboBox")) continue;
    EXPECT_GE(c->width(), c->sizeHint().width());
    for (size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(c->geometry().intersects(controls[j]->geometry()))
          << "over " << controls[j]->objectName().toStdString();
  }
  Stop();
}

// A message box is wide enough for the window manager to show its whole title: the caption in
// a bold title font beside the manager's icon and three buttons.
TEST_F(PageTextsTest, MessageBoxesAreWideEnoughForTheirTitle) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  TNMessageBox::SetUnattended(false);
  QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  titleFont.setBold(true);
  for (const char* caption : {"Dokončeno", "Informace o SMS bráně", "Číslo odesílatele Vodafone",
                              "Nemáte nastaven účet"}) {
    SCOPED_TRACE(caption);
    int width = 0;
    QString title;
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(
          WaitFor([&] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }));
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      width = box->width();
      title = box->windowTitle();
      box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click()
                                   : box->buttons().front()->click();
    });
    TNMessageBox::Box("Hotovo.", caption, TNMsgIcon::Info);
    EXPECT_EQ(title.toStdString(), caption);
    EXPECT_GE(width, QFontMetrics(titleFont).horizontalAdvance(QString::fromUtf8(caption)) + 100);
  }
  TNMessageBox::SetUnattended(true);
  Stop();
}

// The toolbar's "Archív" opens its page modally; afterwards, with the pointer elsewhere, the
// button is drawn at rest, neither pressed nor hovered.
TEST_F(PageTextsTest, TheArchiveButtonIsAtRestAfterItsPageCloses) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  auto* archiv = Child<QToolButton>("btnArchiv");
  bool seen = false;
  WhenDialog("Archiv", [&](TfrmUnidlg* d) {
    seen = true;
    // The pointer has left the button for the dialog.
    QCursor::setPos(d->mapToGlobal(d->rect().center()));
    d->close();
  });
  // As under a real pointer: the button knows it is hovered when it is clicked.
  archiv->setAttribute(Qt::WA_UnderMouse, true);
  QTest::mouseClick(archiv, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return seen && !QApplication::activeModalWidget(); }));
  QApplication::processEvents();
  EXPECT_FALSE(archiv->isDown());
  EXPECT_FALSE(archiv->underMouse());
  Stop();
}

}  // namespace
}  // namespace kurk3uitest
