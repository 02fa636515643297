// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog/TNStrankaNovyKontakt.h"

#include <QDate>
#include <QStringList>

#include "core/TNText.h"
#include "online/TNKontext.h"
#include "online/TNNastaveni.h"
#include "sending/TNComposer.h"
#include "stores/TNKontakty.h"
#include "stores/TNSkupiny.h"
#include "ui/TNQtText.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/main/TNMessageBox.h"
#include "ui_TNStrankaNovyKontakt.h"

namespace {

using kurk3ui::Q;
using kurk3ui::T;

}  // namespace

TNStrankaNovyKontakt::TNStrankaNovyKontakt(TfrmUnidlg& dialog)
    : TNStranka(dialog), m_ui(std::make_unique<Ui::TNStrankaNovyKontakt>()) {
  m_ui->setupUi(this);
  m_ui->edit7CeleJmeno->setMaxLength(256);
  m_ui->edit7MobilniTelefon->setMaxLength(20);  // "+420 601 234 567" as copied
  m_ui->edit7Email->setMaxLength(256);
  connect(m_ui->edit7MobilniTelefon, &QLineEdit::textChanged, this,
          [this] { edit7MobilniTelefonChange(); });
  connect(m_ui->memo7Poznamka, &QPlainTextEdit::textChanged, this, [this] {
    // The note holds at most 32000 characters; a longer paste is cut there.
    QPlainTextEdit* m = m_ui->memo7Poznamka;
    // setPlainText fires textChanged again, but the text is then no longer than 32000 characters,
    // so that call returns here. The cursor goes back to where it was, but no further than 32000.
    if (m->toPlainText().size() <= 32000) return;
    QTextCursor c = m->textCursor();
    const int pos = c.position();
    m->setPlainText(m->toPlainText().left(32000));
    c = m->textCursor();
    c.setPosition(qMin(pos, 32000));
    m->setTextCursor(c);
  });
}

TNStrankaNovyKontakt::~TNStrankaNovyKontakt() = default;

// An Item() within the contacts means a stored contact is being edited; -1 means a new one from
// scratch, and -2 means the composer's recipient.
bool TNStrankaNovyKontakt::Existujici() const {
  return Item() >= 0 && Item() < Kontext().kontakty->Pocet();
}

void TNStrankaNovyKontakt::UpravNadpis(std::string& caption, std::string& title,
                                       std::string& subtitle) {
  // A new contact keeps the frame's captions.
  if (!Existujici()) return;
  caption = "Upravit kontakt";
  title = "Upravit kontakt";
  subtitle = "Upravte údaje kontaktu, které chcete změnit";
}

bool TNStrankaNovyKontakt::Priprav() {
  TNKontakty& k = *Kontext().kontakty;
  // A stored contact is copied into upravovany, the working copy that every field edits; a new
  // contact's copy is emptied in Aktivuj.
  if (Existujici()) k.upravovany.KopirujZ(k[Item()]);
  return true;
}

void TNStrankaNovyKontakt::Aktivuj() {
  // Once: coming back from a message box must not throw away what was typed.
  if (!nacteno_) {
    nacteno_ = true;
    TNKontakty& k = *Kontext().kontakty;
    if (!Existujici()) {
      k.upravovany.Vymaz();
      if (Item() == -2) {
        // The composer's recipient, offered as a new contact.
        const TNComposerState& s = Kontext().composer->Stav();
        k.upravovany.mobil = TNText::FromUtf8(s.prijemce);
        k.upravovany.brana = s.brana;
      }
    }
    ZobrazAktivniKontakt();
  }
  m_ui->edit7CeleJmeno->setFocus();
}

void TNStrankaNovyKontakt::ZobrazAktivniKontakt() {
  const TNKontakt& k = Kontext().kontakty->upravovany;
  // zobrazuje_ keeps edit7MobilniTelefonChange from choosing a gateway while the fields are being
  // filled.
  zobrazuje_ = true;
  m_ui->edit7CeleJmeno->setText(Q(k.jmeno));
  m_ui->combo7Predvolba->setCurrentIndex(k.predvolba < m_ui->combo7Predvolba->count() ? k.predvolba
                                                                                      : -1);
  m_ui->edit7MobilniTelefon->setText(Q(k.mobil));
  // An out-of-range gateway or sex index shows as -1, which means no selection.
  m_ui->combo7Brana->setCurrentIndex(k.brana >= 0 && k.brana < m_ui->combo7Brana->count() ? k.brana
                                                                                          : -1);
  m_ui->edit7Email->setText(Q(k.email));
  m_ui->combo7Pohlavi->setCurrentIndex(
      k.pohlavi >= 0 && k.pohlavi < m_ui->combo7Pohlavi->count() ? k.pohlavi : -1);
  m_ui->date7DatumNarozeni->setDate(QDate(k.narozeni.year, k.narozeni.month, k.narozeni.day));
  m_ui->check7Upozornovat->setChecked(k.upozornovat != 0);
  m_ui->memo7Poznamka->setPlainText(Q(k.poznamka));
  // Groups are chosen on the group page; here they are only shown.
  QStringList skupiny;
  // The groups are listed only for a stored contact, found by its cislo.
  if (Existujici())
    for (const TNString& s :
         Kontext().skupiny->SkupinyKontaktu((*Kontext().kontakty)[Item()].cislo))
      skupiny.append(Q(s));
  m_ui->label7SeznamSkupin->setText(skupiny.isEmpty() ? QStringLiteral("žádné")
                                                      : skupiny.join(QStringLiteral(", ")));
  zobrazuje_ = false;
}

