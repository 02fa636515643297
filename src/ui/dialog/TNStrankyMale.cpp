// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog/TNStrankyMale.h"

#include <QTextCursor>

#include "core/TNText.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "online/TNNastaveni.h"
#include "ui/TNQtText.h"
#include "ui_TNStrankaOProgramu.h"
#include "ui_TNStrankaPodpis.h"
#include "ui_TNStrankaUvitani.h"

namespace {

using kurk3ui::Q;
using kurk3ui::T;

// A larger bold font for a page's own heading and its shadow.
void Nadpis(QLabel* label, QLabel* shadow, int pointSize, const QString& text) {
  // The heading and its shadow get the same font and text, so the shadow lines up with the
  // heading.
  for (QLabel* l : {label, shadow}) {
    QFont f = l->font();
    f.setPointSize(pointSize);
    f.setBold(true);
    l->setFont(f);
    l->setText(text);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// About

const char* const TNStrankaOProgramu::kPravniDolozka = "© Quenlor. Všechna práva vyhrazena.";

TNStrankaOProgramu::TNStrankaOProgramu(TfrmUnidlg& dialog)
    : TNStranka(dialog), m_ui(std::make_unique<Ui::TNStrankaOProgramu>()) {
  m_ui->setupUi(this);
  // The description text is set in code rather than in the form.
  m_ui->label1Popis->setText(QStringLiteral(
      "Program posílá krátké textové zprávy (SMS) z počítače na mobilní telefony v České "
      "republice: zdarma přes webové brány operátorů Vodafone, O2 a T-Mobile, placeně přes "
      "domovský server výrobce nebo přes brány služby SMSmanager. Vede adresář kontaktů "
      "s připomínáním narozenin a archív odeslaných zpráv.\n\n"
      "Program se poskytuje zdarma tak, jak je, bez záruky. Smíte jej používat a šířit v "
      "nezměněné podobě; za odeslání zprávy odpovídá provozovatel zvolené brány."));
}

TNStrankaOProgramu::~TNStrankaOProgramu() = default;

void TNStrankaOProgramu::UpravNadpis(std::string& caption, std::string& title,
                                     std::string& subtitle) {
  // The product title is converted once and used for both the caption and the title line; the
  // subtitle is the fixed legal line.
  const std::string produkt = TNText::ToUtf8(Kontext().TitulProduktu);
  caption = "O programu " + produkt;
  title = produkt;
  subtitle = kPravniDolozka;
}

bool TNStrankaOProgramu::Priprav() {
  const TNGlobal& g = *Kontext().global;
  // Minor is padded to two digits, so Major 3 with Minor 5 gives "3.05" and Minor 12 gives "3.12".
  QString nadpis = QStringLiteral("%1 %2.%3")
                       .arg(Q(TNText::ToUtf8(g.NazevProduktu)))
                       .arg(g.Major)
                       .arg(g.Minor, 2, 10, QLatin1Char('0'));
  // A suffix is added only when it is non-empty, separated by one space.
  if (!g.Pripona.IsEmpty()) nadpis += QLatin1Char(' ') + Q(TNText::ToUtf8(g.Pripona));
  Nadpis(m_ui->label1Nadpis, m_ui->label1NadpisStin, 16, nadpis);
  // The surrounding spaces are part of the label text.
  m_ui->label1Verze->setText(QStringLiteral("  verze %1  ").arg(Q(TNText::ToUtf8(g.TextVerze))));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Welcome

TNStrankaUvitani::TNStrankaUvitani(TfrmUnidlg& dialog)
    : TNStranka(dialog), m_ui(std::make_unique<Ui::TNStrankaUvitani>()) {
  m_ui->setupUi(this);
  // The welcome page uses 13-point headings, where the About page uses 16.
  Nadpis(m_ui->label25Nadpis, m_ui->label25NadpisStin, 13,
         QStringLiteral("Vítáme Vás v aplikaci Quenlor SMS Kurýrek!"));
  const QString text = QStringLiteral(
      "SMS Kurýrek posílá SMS zprávy přímo z Vašeho počítače, a kde to jde, zdarma.\n\n"
      "Zprávy můžete posílat čtyřmi způsoby:\n"
      " • zdarma do sítě Vodafone,\n"
      " • zdarma do sítě O2,\n"
      " • zdarma s podporou výrobce do sítě T-Mobile,\n"
      " • spolehlivě jako placené SMS do všech tří českých sítí.\n\n"
      "U placených SMS, u SMS s podporou výrobce a u brány Vodafone se příjemci může "
      "zobrazit Vaše číslo jako číslo odesílatele.\n"
      "Nastavíte je v menu Nastavení - Uživatelský účet...\n\n"
      "S dotazy se obracejte na technickou podporu na domovské stránce programu nebo do "
      "diskusního fóra.\n\n"
      "Toto okno najdete kdykoli znovu v menu Nápověda.");
  // The text and its shadow label get the same string, so they overlap exactly.
  m_ui->label25Text->setText(text);
  m_ui->label25TextStin->setText(text);
}

TNStrankaUvitani::~TNStrankaUvitani() = default;

// ---------------------------------------------------------------------------------------------
// Signature

TNStrankaPodpis::TNStrankaPodpis(TfrmUnidlg& dialog)
    : TNStranka(dialog), m_ui(std::make_unique<Ui::TNStrankaPodpis>()) {
  m_ui->setupUi(this);
  QPlainTextEdit* memo = m_ui->memo26TextPodpisu;
  // The box takes at most kNejdelsiPodpis characters, however they come in.
  connect(memo, &QPlainTextEdit::textChanged, this, [memo] {
    const QString text = memo->toPlainText();
    if (text.size() <= kNejdelsiPodpis) return;
    QTextCursor c = memo->textCursor();
    // The old cursor position is clamped because positions past the limit no longer exist after
    // the cut. A cursor at limit + 10 ends at the limit.
    const int pos = std::min(c.position(), static_cast<int>(kNejdelsiPodpis));
    // setPlainText moves the cursor and clears the undo history, which is why the cursor is put
    // back afterwards.
    memo->setPlainText(text.left(kNejdelsiPodpis));
    c = memo->textCursor();
    c.setPosition(pos);
    memo->setTextCursor(c);
  });
}

TNStrankaPodpis::~TNStrankaPodpis() = default;

bool TNStrankaPodpis::Priprav() {
  const TNNastaveni& s = Nastaveni();
  m_ui->check26VkladatPodpis->setChecked(s.Cti(TNKlice::Podpis_Vkladat));
  QString text = Q(s.CtiUtf8(TNKlice::Podpis_Text));
  // Stored signatures use CRLF line ends, and the editor gets LF. Because the limit counts each LF
  // as one character, the stored text can be longer than kNejdelsiPodpis.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_ui->memo26TextPodpisu->setPlainText(text);
  return true;
}

void TNStrankaPodpis::Aktivuj() {
  m_ui->memo26TextPodpisu->setFocus();
}

// Saving always succeeds; only the nastaveni member is set.
TNUlozeni TNStrankaPodpis::Uloz() {
  TNNastaveni& s = Nastaveni();
  s.Zmen(TNKlice::Podpis_Vkladat, m_ui->check26VkladatPodpis->isChecked());
  // Lines end as in the message text the signature goes into.
  QString text = m_ui->memo26TextPodpisu->toPlainText();
  // The LF-to-CRLF step undoes the change made in Priprav, so an unchanged signature is stored as
  // it was read.
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  s.ZmenUtf8(TNKlice::Podpis_Text, text.toStdString());
  TNUlozeni u;
  u.nastaveni = true;
  return u;
}
