// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog/TfrmUnidlg.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <map>

#include "core/TNCommon.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "online/TNNastaveni.h"
#include "ui/TNQtText.h"
#include "ui/dialog/TNStranka.h"
#include "ui/main/TNUiCommon.h"
#include "ui/main/TfrmMain.h"
#include "ui_TfrmUnidlg.h"

namespace {

using kurk3ui::Q;
using kurk3ui::T;

// Pixel heights that AktivujDialog adds to a page's client height when the header panel and the
// button bar show; NastavTlacitka also fixes pBottom to kBarHeight.
constexpr int kHeaderHeight = 56;
constexpr int kBarHeight = 36;

// Every page in use, with its caption, header, client size and buttons.
const TfrmUnidlg::Radek kStranky[] = {
    {"AdresarKontaktu", "Adresář kontaktů", "Adresář kontaktů",
     "Zde můžete spravovat Vaše kontakty", 589, 385, "Nastavit vybraný kontakt jako příjemce SMS",
     289, nullptr, "Zavřít", 93, nullptr, false},
    {"NovyKontakt", "Přidat nový kontakt do adresáře", "Nový kontakt",
     "Vyplňte údaje pro vytvoření nového kontaktu", 453, 249, "Uložit", 69, nullptr, "Zavřít", 69,
     nullptr, false},
    {"Narozeniny", "Připomenutí narozenin", "Připomenutí narozenin",
     "Osoba z Vašeho adresáře má narozeniny, pošlete mu SMS!", 393, 217, nullptr, 93, nullptr,
     "Zavřít", 93, nullptr, false},
    {"Groups", "Skupiny kontaktů", "Skupiny kontaktů", "Zde nastavíte skupiny kontaktů", 465, 333,
     "Uložit", 93, nullptr, "Zavřít", 93, nullptr, false},
    {"Archiv", "Archív odeslaných SMS", "Archív odeslaných SMS",
     "Zde můžete spravovat Vaše odeslané SMS zprávy", 653, 461,
     "Použít vybranou SMS jako novou zprávu", 289, nullptr, "Zavřít", 93, nullptr, false},
    {"Proxy", "Proxy server", "Proxy server", "Pokud používáte proxy server, nastavte jej zde", 341,
     276, "Uložit", 93, nullptr, "Zavřít", 93, nullptr, false},
    {"SmsUcet", "Uživatelský účet", "Uživatelský účet", "Nastavte účet pro odesílání placených SMS",
     449, 321, "Uložit", 93, nullptr, "Zavřít", 93, nullptr, false},
    {"ZadatHesloSmsUctu", "Univerzání dialogové okno", "Univerzální dialogové okno",
     "Univerzální dialogové okno", 289, 93, "OK", 93, "Odešle placenou SMS", "Zrušit", 93,
     "Ukončí odesílání placené SMS zprávy", true},
    {"SMSmanager", "SMSmanager účet", "SMSmanager účet",
     "Nastavte účet pro odesílání z Vašeho účtu služby SMSmanager", 461, 361, "Uložit", 93, nullptr,
     "Zavřít", 93, nullptr, false},
    {"Login", "Přihlášení uživatele", "Přihlášení uživatele",
     "Přihlašte se do aplikace nebo si vytvořte nový účet", 425, 229, "Přihlásit", 93,
     "Provede přihlášení do aplikace", "Ukončit program", 140, nullptr, false},
    {"NovyUzivatel", "Nový lokální uživatelský účet", "Nový lokální uživatelský účet",
     "Zadejte údaje pro vytvoření nového účtu", 393, 277, "Vytvořit nový uživatelský účet", 200,
     "Vytvoří nový lokální účet pro používání aplikace", "Zavřít", 93, nullptr, false},
    {"NastaveniUzivatele", "Nastavení lokálního uživatelského účtu",
     "Nastavení lokálního uživatelského účtu",
     "Zde můžete změnit heslo, návodný text či celé jméno", 409, 177, "Provést zadanou změnu", 180,
     nullptr, "Zavřít", 93, nullptr, false},
    {"OProgramu", "O programu ", "", "", 417, 269, nullptr, 93, nullptr, "Zavřít", 93, nullptr,
     false},
    {"UvitaciDialog", "Seznamte se s Quenlor SMS Kurýrkem!", "Seznamte se s Quenlor SMS Kurýrkem!",
     "Přidejte se k nám a posílejte SMS svým přátelům snadněji!", 569, 445, nullptr, 93, nullptr,
     "Zavřít", 93, nullptr, false},
    {"Podpis", "Automatický podpis", "Automatický podpis",
     "Nastavte si automatické vkládání podpisu", 413, 201, "Uložit", 93, nullptr, "Zavřít", 93,
     nullptr, false},
    {"Captcha", "Opište kód z obrázku", "Opište kód z obrázku",
     "Pro odeslání SMS je nutné opsat kód z obrázku.", 333, 229, "Odeslat", 93, nullptr,
     "Zrušit odeslání", 140, nullptr, false},
    {"Fronta", "Fronta zpráv", "Fronta zpráv", "Zprávy, které čekají na pozdější odeslání", 589,
     333, nullptr, 93, nullptr, "Zavřít", 93, nullptr, false},
    {"OdeslatPozdeji", "Odeslat později", "Odeslat později", "Zvolte, kdy má být zpráva odeslána",
     329, 61, "Zařadit do fronty", 140, "Zařadí zprávu do fronty k odeslání ve zvolený čas",
     "Zrušit", 93, nullptr, false},
};

// A function-local static, so the map of makers exists on first use whatever order other files
// build their statics in; Registruj, JePostavena and the constructor all reach it only through
// here.
std::map<std::string, TfrmUnidlg::TNTvurceStranky>& Tvurci() {
  static std::map<std::string, TfrmUnidlg::TNTvurceStranky> tvurci;
  return tvurci;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TNStranka

TNStranka::TNStranka(TfrmUnidlg& dialog) : QWidget(nullptr), dialog_(dialog) {}
TNStranka::~TNStranka() = default;
// These accessors forward to the owning dialog, so a page sees the main window, context, value and
// item that were given to the dialog's constructor.
TfrmMain& TNStranka::Main() const {
  return dialog_.Main();
}
TNKontext& TNStranka::Kontext() const {
  return dialog_.Kontext();
}

// The context's settings pointer is dereferenced unchecked, so the context must hold settings
// before a page asks for them.
TNNastaveni& TNStranka::Nastaveni() const {
  return *Kontext().nastaveni;
}
int TNStranka::Item() const {
  return dialog_.Item();
}
int TNStranka::Value() const {
  return dialog_.Value();
}

// ---------------------------------------------------------------------------------------------
// Page table and factory

const TfrmUnidlg::Radek* TfrmUnidlg::Radka(const std::string& page) {
  // Linear search by page name. A name missing from kStranky gives nullptr, which AktivujDialog
  // treats as failure and NastavNadpis, NastavTlacitka and PovolUlozit treat as a row without its
  // options.
  for (const Radek& r : kStranky)
    if (page == r.page) return &r;
  return nullptr;
}

TfrmUnidlg::TNTvurceStranky TfrmUnidlg::Registruj(const std::string& page, TNTvurceStranky tvurce) {
  // The built-in makers go in first, so the previous maker returned below is the built-in one when
  // there is one, and a test can put it back.
  RegistrujVestavene();
  // operator[] inserts an empty function for an unknown name, so previous is empty when the page
  // had no maker.
  TNTvurceStranky previous = Tvurci()[page];
  Tvurci()[page] = std::move(tvurce);
  // Registering an empty maker unregisters the page: the entry is erased, so JePostavena reports
  // the page as not built again.
  if (!Tvurci()[page]) Tvurci().erase(page);
  return previous;
}

bool TfrmUnidlg::JePostavena(const std::string& page) {
  RegistrujVestavene();
  // A page is built only with both a table row and a maker; a maker registered for a name absent
  // from kStranky still gives false.
  return Radka(page) && Tvurci().count(page) > 0;
}

std::unique_ptr<TNDialogStranka> TfrmUnidlg::Vytvor(TfrmMain& main, int slot,
                                                    const std::string& page, int value, int item) {
  // nullptr tells the main window that no dialog exists for this page, and no window is created.
  if (!JePostavena(page)) return nullptr;
  return std::make_unique<TfrmUnidlg>(main, slot, page, value, item);
}

// ---------------------------------------------------------------------------------------------
// The frame

TfrmUnidlg::TfrmUnidlg(TfrmMain& main, int slot, const std::string& page, int value, int item)
    : QDialog(main.DialogWindow(slot - 1)),
      m_ui(std::make_unique<Ui::TfrmUnidlg>()),
      main_(main),
      slot_(slot),
      page_(page),
      value_(value),
      item_(item) {
  // The parent is the main window's dialog window of slot - 1, so a dialog opened in slot 3 sits
  // on the window of slot 2; setupUi must run first because every later step uses m_ui's widgets
  // and layout.
  m_ui->setupUi(this);
  setObjectName(Q(page));  // whoever waits for a page finds it by its name
  // The slot is kept as the "tag" property, so code holding only the QWidget can tell the dialog's
  // level.
  setProperty("tag", slot);
  // BuildMenus puts its bar into layout(), which exists only after setupUi.
  BuildMenus();
  connect(m_ui->btnUlozit, &QPushButton::clicked, this, [this] { btnUlozitClick(); });
  connect(m_ui->btnZavrit, &QPushButton::clicked, this, [this] { btnZavritClick(); });
  connect(m_ui->pBottom0, &TNPanel::Resized, this, [this] { pBottom0Resize(); });
  // The page is made after the frame and its menus exist, since the maker receives *this; a maker
  // returning nullptr leaves stranka_ null and AktivujDialog then returns false.
  if (const auto it = Tvurci().find(page); it != Tvurci().end()) stranka_ = it->second(*this);
  if (stranka_) {
    // The page widget carries the page name too, and is added to gUni, which AktivujDialog later
    // makes the current widget.
    stranka_->setObjectName(Q(page));
    m_ui->gUni->addWidget(stranka_);
  }
  // Runs after the page is added, so the page's own editors get the text popup; editors created
  // after this scan are not covered.
  NastavTextovePopupMenu();
  // Enter presses the push button that has the focus ("Zavřít" closes, "Ověřit" checks); Save
  // answers it only while no other push button has the focus.
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b != m_ui->btnUlozit) b->setAutoDefault(true);
  m_ui->btnUlozit->setDefault(true);
  TNUiCommon::GuardPaste();
  saved_ = false;
}

TfrmUnidlg::~TfrmUnidlg() = default;

TNKontext& TfrmUnidlg::Kontext() const {
  return main_.Kontext();
}

void TfrmUnidlg::BuildMenus() {
  // The bar is built here but hidden at the end; AktivujDialog shows it only for a page that
  // supplies its own menu.
  JvMainMenu1 = new QMenuBar(this);
  JvMainMenu1->setObjectName(QStringLiteral("JvMainMenu1"));
  JvMainMenu1->setNativeMenuBar(false);
  layout()->setMenuBar(JvMainMenu1);
  mnuSoubor = JvMainMenu1->addMenu(QStringLiteral("Soubor"));
  mnuSoubor->setObjectName(QStringLiteral("mnuSoubor"));
  QAction* a = mnuSoubor->addAction(QStringLiteral("Zavřít toto okno"), this, [this] { close(); });
  a->setObjectName(QStringLiteral("mnuKonec"));

  // The edit commands: hidden menu, but their shortcuts work in the whole dialog.
  mnuUpravy = new QMenu(QStringLiteral("Úpravy"), this);
  mnuUpravy->setObjectName(QStringLiteral("mnuUpravy"));
  popupText = new QMenu(this);
  popupText->setObjectName(QStringLiteral("popupText"));
  // One edit command: object name, shown text, shortcut and the TNUiCommon function applied to the
  // focused widget.
  struct Ed {
    const char* name;
    const char* text;
    QKeySequence key;
    void (*op)(QWidget*);
  };
  for (const Ed& e :
       {Ed{"mnuZpet", "Zpět", QKeySequence(Qt::CTRL | Qt::Key_Z), &TNUiCommon::EditUndo},
        Ed{"mnuKopirovat", "Kopírovat", QKeySequence(Qt::CTRL | Qt::Key_C), &TNUiCommon::EditCopy},
        Ed{"mnuVyjmout", "Vyjmout", QKeySequence(Qt::CTRL | Qt::Key_X), &TNUiCommon::EditCut},
        Ed{"mnuVlozit", "Vložit", QKeySequence(Qt::CTRL | Qt::Key_V), &TNUiCommon::EditPaste},
        Ed{"mnuOdstranit", "Odstranit", QKeySequence(Qt::CTRL | Qt::Key_Delete),
           &TNUiCommon::EditDelete},
        Ed{"mnuVybratVse", "Vybrat vše", QKeySequence(Qt::CTRL | Qt::Key_A),
           &TNUiCommon::EditSelectAll},
        Ed{"mnuKopirovatVse", "Kopírovat vše", QKeySequence(Qt::CTRL | Qt::Key_B),
           &TNUiCommon::EditCopyAll}}) {
    // op is copied out because e refers into a temporary initializer list that is gone after the
    // loop, while the lambdas live on.
    auto op = e.op;
    QAction* m =
        mnuUpravy->addAction(QString::fromUtf8(e.text), this, [this, op] { EditCommand(op); });
    m->setObjectName(QString::fromLatin1(e.name));
    m->setShortcut(e.key);
    // A window-wide shortcut on an action added to the dialog itself lets Ctrl+C and the others
    // work although mnuUpravy is never on a visible bar; the popup gets separate actions without
    // shortcuts, so no key is bound twice.
    m->setShortcutContext(Qt::WindowShortcut);
    addAction(m);
    popupText->addAction(QString::fromUtf8(e.text), this, [this, op] { EditCommand(op); });
  }

  mnuNapoveda = new QMenu(QStringLiteral("Nápověda"), this);
  mnuNapoveda->setObjectName(QStringLiteral("mnuNapoveda"));
  a = mnuNapoveda->addAction(QStringLiteral("Uživatelská příručka..."));
  a->setObjectName(QStringLiteral("mnuNapovedaPrirucka"));
  // The manual entry exists but is hidden.
  a->setVisible(false);
  a = mnuNapoveda->addAction(QStringLiteral("Domovská www stránka..."), this,
                             [this] { main_.OtevriWeb(TNKlice::Homepage); });
  a->setObjectName(QStringLiteral("mnuHomepage"));
  a = mnuNapoveda->addAction(QStringLiteral("Diskusní fórum..."), this,
                             [this] { main_.OtevriForum(); });
  a->setObjectName(QStringLiteral("mnuDiskusniForum"));
  mnuNapoveda->addSeparator();
  a = mnuNapoveda->addAction(QStringLiteral("O programu..."), this, [this] {
    // Choosing this item on the about page itself does nothing, so that page never opens on top of
    // itself.
    if (page_ != NazevStranky(TNStrankaDialogu::OProgramu)) UniDialog(TNStrankaDialogu::OProgramu);
  });
  a->setObjectName(QStringLiteral("mnuOProgramu"));
  JvMainMenu1->setVisible(false);
}

void TfrmUnidlg::NastavTextovePopupMenu() {
  // Line edits, plain and rich text editors and spin boxes among the children get the shared
  // popupText instead of their built-in context menu.
  const QList<QWidget*> all = findChildren<QWidget*>();
  for (QWidget* w : all) {
    const bool edit = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                      qobject_cast<QTextEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w);
    if (!edit) continue;
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& pos) {
      // A rich text keeps its focus where it was; the other editors take it first.
      if (!qobject_cast<QTextEdit*>(w) || qobject_cast<QTextEdit*>(w)->isReadOnly())
        w->setFocus(Qt::PopupFocusReason);
      // popup needs screen coordinates, so the widget-local position is mapped to global.
      popupText->popup(w->mapToGlobal(pos));
    });
  }
}