// Combo boxes with no selection store -1. The date parts are narrowed to uint16_t.
void TNStrankaNovyKontakt::UlozAktivniKontakt() {
  TNKontakt& k = Kontext().kontakty->upravovany;
  k.jmeno = T(m_ui->edit7CeleJmeno->text());
  k.predvolba = m_ui->combo7Predvolba->currentIndex();
  k.mobil = T(m_ui->edit7MobilniTelefon->text());
  k.brana = m_ui->combo7Brana->currentIndex();
  k.email = T(m_ui->edit7Email->text());
  k.pohlavi = m_ui->combo7Pohlavi->currentIndex();
  const QDate d = m_ui->date7DatumNarozeni->date();
  k.narozeni.day = static_cast<uint16_t>(d.day());
  k.narozeni.month = static_cast<uint16_t>(d.month());
  k.narozeni.year = static_cast<uint16_t>(d.year());
  k.upozornovat = m_ui->check7Upozornovat->isChecked() ? 1 : 0;
  k.poznamka = T(m_ui->memo7Poznamka->toPlainText());
}

void TNStrankaNovyKontakt::edit7MobilniTelefonChange() {
  // Only a contact made from scratch follows the number's operator; a stored contact keeps the
  // gateway its owner chose.
  if (zobrazuje_ || Item() != -1) return;
  std::string cislo = m_ui->edit7MobilniTelefon->text().toStdString();
  // The number is reduced in place by DevetCislic, and VyberOperatora then picks the gateway from
  // it, the current choice and the automatic-operator setting.
  TNSkladani::DevetCislic(cislo, cislo);
  const int brana = TNSkladani::VyberOperatora(
      cislo, m_ui->combo7Brana->currentIndex(),
      Nastaveni().Cti(TNKlice::AutomatickeNastaveniOperatoraPodlePredvolby));
  m_ui->combo7Brana->setCurrentIndex(brana);
}

bool TNStrankaNovyKontakt::UlozitNovyKontakt() {
  UlozAktivniKontakt();
  TNKontakty& kontakty = *Kontext().kontakty;
  TNKontakt& k = kontakty.upravovany;
  // A name is required before anything else is checked.
  if (k.jmeno.Length() == 0) {
    TNMessageBox::Box(
        "Není vyplněna položka \"Celé jméno!\"\nTato položka je povinná.\nVyplňte ji a "
        "opakujte uložení kontaktu.",
        "Chyba", TNMsgIcon::Error);
    m_ui->edit7CeleJmeno->setFocus();
    return false;
  }
  // A number no gateway could send to is refused; one in a copied form is kept as its digits.
  const QString zadane = m_ui->edit7MobilniTelefon->text().trimmed();
  if (!zadane.isEmpty()) {
    std::string devet;
    // When DevetCislic fails, ChybaCisla explains why; when it succeeds, the digits it gives
    // replace the typed form.
    if (!TNSkladani::DevetCislic(zadane.toStdString(), devet)) {
      TNMessageBox::Box(TNSkladani::ChybaCisla(zadane.toStdString()), "Chyba", TNMsgIcon::Error);
      m_ui->edit7MobilniTelefon->setFocus();
      return false;
    }
    k.mobil = T(QString::fromStdString(devet));
  } else {
    // An empty field stores an empty number.
    k.mobil = T(QString());
  }
  if (Existujici()) {
    // A stored contact is overwritten in place; a new one is first added by name.
    kontakty[Item()].KopirujZ(k);
  } else {
    const int32_t i = kontakty.Pridej(k.jmeno);
    // kCislaVycerpana is told apart from the other negative results, which are reported as lack of
    // memory.
    if (i == TNKontakty::kCislaVycerpana) {
      TNMessageBox::Box(TNKontakty::kCislaVycerpanaText, "Chyba", TNMsgIcon::Error);
      return false;
    }
    if (i < 0) {
      TNMessageBox::Box(
          "Kontakt se nepodařilo přidat!\nNedostatek paměti.\nUkončete některé programy a akci "
          "opakujte.",
          "Chyba", TNMsgIcon::Error);
    } else {
      k.cislo = kontakty[i].cislo;  // the number the store handed out stays the contact's
      kontakty[i].KopirujZ(k);
    }
  }
  // nutnoRadit makes the lists that use poradi sort again, as the group page does.
  kontakty.nutnoRadit = true;
  return true;
}

TNUlozeni TNStrankaNovyKontakt::Uloz() {
  TNUlozeni u;
  u.prijato = UlozitNovyKontakt();
  // The contacts flag follows acceptance, so a refused page reports no change to the contacts.
  u.kontakty = u.prijato;
  return u;
}
