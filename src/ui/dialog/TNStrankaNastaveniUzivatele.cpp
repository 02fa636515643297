// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog/TNStrankaNastaveniUzivatele.h"

#include <QEvent>
#include <QTabBar>

#include "core/TNCommon.h"
#include "core/TNText.h"
#include "online/TNKontext.h"
#include "online/TNNastaveni.h"
#include "ui/TNQtText.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/main/TNMessageBox.h"
#include "ui_TNStrankaNastaveniUzivatele.h"

namespace {

// Four titles side by side, each on one line: the tab bar takes a smaller font, down to 7 pt,
// while the page's own is too wide for the tab widget.
class TNTabyNaRadek : public QObject {
 public:
  using QObject::QObject;
  // On Resize or Show, the bar first takes the tab widget's font again, then loses one point at a
  // time until it fits or reaches 7 pt; for example, a 9 pt font tries 8 and then 7. Events are
  // always passed on.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* tabs = qobject_cast<QTabWidget*>(watched);
    if (tabs && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
      QTabBar* bar = tabs->tabBar();
      QFont f = tabs->font();
      // Resetting first lets a widened widget get the larger font back.
      bar->setFont(f);
      while (f.pointSize() > 7 && bar->sizeHint().width() > tabs->width()) {
        f.setPointSize(f.pointSize() - 1);
        bar->setFont(f);
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

using kurk3ui::Q;
using kurk3ui::T;

constexpr const char* kNeznamaChyba =
    "V aplikaci došlo k neznámé chybě!\nUkončete program a spusťte jej znovu.";

}  // namespace

TNStrankaNastaveniUzivatele::TNStrankaNastaveniUzivatele(TfrmUnidlg& dialog)
    : TNStranka(dialog), m_ui(std::make_unique<Ui::TNStrankaNastaveniUzivatele>()) {
  m_ui->setupUi(this);
  QTabWidget* tabs = m_ui->pc29Nastaveni;
  tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
  tabs->tabBar()->setExpanding(false);
  // The filter is parented to the tab widget, so it is deleted along with it.
  tabs->installEventFilter(new TNTabyNaRadek(tabs));
  // Changing tabs moves the focus to that tab's password field.
  connect(m_ui->pc29Nastaveni, &QTabWidget::currentChanged, this, [this] { Aktivuj(); });
}

// Every field in password mode is emptied before the page is destroyed.
TNStrankaNastaveniUzivatele::~TNStrankaNastaveniUzivatele() {
  for (QLineEdit* e : findChildren<QLineEdit*>())
    if (e->echoMode() == QLineEdit::Password) e->clear();
}

bool TNStrankaNastaveniUzivatele::Priprav() {
  const TNNastaveni& profily = Nastaveni();
  const int i = Item();
  // The hint and name fields are prefilled only for a valid profile.
  if (profily.PlatnyProfil(i)) {
    m_ui->edit29Napoveda->setText(Q(profily.NapovedaHesla(i)));
    m_ui->edit29Jmeno->setText(Q(profily.ZobrazeneJmeno(i)));
  }
  return true;
}

// Tab indexes 0 to 2 map to their own fields; any other index gives the delete tab's field.
QLineEdit* TNStrankaNastaveniUzivatele::PoleHesla() const {
  switch (m_ui->pc29Nastaveni->currentIndex()) {
    case 0:
      return m_ui->edit29PuvodniHeslo;
    case 1:
      return m_ui->edit29HesloNapoveda;
    case 2:
      return m_ui->edit29HesloJmeno;
    default:
      return m_ui->edit29HesloVymazat;
  }
}

void TNStrankaNastaveniUzivatele::Aktivuj() {
  PoleHesla()->setFocus();
}

TNUlozeni TNStrankaNastaveniUzivatele::Uloz() {
  return {UlozNastaveniUzivatele(), false, false};
}

// A non-empty password must first pass CheckPassword, which shows its own message. The text, empty
// or not, is then checked against the profile with OverHeslo, and the tab's own message appears on
// a mismatch.
bool TNStrankaNastaveniUzivatele::HesloPlati(QLineEdit* pole, const char* spatne) {
  const TNString heslo = T(pole->text());
  if (!heslo.IsEmpty()) {
    const std::string chyba = TNCommon::CheckPassword(heslo);
    if (!chyba.empty()) {
      TNMessageBox::Box(chyba, "Chyba", TNMsgIcon::Error);
      pole->setFocus();
      return false;
    }
  }
  if (!Nastaveni().OverHeslo(Item(), heslo)) {
    TNMessageBox::Box(spatne, "Chyba", TNMsgIcon::Error);
    pole->setFocus();
    return false;
  }
  return true;
}

bool TNStrankaNastaveniUzivatele::UlozNastaveniUzivatele() {
  TNNastaveni& profily = Nastaveni();
  const int i = Item();
  if (!profily.PlatnyProfil(i)) {
    TNMessageBox::Box(kNeznamaChyba, "Chyba", TNMsgIcon::Error);
    return false;
  }
  switch (m_ui->pc29Nastaveni->currentIndex()) {
    case 0: {
      if (!HesloPlati(m_ui->edit29PuvodniHeslo, "Zadali jste špatné Původní heslo!")) return false;
      const TNString nove = T(m_ui->edit29NoveHeslo->text());
      const TNString znovu = T(m_ui->edit29NoveHesloZnovu->text());
      // The pair is checked only when both fields are filled; naZnovu chooses which of the two
      // fields gets the focus.
      if (!nove.IsEmpty() && !znovu.IsEmpty()) {
        bool naZnovu = false;
        const std::string chyba = TNCommon::CheckNewPasswordPair(nove, znovu, &naZnovu);
        if (!chyba.empty()) {
          TNMessageBox::Box(chyba, "Chyba", TNMsgIcon::Error);
          (naZnovu ? m_ui->edit29NoveHesloZnovu : m_ui->edit29NoveHeslo)->setFocus();
          return false;
        }
      }
      if (!profily.ZmenHeslo(i, nove)) {
        TNMessageBox::Box(kNeznamaChyba, "Chyba", TNMsgIcon::Error);
        return false;
      }
      // The success message appears only when UlozUzivatele succeeds; the page is accepted either
      // way.
      if (Kontext().UlozUzivatele()) TNMessageBox::Box("Heslo bylo úspěšně změněno.", "Hotovo");
      return true;
    }
    case 1:
      if (!HesloPlati(m_ui->edit29HesloNapoveda, "Zadali jste špatné heslo!")) return false;
      profily.ZmenNapovedu(i, T(m_ui->edit29Napoveda->text()));
      if (Kontext().UlozUzivatele())
        TNMessageBox::Box("Návodný text byl úspěšně změněn.", "Hotovo");
      return true;
    case 2:
      if (!HesloPlati(m_ui->edit29HesloJmeno, "Zadali jste špatné heslo!")) return false;
      profily.ZmenZobrazeneJmeno(i, T(m_ui->edit29Jmeno->text()));
      if (Kontext().UlozUzivatele()) TNMessageBox::Box("Jméno bylo úspěšně změněno.", "Hotovo");
      return true;
    case 3: {
      // The name is taken before the deletion, so the final message can still use it. The user
      // confirms before the password is checked.
      const std::string jmeno = TNText::ToUtf8(profily.ZobrazeneJmeno(i));
      if (TNMessageBox::Box("Opravdu si přejete vymazat lokální uživatelský účet \"" + jmeno +
                                "\"?\nVeškeré nastavení a data ve složce tohoto uživatelského "
                                "účtu budou ztracena!",
                            "Vymazání uživatelského účtu", TNMsgIcon::Question,
                            TNMsgButtons::YesNo) != TNMsgResult::Yes)
        return false;
      if (!HesloPlati(m_ui->edit29HesloVymazat, "Zadali jste špatné heslo!")) return false;
      if (!profily.VymazProfil(i)) {
        TNMessageBox::Box(kNeznamaChyba, "Chyba", TNMsgIcon::Error);
        return false;
      }
      if (Kontext().UlozUzivatele())
        TNMessageBox::Box("Lokální uživatelský účet \"" + jmeno + "\" byl úspěšně vymazán.",
                          "Hotovo");
      return true;
    }
    // A tab index outside 0 to 3 gives the general error and the page stays open.
    default:
      TNMessageBox::Box(kNeznamaChyba, "Chyba", TNMsgIcon::Error);
      return false;
  }
}