void TfrmUnidlg::EditCommand(void (*op)(QWidget*)) {
  // The command applies only to the focus widget inside the window the main window keeps for this
  // slot, or this dialog if it keeps none; with focus in another window a shortcut does nothing.
  QWidget* target = main_.DialogWindow(slot_);
  if (!target) target = this;
  QWidget* w = QApplication::focusWidget();
  if (w && w->window() == target) op(w);
}

bool TfrmUnidlg::AktivujDialog() {
  const Radek* r = Radka(page_);
  // Fails before anything is shown when the page has no table row or no page widget.
  if (!r || !stranka_) return false;
  m_ui->gUni->setCurrentWidget(stranka_);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // Copies let the page rewrite its texts without touching the shared table; the OProgramu row,
  // for example, has an empty title and subtitle, and that page overrides UpravNadpis.
  std::string caption = r->caption, title = r->title, subtitle = r->subtitle;
  stranka_->UpravNadpis(caption, title, subtitle);
  // caption_ must be set before NastavTlacitka, which builds the default Save and Close hints from
  // it.
  caption_ = caption;
  setWindowTitle(Q(caption));
  NastavNadpis(title, subtitle, true);
  // A page's own menu goes between Soubor and Nápověda, and only then is the bar made visible.
  if (QMenu* menu = stranka_->Menu()) {
    JvMainMenu1->clear();
    JvMainMenu1->addMenu(mnuSoubor);
    JvMainMenu1->addMenu(menu);
    JvMainMenu1->addMenu(mnuNapoveda);
    JvMainMenu1->setVisible(true);
  }
  // Priprav runs after the header and menus are set; on false the dialog stays unsized and the
  // caller gets false.
  if (!stranka_->Priprav()) return false;
  NastavTlacitka(true);
  // Height example for Podpis: the row's 201, plus 56 for a shown header and 36 for the bar, gives
  // 293, plus the menu bar's hint height only if the page has a menu; the width stays the row's
  // 413.
  int h = r->height;
  // Before the first show isVisible is false, so only the explicit-hide test tells whether the
  // header will show.
  if (m_ui->pNadpis->isVisible() || !m_ui->pNadpis->isHidden()) h += kHeaderHeight;
  if (!m_ui->pBottom->isHidden()) h += kBarHeight;
  if (!JvMainMenu1->isHidden()) h += JvMainMenu1->sizeHint().height();
  setFixedSize(r->width, h);
  // Centred over the main window.
  QWidget& owner = main_;
  const QRect g = owner.geometry();
  // Centred on the main window's geometry: with its centre at (500,400), a 417×325 dialog moves to
  // (292,238).
  move(g.center().x() - width() / 2, g.center().y() - height() / 2);
  return true;
}

void TfrmUnidlg::NastavNadpis(const std::string& title, const std::string& subtitle, bool show) {
  // The shadow labels get the same text as the labels above them.
  m_ui->labelNadpis->setText(Q(title));
  m_ui->labelNadpisStin->setText(Q(title));
  m_ui->labelSubNadpis->setText(Q(subtitle));
  m_ui->labelSubNadpisStin->setText(Q(subtitle));
  const Radek* r = Radka(page_);
  // The header shows only when show is true and either the row forces it (only ZadatHesloSmsUctu
  // does) or the ZobrazovatRozsirenyTitulek setting is on.
  const bool on = show && ((r && r->alwaysHeader) ||
                           Kontext().nastaveni->Cti(TNKlice::ZobrazovatRozsirenyTitulek));
  m_ui->pNadpis->setVisible(on);
  m_ui->pNadpis->setEnabled(on);
}

void TfrmUnidlg::NastavTlacitka(bool showBar) {
  const Radek* r = Radka(page_);
  // An unknown page leaves the buttons as they are.
  if (!r) return;
  m_ui->btnZavrit->setText(QString::fromUtf8(r->closeCaption));
  m_ui->btnZavrit->setFixedWidth(r->closeWidth);
  QString closeHint = r->closeHint ? QString::fromUtf8(r->closeHint)
                                   : Q("Zavře okno " + caption_ + " bez uložení změn");
  if (page_ == NazevStranky(TNStrankaDialogu::OProgramu))
    closeHint = Q("Zavře okno " + caption_);  // nothing to lose there
  m_ui->btnZavrit->setToolTip(closeHint);
  m_ui->btnZavrit->setVisible(true);
  m_ui->btnZavrit->setEnabled(true);
  // Rows with a null saveCaption (Narozeniny, OProgramu, Fronta among them) hide and disable Save;
  // the row's saveWidth is applied either way.
  const bool save = r->saveCaption != nullptr;
  m_ui->btnUlozit->setText(save ? QString::fromUtf8(r->saveCaption) : QStringLiteral("Uložit"));
  m_ui->btnUlozit->setFixedWidth(r->saveWidth);
  m_ui->btnUlozit->setToolTip(r->saveHint ? QString::fromUtf8(r->saveHint)
                                          : Q("Uloží provedené změny a zavře okno " + caption_));
  m_ui->btnUlozit->setVisible(save);
  m_ui->btnUlozit->setEnabled(save);
  m_ui->labelNapoveda->setText(QString());
  m_ui->labelNapoveda->setToolTip(QStringLiteral("Zobrazí nápovědu k tomuto tématu [F1]"));
  m_ui->pBottom->setFixedHeight(kBarHeight);
  m_ui->pBottom->setVisible(showBar);
  m_ui->pBottom->setEnabled(showBar);
  // Lays out the buttons again for the widths just set.
  pBottom0Resize();
}

void TfrmUnidlg::PovolUlozit(bool enabled) {
  const Radek* r = Radka(page_);
  // Only pages whose row has a Save button can enable it, so a page without one cannot make the
  // hidden button usable.
  if (r && r->saveCaption) m_ui->btnUlozit->setEnabled(enabled);
}

// Fills the bar with bgButtons and right-aligns two 26-high buttons, vertically centred: a 400×36
// bar with 93-wide buttons puts Close at x=302 and Save at x=206, both at y=5.
void TfrmUnidlg::pBottom0Resize() {
  QWidget* bar = m_ui->pBottom0;
  m_ui->bgButtons->setGeometry(0, 0, bar->width(), bar->height());
  QPushButton* close = m_ui->btnZavrit;
  QPushButton* save = m_ui->btnUlozit;
  const int bh = 26;
  const int y = (bar->height() - bh) / 2;
  close->setGeometry(bar->width() - 5 - close->width(), y, close->width(), bh);
  save->setGeometry(close->x() - 3 - save->width(), y, save->width(), bh);
}

void TfrmUnidlg::Spust() {
  // exec blocks until the dialog closes; the result comes from saved_ through Odpoved, not from
  // exec's return value.
  exec();
}

TNDialogAnswer TfrmUnidlg::Odpoved() const {
  TNDialogAnswer a;
  // opened is always true; text is taken only from a saved page, so a cancelled dialog answers
  // with empty text.
  a.opened = true;
  a.confirmed = saved_;
  if (saved_ && stranka_) a.text = stranka_->Text();
  return a;
}

void TfrmUnidlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FormActivate runs on the first show only; later returns to the dialog go through changeEvent.
  if (!activated_) {
    activated_ = true;
    FormActivate();
  }
}

void TfrmUnidlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Activation changes before the first show are ignored.
  if (event->type() != QEvent::ActivationChange || !activated_) return;
  // Back from a nested dialog: the page loads again what that dialog may have changed.
  if (isActiveWindow() && property("deactivated").toBool()) {
    // The flag is cleared, so one return from a nested dialog reloads the page once.
    setProperty("deactivated", false);
    FormActivate();
  } else if (!isActiveWindow()) {
    // Only a nested dialog counts; a message box leaves the page as it is.
    auto* nested = qobject_cast<TfrmUnidlg*>(QApplication::activeModalWidget());
    if (nested && nested != this) setProperty("deactivated", true);
  }
}

void TfrmUnidlg::FormActivate() {
  if (stranka_) stranka_->Aktivuj();
  // The page may have changed button widths, so the bar is laid out again.
  pBottom0Resize();
}

void TfrmUnidlg::btnUlozitClick() {
  main_.ZrusPozadavekFocusu();
  // Without a page the default TNUlozeni is used.
  TNUlozeni u = stranka_ ? stranka_->Uloz() : TNUlozeni{};
  // A refused save writes nothing and leaves the dialog open.
  if (!u.prijato) return;
  TNKontext& k = Kontext();
  // The main window's settings values are stored before settings and profiles are saved; contacts
  // are saved separately, only when the page asks.
  if (u.nastaveni) {
    main_.UlozHodnotyNastaveni();
    k.UlozNastaveniAProfily();
  }
  if (u.kontakty) k.UlozKontakty();
  // saved_ is set before accept, so Odpoved reports confirmed and ZavriBezUlozeni skips its steps.
  saved_ = true;
  accept();
}

void TfrmUnidlg::btnZavritClick() {
  // close goes through closeEvent, so this button and the title bar's close button share
  // ZavriBezUlozeni.
  close();
}

void TfrmUnidlg::ZavriBezUlozeni() {
  // Both reject and closeEvent call this; closing_ makes the page get Zavreno only once when both
  // fire.
  if (saved_ || closing_) return;
  closing_ = true;
  if (stranka_) stranka_->Zavreno();
  // Nobody logged in: the program cannot go on without a profile.
  if (page_ == NazevStranky(TNStrankaDialogu::Login))
    QMetaObject::invokeMethod(&main_, "close", Qt::QueuedConnection);
}

void TfrmUnidlg::reject() {
  ZavriBezUlozeni();
  QDialog::reject();
}

void TfrmUnidlg::closeEvent(QCloseEvent* event) {
  ZavriBezUlozeni();
  QDialog::closeEvent(event);
}

int TfrmUnidlg::UniDialog(const std::string& page, int value, int item) {
  // The main window picks the slot and opens the nested dialog; it returns the slot used, or -1.
  return main_.UniDialog(page, value, item);
}
