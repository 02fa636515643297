// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TfrmMain.h"
#include "ui/main/TfrmMainFronta.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QSystemTrayIcon>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <iterator>
#include <utility>
#include <vector>

#include "core/TNCommon.h"
#include "core/TNText.h"
#include "online/TNDomovskyServer.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "online/TNNastaveni.h"
#include "platform/TNFontconfig.h"
#include "platform/TNRegistry.h"
#include "sending/TNCaptcha.h"
#include "sending/TNComposer.h"
#include "sending/TNPismena.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"
#include "ui/TNQtText.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/main/TNGradient.h"
#include "ui/main/TNMessageBox.h"
#include "ui/main/TNObrazky.h"
#include "ui/main/TNPanel.h"
#include "ui/main/TNPreklady.h"
#include "ui/main/TNStatusBar.h"
#include "ui/main/TNUiCommon.h"
#include "ui/main/TNView.h"
#include "ui/main/TZvuk.h"
#include "ui_TfrmMain.h"

namespace {

using kurk3ui::Q;
using kurk3ui::T;

TNDialogTovarna& Tovarna() {
  static TNDialogTovarna tovarna;
  return tovarna;
}

std::string U(const QString& s) {
  return s.toStdString();
}

// Titles of the pages that have one.
QString PageTitle(const std::string& page) {
  if (page == "Message") return QStringLiteral("Psát zprávu");
  if (page == "PrubehOdesilani") return QStringLiteral("Odesílám zprávu");
  if (page == "ZpravaOdeslana") return QStringLiteral("Zpráva odeslána");
  if (page == "Database") return QStringLiteral("Testing");
  if (page == "Login") return QStringLiteral("Přihlášení uživatele");
  return QString();
}

using D = TNObrazky::Druh;
// The action image list: indexes 1 (activity), 7 (credit), 8 (support), 9 (SMSmanager).
constexpr D kObrazkyAkci[] = {D::Pocitac, D::Obnovit, D::Zprava, D::Slozka, D::Sit, D::Ulozit,
                              D::Slozka,  D::Kredit,  D::Pomoc,  D::Sit,    D::Info};
// The buttons' pictures, in the order of BuildUi's buttons.
constexpr D kObrazkyTlacitek[] = {D::Zprava,  D::Guma, D::Odeslat, D::Doporucit, D::Slozka,
                                  D::Adresar, D::Domu, D::Seznam,  D::Slozka,    D::Adresar};
constexpr int kVelikostiIkony[] = {16, 22, 32, 48};

}  // namespace

void TfrmMain::PredkresliObrazky() {
  std::vector<std::pair<D, int>> obrazky;
  for (D d : kObrazkyAkci) obrazky.emplace_back(d, 16);
  for (D d : kObrazkyTlacitek) obrazky.emplace_back(d, 16);
  for (int size : kVelikostiIkony) obrazky.emplace_back(D::Program, size);
  // First Qt's font database, filled once fontconfig is ready: the layout's first text then
  // finds it built (Qt's font database serves every thread, and fills itself once).
  TNObrazky::Predkresli(std::move(obrazky), [] {
    TNFontconfig::Pockej();
    QFontDatabase::families();
  });
}

void TfrmMain::SetDialogTovarna(TNDialogTovarna tovarna) {
  Tovarna() = std::move(tovarna);
}

TfrmMain::TfrmMain(TNKontext& kontext, int argc, char** argv, TNRegistry* registry, QWidget* parent)
    : QMainWindow(parent),
      m_ui(std::make_unique<Ui::TfrmMain>()),
      kontext_(kontext),
      registry_(registry) {
  TNUiCommon::GuardPaste();
  BuildUi();
  BuildMenus();
  Startup(argc, argv);
}

TfrmMain::~TfrmMain() {
  StopSequence();
  if (kontext_.composer && odber_ >= 0) kontext_.composer->Unsubscribe(odber_);
  if (kontext_.global && kontext_.global->Port() == this) {
    kontext_.global->Hlavni().NastavBudik(nullptr);
    TNMessageBox::SetDispatcher(nullptr);
    kontext_.global->SetPort(nullptr);
  }
  if (zvuk_) zvuk_->Stop();
  // Requests whose answer the window did not live to see.
  for (; kurzoryPozadi_ > 0; --kurzoryPozadi_) QApplication::restoreOverrideCursor();
  delete view_;
  view_ = nullptr;
}

void TfrmMain::SetSoundPlayer(std::function<void(int, const std::string&)> player) {
  soundPlayer_ = std::move(player);
}

// ---------------------------------------------------------------------------------------------
// Building the window

void TfrmMain::BuildImages() {
  for (D druh : kObrazkyAkci) images_.push_back(TNObrazky::Obrazek(druh));
}

void TfrmMain::BuildUi() {
  m_ui->setupUi(this);
  for (int i = 0; i < m_ui->gDesk->count(); ++i)
    pages_[U(m_ui->gDesk->widget(i)->objectName())] = m_ui->gDesk->widget(i);

  // After the layout: pictures begun by PredkresliObrazky have had that long to be drawn.
  BuildImages();
  QToolButton* const buttons[] = {
      m_ui->btnNovaZprava, m_ui->btnVymazatText,      m_ui->btnOdeslat, m_ui->btnFastDoporucit,
      m_ui->btnArchiv,     m_ui->btnAdresarKontaktu2, m_ui->btnHome,    m_ui->btnMessage,
      m_ui->btnMail,       m_ui->btnContacts};
  static_assert(std::size(buttons) == std::size(kObrazkyTlacitek));
  for (size_t i = 0; i < std::size(buttons); ++i)
    buttons[i]->setIcon(TNObrazky::Ikona(kObrazkyTlacitek[i]));
  // Six captions side by side at the default width: little padding, and never cut.
  m_ui->pFast->setStyleSheet(QStringLiteral("QToolButton { padding: 2px 1px; }"));
  for (QToolButton* b : {m_ui->btnNovaZprava, m_ui->btnVymazatText, m_ui->btnOdeslat,
                         m_ui->btnFastDoporucit, m_ui->btnArchiv, m_ui->btnAdresarKontaktu2})
    b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  resize(750, 570);
  setMinimumSize(600, 440);

  BuildComposer();
  BuildProgressPages();

  view_ = new TNView(m_ui->client, m_ui->pFast, m_ui->pDesk, &images_);
  connect(view_, &TNView::PanelClicked, this, &TfrmMain::StatusClick);

  trayIcon = new QSystemTrayIcon(this);
  trayIcon->setObjectName(QStringLiteral("trayIcon"));
  QIcon programIcon;
  for (int size : kVelikostiIkony) programIcon.addPixmap(TNObrazky::Obrazek(D::Program, size));
  trayIcon->setIcon(programIcon);
  setWindowIcon(programIcon);
  trayIcon->setToolTip(QStringLiteral("Quenlor SMS Kurýrek 3"));
  connect(trayIcon, &QSystemTrayIcon::activated, this, [this] { ZobrazSe(); });
  if (QSystemTrayIcon::isSystemTrayAvailable()) trayIcon->show();

  auto makeTimer = [this](const char* name, int interval, bool singleShot) {
    auto* t = new QTimer(this);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    t->setSingleShot(singleShot);
    return t;
  };
  timerStart = makeTimer("timerStart", 5, true);
  timerAnimace = makeTimer("timerAnimace", 30, false);
  timerLogin = makeTimer("timerLogin", 15000, true);
  timerHodiny = makeTimer("timerHodiny", 1000, false);
  timerOdeslano = makeTimer("timerOdeslano", 1000, false);
  timerReklama = makeTimer("timerReklama", 7000, false);
  connect(timerStart, &QTimer::timeout, this, &TfrmMain::TimerStartTick);
  connect(timerAnimace, &QTimer::timeout, this, &TfrmMain::TimerAnimaceTick);
  connect(timerLogin, &QTimer::timeout, this, [this] {
    timerLogin->stop();
    kontext_.global->TimerLogin();
  });
  connect(timerHodiny, &QTimer::timeout, this, [this] { kontext_.global->TimerHodiny(); });
  connect(timerOdeslano, &QTimer::timeout, this, [this] { KrokOdpoctu(odpocet_.Tik()); });

  connect(m_ui->btnInfoZavrit, &QToolButton::clicked, this, [this] {
    SkryjInformaci();
    VymazAktivniInformaci();
  });
  connect(m_ui->btnMessage, &QToolButton::clicked, this, [this] {
    m_ui->btnMessage->setChecked(true);
    ShowPage("Message");
  });
  connect(m_ui->btnHome, &QToolButton::clicked, this, [this] { ShowPage("Home"); });
  connect(m_ui->btnMail, &QToolButton::clicked, this,
          [this] { UniDialog(TNStrankaDialogu::Archiv); });
  connect(m_ui->btnContacts, &QToolButton::clicked, this, [this] { mnuAdresarKontaktuClick(); });
  connect(m_ui->btnNovaZprava, &QToolButton::clicked, this,
          [this] { m_ui->mnuNovaSMS->trigger(); });
  connect(m_ui->btnVymazatText, &QToolButton::clicked, this,
          [this] { m_ui->mnuVymazatText->trigger(); });
  connect(m_ui->btnOdeslat, &QToolButton::clicked, this,
          [this] { kontext_.global->OdeslatZpravu(); });
  connect(m_ui->btnFastDoporucit, &QToolButton::clicked, this,
          [this] { m_ui->mnuDoporucit->trigger(); });
  // A modal page opened from a toolbar button keeps the pointer's leave from it: the button
  // stayed drawn raised, as if pressed, after its page closed.
  auto vKlidu = [](QToolButton* b) {
    if (b->rect().contains(b->mapFromGlobal(QCursor::pos()))) return;
    b->setAttribute(Qt::WA_UnderMouse, false);
    b->update();
  };
  connect(m_ui->btnArchiv, &QToolButton::clicked, this, [this, vKlidu] {
    UniDialog(TNStrankaDialogu::Archiv);
    vKlidu(m_ui->btnArchiv);
  });
  connect(m_ui->btnAdresarKontaktu2, &QToolButton::clicked, this, [this, vKlidu] {
    mnuAdresarKontaktuClick();
    vKlidu(m_ui->btnAdresarKontaktu2);
  });
}

void TfrmMain::BuildComposer() {
  // The sidebar.
  m_ui->pMenuNadpis->SetColours(TNGradient::FromBgr(TNStatusBar::kStart),
                                TNGradient::FromBgr(TNStatusBar::kEnd));
  BuildKontakty();
  m_ui->splitSidebar->setStretchFactor(1, 1);
  connect(m_ui->splitSidebar, &QSplitter::splitterMoved, this, [this] {
    // The sidebar never gets narrower than 30 px; its width is kept in the settings.
    int w = qMax(30, m_ui->pSidebar->width());
    Nastaveni().Zmen(TNKlice::SirkaSidebaru, w);
  });

  // The title and its shadow, larger than the window's font.
  QFont tf = m_ui->labelMessageTitle->font();
  tf.setPointSize(tf.pointSize() + 4);
  tf.setBold(true);
  m_ui->labelMessageTitle->setFont(tf);
  m_ui->labelMessageTitleS->setFont(tf);
  nadpisFont_ = tf;
  nadpis_ = m_ui->labelMessageTitle->text();
  connect(m_ui->pMessageTitle, &TNPanel::Resized, this, &TfrmMain::RozvrhniNadpis);

  // Room for a number as people copy it ("+420 601 234 567"; the nine digits go on), or for
  // up to a hundred numbers and contacts' names.
  m_ui->combo0Prijemce->lineEdit()->setMaxLength(4000);
  m_ui->label0RecipientName->installEventFilter(this);
  m_ui->label0CisloOdesilatele->installEventFilter(this);
  connect(m_ui->p0Prijemce, &TNPanel::Resized, this, &TfrmMain::RozvrhniPrijemce);
  connect(m_ui->p0Moznosti, &TNPanel::Resized, this, &TfrmMain::RozvrhniMoznosti);
  connect(m_ui->btn0OdeslanoZavrit, &QToolButton::clicked, this,
          [this] { Sklad().Apply(TNComposerCmd::HideSentStrip{}); });

  // What the user does goes to the composer model as a command; the window draws the state the
  // model publishes (Vykresli). Every change the window did not make itself counts, typed or
  // set by another part of the window.
  connect(m_ui->combo0Prijemce->lineEdit(), &QLineEdit::textChanged, this, [this] {
    if (!updating_) Sklad().Apply(TNComposerCmd::SetRecipient{Prijemce()});
  });
  connect(m_ui->combo0Prijemce, &QComboBox::activated, this, [this] {
    if (!updating_) Sklad().Apply(TNComposerCmd::SetRecipient{Prijemce()});
  });
  connect(m_ui->combo0Brana, &QComboBox::currentIndexChanged, this, [this] {
    if (updating_) return;
    Sklad().Apply(TNComposerCmd::SetGateway{Brana()});
    kontext_.global->ZobrazKredit();
  });
  connect(m_ui->memo00Text, &QPlainTextEdit::textChanged, this, [this] {
    const bool cut = LimitText();
    if (!updating_) Sklad().Apply(TNComposerCmd::SetText{Text()});
    if (cut)
      SetStatusText(U(QStringLiteral("Text byl zkrácen na %1 znaků, víc tato brána nedovoluje.")
                          .arg(textMax_)));
  });
  connect(m_ui->combo0CisloOdesilatele, &QComboBox::activated, this, [this] {
    if (!updating_)
      Sklad().Apply(TNComposerCmd::ChooseSender{m_ui->combo0CisloOdesilatele->currentIndex()});
  });
  connect(m_ui->btn0Odeslat, &QPushButton::clicked, this,
          [this] { kontext_.global->OdeslatZpravu(); });
  connect(m_ui->btn0OdeslatPozdeji, &QPushButton::clicked, this, [this] { OdeslatPozdeji(); });
  connect(m_ui->btn0AboutGate, &QPushButton::clicked, this, [this] { InfoOBrane(); });
  auto afterSend = [this](QCheckBox* box, const TNKlicBool& klic, QAction* item) {
    connect(box, &QCheckBox::toggled, this, [this, k = &klic, item](bool on) {
      if (updating_) return;
      Nastaveni().Zmen(*k, on);
      TellFlags();
      item->setChecked(on);
    });
  };
  afterSend(m_ui->check0Archivovat, TNKlice::Archivovat, m_ui->mnuPoOdeslaniArchivovat);
  afterSend(m_ui->check0VymazatText, TNKlice::VymazatText, m_ui->mnuPoOdeslaniVymazatText);
  afterSend(m_ui->check0VymazatCislo, TNKlice::VymazatCislo, m_ui->mnuPoOdeslaniVymazatCislo);
}

void TfrmMain::BuildProgressPages() {
  connect(m_ui->btn1ZrusitOdesilaniSMS, &QPushButton::clicked, this,
          [this] { kontext_.global->ZrusitOdesilani(); });
  connect(m_ui->btn1Zpet, &QPushButton::clicked, this, [this] { kontext_.global->Zpet(); });

  neodeslano_ = m_ui->label1Neodeslano->text();
  odeslano_ = m_ui->label2Odeslano->text();
  connect(m_ui->btn2OK, &QPushButton::clicked, this, [this] { KrokOdpoctu(odpocet_.Ok()); });
}

void TfrmMain::BuildMenus() {
  // The menu bar, its entries, their shortcuts and check marks come from the .ui, where every
  // entry is also an action of the window itself (its shortcut works while the bar is hidden).
  // Here they get their handlers and the keys a .ui cannot hold.
  for (QAction* a : findChildren<QAction*>(Qt::FindDirectChildrenOnly))
    if (!a->objectName().isEmpty()) menu[U(a->objectName())] = a;
  auto on = [this](QAction* a, auto handler) { connect(a, &QAction::triggered, this, handler); };
  using K = QKeySequence;

  on(m_ui->mnuNovaSMS, [this] {
    if (ActivePage() != "Message") return;
    Sklad().Apply(TNComposerCmd::NewMessage{});
    kontext_.global->ZobrazKredit();
  });
  on(m_ui->mnuPortable, [this] { mnuPortableClick(); });
  on(m_ui->mnuKonec, [this] { close(); });

  const std::pair<QAction*, void (*)(QWidget*)> edits[] = {
      {m_ui->mnuZpet, &TNUiCommon::EditUndo},
      {m_ui->mnuKopirovat, &TNUiCommon::EditCopy},
      {m_ui->mnuVyjmout, &TNUiCommon::EditCut},
      {m_ui->mnuVlozit, &TNUiCommon::EditPaste},
      {m_ui->mnuOdstranit, &TNUiCommon::EditDelete},
      {m_ui->mnuVybratVse, &TNUiCommon::EditSelectAll},
      {m_ui->mnuKopirovatVse, &TNUiCommon::EditCopyAll}};
  for (const auto& [a, op] : edits) on(a, [this, op = op] { EditCommand(op); });

  const std::pair<QAction*, int> fast[] = {
      {m_ui->mnuFastSkryt, 0}, {m_ui->mnuFastNahore, 1}, {m_ui->mnuFastDole, 3}};
  for (const auto& [a, v] : fast)
    on(a, [this, v = v] {
      Nastaveni().Zmen(TNKlice::PoziceFastu, v);
      NastavFast(v);
    });
  const std::pair<QAction*, int> side[] = {
      {m_ui->mnuSidebarSkryt, 0}, {m_ui->mnuSidebarVlevo, 4}, {m_ui->mnuSidebarVpravo, 2}};
  for (const auto& [a, v] : side)
    on(a, [this, v = v] {
      Nastaveni().Zmen(TNKlice::PoziceSidebaru, v);
      NastavSidebar(v);
    });
  on(m_ui->mnuMoznostiKontaktu,
     [this] { ZobrazMoznostiKontaktu(!Nastaveni().Cti(TNKlice::ZobrazitMoznostiKontaktu)); });
  on(m_ui->mnuStavovyRadek, [this] {
    const bool shown = !view_->Shown();
    Nastaveni().Zmen(TNKlice::ShowStatusBar, shown);
    m_ui->mnuStavovyRadek->setChecked(shown);
    view_->SetShown(shown);
  });
  on(m_ui->mnuZobrazitLogy, [this] { UniDialog(TNStrankaDialogu::Log); });

  for (QAction* a : {m_ui->mnuSend, m_ui->mnuSend2, m_ui->mnuSend3})
    on(a, [this] { kontext_.global->OdeslatZpravu(); });
  // Ctrl+Enter from either Enter key.
  m_ui->mnuSend2->setShortcuts(
      {K(Qt::CTRL | Qt::Key_Return), K(Qt::CTRL | Qt::Key_Enter),
       K(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter))});
  for (QAction* a : {m_ui->mnuUzivatelskyUcet, m_ui->mnuUzivatelskyUcet2})
    on(a, [this] { kontext_.global->UzivatelskyUcet(); });
  for (QAction* a : {m_ui->mnuSMSmanagerUcet, m_ui->mnuSMSmanagerUcet2})
    on(a, [this] { kontext_.global->SMSmanagerUcet(); });
  on(m_ui->mnuKredit, [this] { kontext_.global->Kredit(); });
  on(m_ui->mnuVymazatText, [this] {
    if (ActivePage() == "Message") Sklad().Apply(TNComposerCmd::NewText{});
  });
  on(m_ui->mnuArchiv, [this] { UniDialog(TNStrankaDialogu::Archiv); });
  on(m_ui->mnuOdeslatPozdeji, [this] { OdeslatPozdeji(); });
  on(m_ui->mnuFronta, [this] { UniDialog(TNStrankaDialogu::Fronta); });
  // keyOff: what the same keypad key reports with Num Lock off (End, Down, Page Down).
  struct After {
    QAction* action;
    Qt::Key keyOff;
    QCheckBox* box;
    const TNKlicBool* setting;
  };
  for (const After& a : {After{m_ui->mnuPoOdeslaniArchivovat, Qt::Key_End, m_ui->check0Archivovat,
                               &TNKlice::Archivovat},
                         After{m_ui->mnuPoOdeslaniVymazatText, Qt::Key_Down,
                               m_ui->check0VymazatText, &TNKlice::VymazatText},
                         After{m_ui->mnuPoOdeslaniVymazatCislo, Qt::Key_PageDown,
                               m_ui->check0VymazatCislo, &TNKlice::VymazatCislo}}) {
    on(a.action, [this, a] {
      const bool checked = Nastaveni().Prepni(*a.setting);
      a.action->setChecked(checked);
      updating_ = true;
      a.box->setChecked(checked);
      updating_ = false;
      TellFlags();
    });
    const auto keypad = Qt::ControlModifier | Qt::KeypadModifier;
    a.action->setShortcuts({a.action->shortcut(), K(QKeyCombination(keypad, a.keyOff))});
  }

  on(m_ui->mnuAdresarKontaktu, [this] { mnuAdresarKontaktuClick(); });
  on(m_ui->mnuPridatKontakt, [this] { mnuPridatKontaktClick(); });
  on(m_ui->mnuUpravitKontakt, [this] { mnuUpravitKontaktClick(); });
  on(m_ui->mnuVymazatKontakt, [this] { mnuVymazatKontaktClick(); });
  on(m_ui->mnuUpravitAktualnihoPrijemce, [this] { label0RecipientNameClick(); });
  on(m_ui->mnuSkupiny, [this] {
    UniDialog(TNStrankaDialogu::Groups);
    NactiSeznamKontaktu();
  });
  // The group chosen above the contacts becomes the recipients; also in the list's menu.
  on(m_ui->mnuPoslatSkupine, [this] { mnuPoslatSkupineClick(); });
  m_ui->mnuPoslatSkupine->setEnabled(m_ui->combo0Groups->currentIndex() > 0);
  const QList<QAction*> polozky = popupRKontakty->actions();
  popupRKontakty->insertAction(polozky.size() > 1 ? polozky[1] : nullptr, m_ui->mnuPoslatSkupine);

  on(m_ui->mnuLogin, [this] {
    if (!UlozVse()) return;
    ShowPage("Login");
    UniDialog(TNStrankaDialogu::Login);
    // The summary line, not the start's "Připraven", once somebody is logged in.
    SetStatusText(Sklad().Stav().stavovyRadek);
  });
  on(m_ui->mnuProxy, [this] { UniDialog(TNStrankaDialogu::Proxy); });
  on(m_ui->mnuPodpis, [this] { UniDialog(TNStrankaDialogu::Podpis); });
  on(m_ui->mnuPovolitZvuk, [this] { NastavZvuk(Nastaveni().Prepni(TNKlice::PovolitZvuk)); });
  on(m_ui->mnuAutoOperator, [this] {
    PrepniNastaveni(m_ui->mnuAutoOperator, TNKlice::AutomatickeNastaveniOperatoraPodlePredvolby);
  });
  on(m_ui->mnuAutoRestart,
     [this] { PrepniNastaveni(m_ui->mnuAutoRestart, TNKlice::PovolitAutomatickyRestart3); });
  on(m_ui->mnuAutoAktualizace, [this] {
    PrepniNastaveni(m_ui->mnuAutoAktualizace, TNKlice::PovolitAutomatickouAktualizaci);
    TNMessageBox::Box(
        "Změna v nastavení Automatické aktualizace se projeví až po restartu aplikace.\n"
        "Proto nyní doporučujeme program vypnout a znovu spustit.",
        "Automatická aktualizace", TNMsgIcon::Warning);
  });
  on(m_ui->mnuPriVypadku, [this] {
    PrepniNastaveni(m_ui->mnuPriVypadku, TNKlice::PriVypadkuOdeslatPlacenouSMS);
    Sklad().Apply(TNComposerCmd::SettingsChanged{});
  });
  on(m_ui->mnuZavritReklamniPruh, [this] {
    PrepniReklamu(m_ui->mnuZavritReklamniPruh, &TNDomovskyServer::PrepniZavritPruh, false);
  });
  on(m_ui->mnuZakazatDialogReklamu, [this] {
    PrepniReklamu(m_ui->mnuZakazatDialogReklamu, &TNDomovskyServer::PrepniDialogovouReklamu, false);
  });
  on(m_ui->mnuZakazatInfoReklamu, [this] {
    PrepniReklamu(m_ui->mnuZakazatInfoReklamu, &TNDomovskyServer::PrepniReklamuVInformacich, true);
  });

  on(m_ui->mnuUvitaciDialog, [this] { UniDialog(TNStrankaDialogu::UvitaciDialog); });
  on(m_ui->mnuHomepage, [this] { OtevriWeb(TNKlice::Homepage); });
  on(m_ui->mnuPodpora, [this] { OtevriWeb(TNKlice::WebSupport); });
  on(m_ui->mnuDoporucit, [this] { Doporucit(); });
  on(m_ui->mnuOProgramu, [this] { UniDialog(TNStrankaDialogu::OProgramu); });

  // The text menu of the edit boxes: a free-standing popup, which a main window's .ui cannot hold.
  popupText = new QMenu(this);
  popupText->setObjectName(QStringLiteral("popupText"));
  struct Ed {
    const char* text;
    void (*op)(QWidget*);
  };
  for (Ed e :
       {Ed{"Zpět", &TNUiCommon::EditUndo}, Ed{"Kopírovat", &TNUiCommon::EditCopy},
        Ed{"Vyjmout", &TNUiCommon::EditCut}, Ed{"Vložit", &TNUiCommon::EditPaste},
        Ed{"Odstranit", &TNUiCommon::EditDelete}, Ed{"Vybrat vše", &TNUiCommon::EditSelectAll},
        Ed{"Kopírovat vše", &TNUiCommon::EditCopyAll}}) {
    auto op = e.op;
    popupText->addAction(QString::fromUtf8(e.text), this, [this, op] { EditCommand(op); });
  }
}

void TfrmMain::NastavTextovePopupMenu() {
  const QList<QWidget*> all = findChildren<QWidget*>();
  for (QWidget* w : all) {
    if (w->focusPolicy() != Qt::NoFocus) w->installEventFilter(this);
    const bool edit = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                      qobject_cast<QAbstractSpinBox*>(w);
    if (!edit || qobject_cast<QComboBox*>(w->parentWidget()) == m_ui->combo0Brana) continue;
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& pos) {
      w->setFocus(Qt::PopupFocusReason);
      popupText->popup(w->mapToGlobal(pos));
    });
  }
}

// ---------------------------------------------------------------------------------------------
// Start-up and stop

void TfrmMain::Startup(int argc, char** argv) {
  TNGlobal& g = *kontext_.global;
  // 1. the window's own state
  dialogDepth_ = 0;
  focusRequest_ = 0;
  g.SetPort(this);
  // What other threads hand to the main thread runs from the event loop, as soon as it is free
  // (a modal box's own loop included).
  TNMessageBox::SetDispatcher(&g.Hlavni());
  g.Hlavni().NastavBudik([this, &g] {
    QMetaObject::invokeMethod(
        this, [&g] { g.Hlavni().Vyrid(); }, Qt::QueuedConnection);
  });
  odber_ = Sklad().Subscribe([this](const TNComposerState& stav) { Vykresli(stav); });
  BuildStrips();
  TNMessageBox::SetParentWindow(this);
  // 2. where a second start finds us
  if (registry_) {
    registry_->WriteIntsSoon({{"AppHWND", static_cast<int32_t>(QCoreApplication::applicationPid())},
                              {"MainHWND", Handle()}});
  }
  // 3, 5-9, 11, 12, 14-19: deployment values, folders, identity, portable mode, profiles,
  // "restart", version, settings, referrer, archive and contacts.
  kontext_.Spust(argc, argv);
  // 12. the letter and code-picture tables of the free gateways
  NactiPismena();
  NactiKryptogramy();
  // 10. the text menu and the shortcuts made at run time (done while building the menus)
  NastavTextovePopupMenu();
  ZobrazVerzi();
  // 13. the one tab, the message button pressed, the information strip closed
  zalozky_.onShowPage = [this](const std::string& page) {
    if (pages_.count(page)) ShowPage(page);
  };
  zalozky_.onShowStatus = [this](const std::string& text) {
    if (view_->Created()) view_->PanelAt(TNView::StatusText)->Text(Q(text), std::nullopt);
  };
  zalozky_.Aktivuj(zalozky_.Pridej("Psát SMS", "PsatSMS", "fPsatSMS"));
  m_ui->btnMessage->setChecked(true);
  m_ui->pInfo->setFixedHeight(0);
  // 16. the portable check mark
  m_ui->mnuPortable->setChecked(Nastaveni().Portable());
  // 20.
  DokonciInicializaciProgramu();
  // A profile that logs in first sees its queue after the login.
  if (!Nastaveni().VyzadujePrihlaseni()) SpustFrontu();
  // 21.
  RozvrhniPrijemce();
  RozvrhniMoznosti();
  // 22.
  kontext_.Pripraveno();
  // 23. status bar
  view_->Layout();
  zalozky_.NastavTextStavu("Připraven", 0);
  // 24.
  Nastaveni().Zmen(TNKlice::PocetSpusteni2, Nastaveni().Cti(TNKlice::PocetSpusteni2) + 1);
  // Written now, beside the rest of the start: a close that changes nothing waits for no disk.
  kontext_.UlozNastaveniNaPozadi();
  // 25.
  view_->Layout();
  NastavTitulek();
}

void TfrmMain::DokonciInicializaciProgramu() {
  NactiSeznamKontaktu();
  AktivujNastaveni();
  kontext_.global->ZobrazKredit();
  timerStart->start();
  timerHodiny->start();
  timerReklama->start();
}

void TfrmMain::TimerStartTick() {
  timerStart->stop();
  // The first frame comes first: the sound device and the worker's first requests (which load
  // the network libraries) wait until a shown window has been drawn once.
  if (isVisible() && !isMinimized() && !firstPaint_) {
    startPoSnimku_ = true;
    return;
  }
  if (!zvuk_) {
    zvuk_ = std::make_unique<TZvuk>(Nastaveni().SlozkaProgramu() + "Sounds/", soundPlayer_);
    zvuk_->Povol(Nastaveni().Cti(TNKlice::PovolitZvuk));
    zvuk_->Start();
  }
  kontext_.global->TimerStart();
}

void TfrmMain::StopSequence() {
  if (stopped_) return;
  stopped_ = true;
  // 1. the worker ends its loop (it may still need the window while it finishes)
  kontext_.global->Zastav();
  pozadi_.Ukonci();  // their requests ended with the controller's stop
  timerHodiny->stop();
  timerStart->stop();
  ZastavFrontu();
  // 2.-4. The window's values into the settings, then the profile list, the settings and every
  // store whose last save failed; a file that still cannot be written is told, or what the
  // window changed would be lost unnoticed.
  UlozHodnotyNastaveni();
  kontext_.UlozPriUkonceni();
  NainstalujAktualizaci();
  // 5.
  if (registry_) {
    // Finished while the window is taken down; the registry's end waits for it.
    registry_->WriteIntsSoon({{"AppHWND", 0}, {"MainHWND", 0}});
  }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // Gone from the screen at once; the stop sequence may still wait for a request to end.
  hide();
  StopSequence();
  if (trayIcon) trayIcon->hide();
  event->accept();
}

int32_t TfrmMain::Handle() const {
  const auto id = static_cast<int64_t>(const_cast<TfrmMain*>(this)->winId()) & 0x7FFFFFFF;
  return id ? static_cast<int32_t>(id) : static_cast<int32_t>(QCoreApplication::applicationPid());
}

void TfrmMain::showEvent(QShowEvent* event) {
  // Narrower than the quick buttons or lower than a few lines of text, controls would collapse
  // (known only once the buttons have their style).
  if (m_ui->pFast->layout())
    setMinimumSize(qMax(600, m_ui->pFast->layout()->minimumSize().width()), 440);
  QMainWindow::showEvent(event);
  if (firstActivation_) {
    firstActivation_ = false;
    QTimer::singleShot(0, this, [this] {
      DrzTitulekNaObrazovce();
      // The window manager may add its frame a moment later.
      QTimer::singleShot(300, this, [this] { DrzTitulekNaObrazovce(); });
      Aktivace();
      activated_ = true;
      QuitWhenShownAndReady();
    });
  }
}

void TfrmMain::DrzTitulekNaObrazovce() {
  if (isMaximized() || isFullScreen()) return;
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = frameGeometry();
  // The title bar's height once the frame is known; until then the client alone is kept on
  // the screen (the check runs again when the frame has come).
  const int top = qMax(0, geometry().top() - frame.top());
  QRect g = geometry();
  if (g.top() - top < area.top()) g.moveTop(area.top() + top);
  if (g.left() >= area.right() - 40) g.moveLeft(qMax(area.left(), area.right() - g.width()));
  if (g.right() < area.left() + 40) g.moveLeft(area.left());
  if (g.top() >= area.bottom() - 20) g.moveTop(qMax(area.top() + top, area.bottom() - g.height()));
  if (g.topLeft() != geometry().topLeft()) setGeometry(g);
}

void TfrmMain::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  if (!firstPaint_) {
    firstPaint_ = true;
    TNPreklady::PrvniSnimek();
    if (startPoSnimku_) timerStart->start();
    QuitWhenShownAndReady();
  }
}

void TfrmMain::QuitWhenShownAndReady() {
  if (quitWhenShown_ && firstPaint_ && activated_) {
    quitWhenShown_ = false;
    QTimer::singleShot(0, this, [this] { close(); });
  }
}

void TfrmMain::Aktivace() {
  NactiKoncept();
  if (ActivePage() == "Message") {
    m_ui->memo00Text->selectAll();
    m_ui->memo00Text->setFocus();
  }
  // A profile that does not log in by itself asks for the login first.
  if (Nastaveni().VyzadujePrihlaseni()) m_ui->mnuLogin->trigger();
  NastavTitulek();
}

void TfrmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
}

void TfrmMain::ZobrazSe() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

// ---------------------------------------------------------------------------------------------
// Settings applied and stored

TNNastaveni& TfrmMain::Nastaveni() const {
  return *kontext_.nastaveni;
}

void TfrmMain::NastavSidebar(int position) {
  if (position == 0) {
    m_ui->pSidebar->hide();
    m_ui->splitSidebar->handle(1)->hide();
  } else if (position == 2 || position == 4) {
    TNUiCommon::SetVisible(m_ui->pSidebar, true);
    TNUiCommon::SetVisible(m_ui->splitSidebar->handle(1), true);
    // The splitter sits between the sidebar and the composer on the chosen side.
    m_ui->splitSidebar->insertWidget(position == 4 ? 0 : 1, m_ui->pSidebar);
    const int w = qMax(30, Nastaveni().Cti(TNKlice::SirkaSidebaru));
    const int total = qMax(m_ui->splitSidebar->width(), w + 200);
    QList<int> sizes = position == 4 ? QList<int>{w, total - w} : QList<int>{total - w, w};
    m_ui->splitSidebar->setSizes(sizes);
  } else {
    return;
  }
  m_ui->mnuSidebarSkryt->setChecked(position == 0);
  m_ui->mnuSidebarVlevo->setChecked(position == 4);
  m_ui->mnuSidebarVpravo->setChecked(position == 2);
}

void TfrmMain::NastavFast(int position) {
  if (position == 0) {
    m_ui->pFast->hide();
  } else if (position == 1 || position == 3) {
    m_ui->pFast->setProperty("atBottom", position == 3);
    TNUiCommon::SetVisible(m_ui->pFast, true);
  } else {
    return;
  }
  m_ui->mnuFastSkryt->setChecked(position == 0);
  m_ui->mnuFastNahore->setChecked(position == 1);
  m_ui->mnuFastDole->setChecked(position == 3);
  view_->Layout();
}

void TfrmMain::ZobrazMoznostiKontaktu(bool show) {
  m_ui->mnuMoznostiKontaktu->setChecked(show);
  Nastaveni().Zmen(TNKlice::ZobrazitMoznostiKontaktu, show);
  TNUiCommon::SetVisible(m_ui->pMoznosti, show);
}

void TfrmMain::NastavPoOdeslani() {
  const TNNastaveni& s = Nastaveni();
  Sklad().Apply(TNComposerCmd::SetFlags{s.Cti(TNKlice::Archivovat), s.Cti(TNKlice::VymazatText),
                                        s.Cti(TNKlice::VymazatCislo)});
}

void TfrmMain::TellFlags() {
  Sklad().Apply(TNComposerCmd::SetFlags{m_ui->check0Archivovat->isChecked(),
                                        m_ui->check0VymazatText->isChecked(),
                                        m_ui->check0VymazatCislo->isChecked()});
}

void TfrmMain::NastavZvuk(bool on) {
  m_ui->mnuPovolitZvuk->setChecked(on);
  if (zvuk_) zvuk_->Povol(on);
}

void TfrmMain::PrepniNastaveni(QAction* action, const TNKlicBool& klic) {
  action->setChecked(Nastaveni().Prepni(klic));
}

void TfrmMain::AktivujNastaveni() {
  const TNNastaveni& s = Nastaveni();
  ShowPage("Message");
  DisableKomponentOkna(false);
  NastavSidebar(s.Cti(TNKlice::PoziceSidebaru));
  NastavFast(s.Cti(TNKlice::PoziceFastu));
  ZobrazMoznostiKontaktu(s.Cti(TNKlice::ZobrazitMoznostiKontaktu));
  NastavPoOdeslani();
  NactiKoncept();
  const int w = s.Cti(TNKlice::SirkaOkna), h = s.Cti(TNKlice::VyskaOkna);
  if (w > 0 && h > 0) resize(w, h);
  const int x = s.Cti(TNKlice::OknoX), y = s.Cti(TNKlice::OknoY);
  if (x == -1 && y == -1)
    TNUiCommon::CenterOnWorkArea(this);
  else
    setGeometry(x, y, width(), height());
  if (s.Cti(TNKlice::Maximalizovano)) setWindowState(windowState() | Qt::WindowMaximized);
  NastavZvuk(s.Cti(TNKlice::PovolitZvuk));
  Sklad().Apply(TNComposerCmd::SettingsChanged{});
  m_ui->mnuAutoOperator->setChecked(s.Cti(TNKlice::AutomatickeNastaveniOperatoraPodlePredvolby));
  m_ui->mnuAutoRestart->setChecked(s.Cti(TNKlice::PovolitAutomatickyRestart3));
  m_ui->mnuPriVypadku->setChecked(s.Cti(TNKlice::PriVypadkuOdeslatPlacenouSMS));
  m_ui->mnuZavritReklamniPruh->setChecked(s.Cti(TNKlice::ZavritHorniReklamniPruh));
  m_ui->mnuZakazatDialogReklamu->setChecked(s.Cti(TNKlice::ZakazatDialogovouReklamu));
  m_ui->mnuAutoAktualizace->setChecked(s.Cti(TNKlice::PovolitAutomatickouAktualizaci));
  m_ui->mnuZakazatInfoReklamu->setChecked(!s.Cti(TNKlice::ShowInfoPanelAds));
  NastavReklamniPruh(kontext_.global->Domov().VyskaReklamnihoPruhu());
  ZobrazReklamu();
  m_ui->mnuPortable->setChecked(s.Portable());
  const bool status = s.Cti(TNKlice::ShowStatusBar);
  m_ui->mnuStavovyRadek->setChecked(status);
  view_->SetShown(status);
}

void TfrmMain::UlozHodnotyNastaveni() {
  // The window stays as the user has it; only its values are stored.
  TNNastaveni& s = Nastaveni();
  s.Zmen(TNKlice::Maximalizovano, isMaximized());
  UlozMisto(NormalniMisto());
  const TNComposerState& zprava = Sklad().Stav();
  s.ZmenUtf8(TNKlice::Prijemce, zprava.prijemce);
  s.Zmen(TNKlice::Brana, zprava.brana);
  s.ZmenUtf8(TNKlice::TextZpravy, zprava.text);
}

TNComposer& TfrmMain::Sklad() {
  return *kontext_.composer;
}

void TfrmMain::NactiKoncept() {
  const TNNastaveni& s = Nastaveni();
  Sklad().Apply(TNComposerCmd::Restore{s.CtiUtf8(TNKlice::Prijemce), s.Cti(TNKlice::Brana),
                                       s.CtiUtf8(TNKlice::TextZpravy)});
}

void TfrmMain::Vykresli(const TNComposerState& s) {
  // Only what differs from the control is set, so the cursor stays where the user has it.
  if (Prijemce() != s.prijemce) SetPrijemce(s.prijemce);
  m_ui->label0Prijemce->setText(s.vicePrijemcu ? QStringLiteral("Příjemci:")
                                               : QStringLiteral("Příjemce:"));
  if (Brana() != s.brana) SetBrana(s.brana);
  if (Text() != s.text) SetText(s.text);
  SetPoOdeslani(s.archivovat, s.vymazatText, s.vymazatCislo);
  if (textMax_ != s.maxDelka) SetTextMaxLength(s.maxDelka);
  if (nadpis_ != Q(s.nadpis)) SetNadpisZpravy(s.nadpis);
  SetStatusText(s.stavovyRadek);
  QLabel* jmeno = m_ui->label0RecipientName;
  if (jmeno->text() != Q(s.jmenoPopisek) || jmeno->property("tag").toInt() != s.kontakt ||
      jmeno->toolTip() != Q(s.jmenoHint))
    SetJmenoPrijemce(s.jmenoPopisek, s.jmenoHint, s.kontakt);
  SetUpravitPrijemceEnabled(s.upravitPrijemce);
  SetOdesilatele(s.odesilatele, s.odesilatel, s.odesilatelePovoleno);
  SetOdeslaniPovoleno(s.odeslaniPovoleno);
  SetOdeslanoProuzek(s.odeslanoProuzek);
}

bool TfrmMain::UlozVse() {
  UlozHodnotyNastaveni();
  kontext_.UlozData();
  SkryjInformaci();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Pages, caption, commands

void TfrmMain::DisableKomponentOkna(bool disable) {
  const bool on = !disable;
  m_ui->pFast->setEnabled(on);
  m_ui->listKontakty->setEnabled(on);
  m_ui->pMoznosti->setEnabled(on);
  for (QAction* a :
       {m_ui->mnuNovaSMS, m_ui->mnuSend, m_ui->mnuSend2, m_ui->mnuSend3, m_ui->mnuOdeslatPozdeji,
        m_ui->mnuVymazatText, m_ui->mnuArchiv, m_ui->mnuPoOdeslaniArchivovat,
        m_ui->mnuPoOdeslaniVymazatText, m_ui->mnuPoOdeslaniVymazatCislo, m_ui->mnuAdresarKontaktu})
    a->setEnabled(on);
  m_ui->mnuPoslatSkupine->setEnabled(on && m_ui->combo0Groups->currentIndex() > 0);
}

void TfrmMain::NastavFocus() {
  if (isVisible() && focusRequest_ == 1 && ActivePage() == "Message") m_ui->memo00Text->setFocus();
}

void TfrmMain::ShowPage(const std::string& page) {
  auto it = pages_.find(page);
  if (it == pages_.end()) return;
  m_ui->gDesk->setCurrentWidget(it->second);
  if (page == "PrubehOdesilani") {
    DisableKomponentOkna(true);
    RozvrhniPrubeh();
    m_ui->p1Tlacitka->setFixedHeight(0);
    m_ui->btn1ZrusitOdesilaniSMS->setEnabled(true);
    m_ui->btn1ZrusitOdesilaniSMS->setFocus();
  } else if (page == "ZpravaOdeslana") {
    // Its big font is given when the page first shows: given at start, the layout measured the
    // hidden page with it and loaded a font the first frame does not draw.
    if (!velkeOdeslano_) {
      velkeOdeslano_ = true;
      QFont big = m_ui->label2Odeslano->font();
      big.setPointSize(big.pointSize() + 6);
      big.setBold(true);
      m_ui->label2Odeslano->setFont(big);
    }
    DisableKomponentOkna(true);
    m_ui->btn2OK->setFocus();
  } else if (page == "Message") {
    DisableKomponentOkna(false);
    focusRequest_ = 1;
    NastavFocus();
  }
  NastavTitulek();
}

std::string TfrmMain::ActivePage() {
  QWidget* w = m_ui->gDesk->currentWidget();
  return w ? U(w->objectName()) : std::string();
}

void TfrmMain::NastavTitulek() {
  const QString title = PageTitle(ActivePage());
  const TNGlobal& g = *kontext_.global;
  const QString product = Q(TNText::ToUtf8(g.NazevProduktu));
  const QString name = product.isEmpty() ? QStringLiteral("SMS Kurýrek") : product;
  // A page without a title of its own shows the product alone, not a dangling " | ".
  const QString pred = title.isEmpty() ? QString() : title + QStringLiteral(" | ");
  setWindowTitle(QStringLiteral("%1Quenlor %2 %3").arg(pred, name).arg(g.Major));
  appTitle_ = U(QStringLiteral("%1%2 %3").arg(pred, name).arg(g.Major));
}

void TfrmMain::RozvrhniPrubeh() {
  // Laid out by its layout: the cancel button at the right, the list with 8 px margins.
}

void TfrmMain::RozvrhniPrijemce() {
  if (!m_ui->p0Prijemce) return;
  const int w = m_ui->p0Prijemce->width(), h = m_ui->p0Prijemce->height();
  auto vcenter = [h](QWidget* c, int x, int width) {
    const int ch = c->sizeHint().height();
    c->setGeometry(x, (h - ch) / 2, qMax(0, width), ch);
  };
  const QFontMetrics lfm(m_ui->label0Prijemce->font());
  int labelW = 0;
  for (const char* t : {"Příjemce:", "Příjemci:", "Předmět:"})
    labelW = qMax(labelW, lfm.horizontalAdvance(QString::fromUtf8(t)));
  vcenter(m_ui->label0Prijemce, 0, labelW + 2);
  const int left = labelW + 6;
  const int infoW = m_ui->btn0AboutGate->sizeHint().width();
  vcenter(m_ui->btn0AboutGate, w - infoW, infoW);
  const QFontMetrics fm(m_ui->label0RecipientName->font());
  int nameW = m_ui->label0RecipientName->text().isEmpty()
                  ? 0
                  : fm.horizontalAdvance(m_ui->label0RecipientName->text()) + 2;
  // The gateway box is as wide as its longest gateway name needs, with a few pixels to spare.
  QComboBox* brana = m_ui->combo0Brana;
  int nejdelsi = 0;
  for (int i = 0; i < brana->count(); ++i)
    nejdelsi = qMax(nejdelsi, brana->fontMetrics().horizontalAdvance(brana->itemText(i)));
  QStyleOptionComboBox branaOpt;
  branaOpt.initFrom(brana);
  branaOpt.rect = QRect(0, 0, 200, brana->sizeHint().height());
  const int branaOkraj = 200 - brana->style()
                                   ->subControlRect(QStyle::CC_ComboBox, &branaOpt,
                                                    QStyle::SC_ComboBoxEditField, brana)
                                   .width();
  int branaW = nejdelsi + branaOkraj + 6;
  // A narrow row gives way from the right: the contact's name is cut first, so the gateway names
  // stay whole, and only then does the gateway box shrink; the number box never slides under
  // them. It keeps room for the nine digits of a recipient's number and no more.
  constexpr int kMinBrana = 120;
  const QFontMetrics cfm(m_ui->combo0Prijemce->font());
  QStyleOptionComboBox cisloOpt;
  cisloOpt.initFrom(m_ui->combo0Prijemce);
  cisloOpt.editable = true;
  const int kMinCislo =
      m_ui->combo0Prijemce->style()
          ->sizeFromContents(
              QStyle::CT_ComboBox, &cisloOpt,
              QSize(cfm.horizontalAdvance(QStringLiteral("000000000")) + 8, cfm.height()),
              m_ui->combo0Prijemce)
          .width();
  const int room = qMax(0, m_ui->btn0AboutGate->x() - 2 - left - kMinCislo - 4);
  branaW = qMax(qMin(kMinBrana, room), qMin(branaW, room));
  if (nameW > 0) nameW = qMax(0, qMin(nameW, room - branaW - 4));
  vcenter(m_ui->combo0Brana, m_ui->btn0AboutGate->x() - 2 - branaW, branaW);
  vcenter(m_ui->label0RecipientName, m_ui->combo0Brana->x() - 4 - nameW, nameW);
  TNUiCommon::SetVisible(m_ui->label0RecipientName, nameW > 0);
  const int right = nameW > 0 ? m_ui->label0RecipientName->x() - 4 : m_ui->combo0Brana->x() - 4;
  vcenter(m_ui->combo0Prijemce, left, qMax(kMinCislo, right - left));
}

void TfrmMain::RozvrhniMoznosti() {
  if (!m_ui->p0Moznosti) return;
  const int w = m_ui->p0Moznosti->width();
  auto place = [](QWidget* c, int x, int width) {
    const int ch = c->sizeHint().height();
    c->setGeometry(x, (28 - ch) / 2, width, ch);
  };
  int x = 0;
  for (QCheckBox* c : {m_ui->check0Archivovat, m_ui->check0VymazatText, m_ui->check0VymazatCislo}) {
    place(c, x, c->sizeHint().width());
    x += c->sizeHint().width() + 8;
  }
  const int sendW = m_ui->btn0Odeslat->sizeHint().width();
  const int laterW = m_ui->btn0OdeslatPozdeji->sizeHint().width();
  int boxW = 170;
  const int labelW = m_ui->label0CisloOdesilatele->sizeHint().width();
  // On a narrow window the sender row moves below the check boxes instead of over them.
  const bool twoRows = x + 4 + labelW + 4 + boxW + 6 + laterW + 4 + sendW > w;
  const int rowH = 28;
  if (m_ui->p0Moznosti->height() != (twoRows ? 2 * rowH : rowH)) {
    m_ui->p0Moznosti->setFixedHeight(twoRows ? 2 * rowH : rowH);
    return;  // laid out again by the resize that follows
  }
  auto placeRow = [rowH, twoRows](QWidget* c, int x0, int width) {
    const int ch = c->sizeHint().height();
    c->setGeometry(x0, (twoRows ? rowH : 0) + (rowH - ch) / 2, width, ch);
  };
  // The sender box gives way before its caption is cut off at the left.
  const int volno = w - (labelW + 4 + 6 + laterW + 4 + sendW);
  if (twoRows && volno < boxW) boxW = std::max(volno, 90);
  placeRow(m_ui->btn0Odeslat, w - sendW, sendW);
  placeRow(m_ui->btn0OdeslatPozdeji, m_ui->btn0Odeslat->x() - 4 - laterW, laterW);
  placeRow(m_ui->combo0CisloOdesilatele, m_ui->btn0OdeslatPozdeji->x() - 6 - boxW, boxW);
  placeRow(m_ui->label0CisloOdesilatele, m_ui->combo0CisloOdesilatele->x() - 4 - labelW, labelW);
}

int TfrmMain::UniDialog(const std::string& page, int value, int item) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (dialogDepth_ >= kMaxDialogs) {
    QApplication::restoreOverrideCursor();
    TNMessageBox::Box("Dialogové okno se nepodařilo otevřít!", "CHYBA", TNMsgIcon::Error);
    return -1;
  }
  const int slot = dialogDepth_++;
  std::unique_ptr<TNDialogStranka> dialog;
  if (Tovarna())
    dialog = Tovarna()(*this, slot, page, value, item);
  else
    dialog = TfrmUnidlg::Vytvor(*this, slot, page, value, item);
  dialogSlots_[slot] = dynamic_cast<QWidget*>(dialog.get());
  if (!dialog) {
    QApplication::restoreOverrideCursor();
    NeniKDispozici(page);
  } else if (dialog->Priprav()) {
    QApplication::restoreOverrideCursor();
    dialog->Spust();
    lastAnswer_ = dialog->Odpoved();
  } else {
    QApplication::restoreOverrideCursor();
    TNMessageBox::Box("Chyba při inicializaci dialogového okna!", "CHYBA", TNMsgIcon::Error);
  }
  dialog.reset();
  dialogSlots_[slot] = nullptr;
  --dialogDepth_;
  NastavFocus();
  return slot;
}

void TfrmMain::NeniKDispozici(const std::string& /*page*/) {
  TNMessageBox::Box("Tato funkce zatím není k dispozici.", "Není k dispozici", TNMsgIcon::Info);
}

QWidget* TfrmMain::DialogWindow(int slot) {
  if (slot < 0 || slot >= kMaxDialogs || !dialogSlots_[slot]) return this;
  return dialogSlots_[slot];
}

void TfrmMain::OtevriForum() {
  OtevriWeb(TNKlice::WebSupport);
}

QRect TfrmMain::NormalniMisto() const {
  // The client area's place and size: what setGeometry() restores exactly, whatever frame the
  // window manager draws (a frame position would drift by the title bar on every start).
  if (isMaximized() && normalGeometry().isValid()) return normalGeometry();
  return geometry();
}

void TfrmMain::UlozMisto(const QRect& r) {
  TNNastaveni& s = Nastaveni();
  s.Zmen(TNKlice::OknoX, r.x());
  s.Zmen(TNKlice::OknoY, r.y());
  s.Zmen(TNKlice::SirkaOkna, r.width());
  s.Zmen(TNKlice::VyskaOkna, r.height());
}

void TfrmMain::NactiProfil() {
  // The settings read back hold the window's place as stored before the login page opened;
  // what the user made of the window meanwhile stays. A window stored maximised keeps its
  // stored normal bounds: while maximised its bounds tell nothing.
  const TNNastaveni& s = Nastaveni();
  const bool bylMaximalizovany = s.Cti(TNKlice::Maximalizovano);
  const QRect ulozene(s.Cti(TNKlice::OknoX), s.Cti(TNKlice::OknoY), s.Cti(TNKlice::SirkaOkna),
                      s.Cti(TNKlice::VyskaOkna));
  const QRect misto = NormalniMisto();
  const bool maximalizovany = isMaximized();
  kontext_.NactiProfil();
  if (!bylMaximalizovany) {
    if (misto != ulozene) UlozMisto(misto);
    if (maximalizovany) Nastaveni().Zmen(TNKlice::Maximalizovano, true);
  }
  m_ui->mnuPortable->setChecked(Nastaveni().Portable());
  Sklad().Apply(TNComposerCmd::SettingsChanged{});
  DokonciInicializaciProgramu();
  SpustFrontu();
  NastavTitulek();
}

void TfrmMain::HttpReturn(const std::string& url, bool busyCursor, bool showMessages,
                          const std::string& text, QObject* owner,
                          std::function<void(int32_t)> hotovo) {
  if (busyCursor) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++kurzoryPozadi_;
  }
  QPointer<QObject> vlastnik(owner);
  const bool sVlastnikem = owner != nullptr;
  auto vysledek = [this, busyCursor, showMessages, text, vlastnik, sVlastnikem,
                   hotovo = std::move(hotovo)](int32_t kod, const std::string& textOdpovedi) {
    if (busyCursor) {
      QApplication::restoreOverrideCursor();
      --kurzoryPozadi_;
    }
    if (showMessages)
      TNDomovskyServer::OznamVysledek(TNMessageBox::Instance(), kod, textOdpovedi, text);
    if (hotovo && (!sVlastnikem || vlastnik)) hotovo(kod);
  };
  TNDomovskyServer& domov = kontext_.global->Domov();
  TNHlavniVlakno& hlavni = kontext_.global->Hlavni();
  QPointer<TfrmMain> okno(this);
  pozadi_.Spust([&domov, &hlavni, okno, url, vysledek = std::move(vysledek)] {
    std::string textOdpovedi;
    const int32_t kod = domov.HttpReturn(url, false, &textOdpovedi);
    // Dropped when the window is gone before the main thread gets to it.
    hlavni.Posli([okno, vysledek, kod, textOdpovedi] {
      if (okno) vysledek(kod, textOdpovedi);
    });
  });
}

TNDialogAnswer TfrmMain::DialogPage(const std::string& page, int value, int item) {
  lastAnswer_ = TNDialogAnswer();
  const int slot = UniDialog(page, value, item);
  TNDialogAnswer answer = lastAnswer_;
  if (slot < 0) answer.opened = false;
  return answer;
}

void TfrmMain::EditCommand(void (*op)(QWidget*)) {
  QWidget* w = QApplication::focusWidget();
  if (w && w->window() == this) op(w);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (StavFilter(watched, event)) return true;
  if (event->type() == QEvent::ShortcutOverride) {
    // The editors would take these keys for themselves (Shift+Del as Cut, Ctrl+D as delete,
    // Ctrl+Enter as a line break): the window's commands come first.
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (QAction* a : {m_ui->mnuSend2, m_ui->mnuSend3, m_ui->mnuVymazatText, m_ui->mnuOdstranit,
                       m_ui->mnuKopirovatVse, m_ui->mnuPoOdeslaniArchivovat,
                       m_ui->mnuPoOdeslaniVymazatText, m_ui->mnuPoOdeslaniVymazatCislo}) {
      if (a->isEnabled() && a->shortcuts().contains(pressed)) {
        event->ignore();
        return true;
      }
    }
  }
  if (event->type() == QEvent::KeyPress) {
    // X11 and Wayland leave the keypad out of shortcut matching: Ctrl with a keypad digit
    // arrives here as a plain key press.
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == (Qt::ControlModifier | Qt::KeypadModifier)) {
      const QKeySequence pressed(key->keyCombination());
      for (QAction* a : {m_ui->mnuPoOdeslaniArchivovat, m_ui->mnuPoOdeslaniVymazatText,
                         m_ui->mnuPoOdeslaniVymazatCislo}) {
        if (a->isEnabled() && a->shortcuts().contains(pressed)) {
          a->trigger();
          return true;
        }
      }
    }
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == m_ui->label0CisloOdesilatele) {
      kontext_.global->KlikCisloOdesilatele();
      return true;
    }
    if (watched == m_ui->label0RecipientName) {
      label0RecipientNameClick();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Information strip

int TfrmMain::PridejInformaci(const std::string& text, const std::string& hint, bool unique,
                              int value, int type) {
  return fronta_.PridejInformaci(text, hint, unique, value, type);
}

void TfrmMain::ZobrazInformaci(int index) {
  if (index == -2) index = fronta_.Nejnovejsi();
  if (index < 0 || index >= fronta_.Pocet()) return;
  m_ui->labelInfo->setText(Q(fronta_[index].text));
  m_ui->labelInfo->setToolTip(Q(fronta_[index].hint));
  m_ui->labelInfo->setProperty("tag", index);
  PlaySound(TZvuk::Info);
  animationTicks_ = 0;
  timerAnimace->start();
}

void TfrmMain::TimerAnimaceTick() {
  m_ui->pInfo->setFixedHeight(qMin(29, m_ui->pInfo->height() + 5));
  if (++animationTicks_ >= 6) timerAnimace->stop();
}

void TfrmMain::SkryjInformaci() {
  timerAnimace->stop();
  m_ui->pInfo->setFixedHeight(0);
}

void TfrmMain::VymazAktivniInformaci() {
  const int index = m_ui->labelInfo->property("tag").toInt();
  if (fronta_.Odeber(index)) {
    m_ui->labelInfo->setProperty("tag", -1);
    if (fronta_.Pocet() > 0) ZobrazInformaci(-2);
  }
}

// ---------------------------------------------------------------------------------------------
// Portable mode

void TfrmMain::mnuPortableClick() {
  TNNastaveni& s = Nastaveni();
  if (s.Portable()) {
    if (TNMessageBox::Box(
            "Po zrušení zaškrtnutí této volby budou veškerá data, která aplikace používá, ukládána "
            "do lokálních složek v tomto počítači. To znamená, že aplikace bude vázána na tento "
            "počítač až do doby, než opět aktivujete režim Portable.\n\nPo potvrzení vypnutí "
            "režimu portable budou datové soubory automaticky uloženy do lokálních složek.\n\n"
            "Opravdu si přejete nyní vypnout režim Portable?",
            "Vypnutí režimu Portable", TNMsgIcon::Question,
            TNMsgButtons::YesNo) == TNMsgResult::Yes) {
      if (kontext_.NastavPortable(false))
        TNMessageBox::Box(
            "Režim Portable byl vypnut a veškerá data aplikace se nyní budou ukládat "
            "do lokálních složek v tomto počítači.\nDoporučujeme ukončit a znovu "
            "spustit aplikaci.",
            "Hotovo", TNMsgIcon::Warning);
    }
  } else {
    const std::string root = s.KorenDisku();
    if (TNMessageBox::Box(
            "Po zaškrtnutí této volby budou veškerá data, která aplikace používá, ukládána do "
            "konfigurační složky, která bude vytvořena v kořenovém adresáři disku, na kterém je "
            "aplikace nainstalována. Nyní tedy do složky " +
                root +
                "\nDo této složky tedy musíte mít právo zápisu a kapacita složky (flash disku) "
                "musí být dostatečná.\nFlash disk je pak možno přenášet mezi různými počítači bez "
                "nutnosti importu dat.\n\nPo potvrzení aktivace režimu portable budou datové "
                "soubory automaticky uloženy do určené složky.\n\nOpravdu si přejete nyní "
                "aktivovat režim Portable?",
            "Podpora režimu Portable", TNMsgIcon::Question,
            TNMsgButtons::YesNo) == TNMsgResult::Yes) {
      if (kontext_.NastavPortable(true))
        TNMessageBox::Box(
            "Nastavení podpory přenosných disků bylo úspěšně změněno.\nDoporučujeme "
            "ukončit a znovu spustit aplikaci.",
            "Hotovo", TNMsgIcon::Warning);
    }
  }
  m_ui->mnuPortable->setChecked(s.Portable());
  // Everything is written into the folders of the mode now in force.
  kontext_.UlozVse();
}

// ---------------------------------------------------------------------------------------------
// TNWindowPort

TNMsgResult TfrmMain::Show(const std::string& text, const std::string& caption, TNMsgIcon icon,
                           TNMsgButtons buttons) {
  return TNMessageBox::Box(text, caption, icon, buttons);
}

std::string TfrmMain::Prijemce() {
  return U(m_ui->combo0Prijemce->currentText());
}

void TfrmMain::SetPrijemce(const std::string& number) {
  updating_ = true;
  m_ui->combo0Prijemce->setEditText(Q(number));
  updating_ = false;
}

int TfrmMain::Brana() {
  return m_ui->combo0Brana->currentIndex();
}

void TfrmMain::SetBrana(int index) {
  updating_ = true;
  m_ui->combo0Brana->setCurrentIndex(index >= 0 && index < m_ui->combo0Brana->count() ? index : 0);
  updating_ = false;
}

std::string TfrmMain::Text() {
  QString t = m_ui->memo00Text->toPlainText();
  t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return U(t);
}

void TfrmMain::SetText(const std::string& text) {
  QString t = Q(text);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  updating_ = true;
  m_ui->memo00Text->setPlainText(t);
  updating_ = false;
}

void TfrmMain::SetTextMaxLength(int characters) {
  textMax_ = characters;
}

int TfrmMain::TextMaxLength() {
  return textMax_;
}

bool TfrmMain::LimitText() {
  // A line break counts two characters, as it goes out.
  const QString t = m_ui->memo00Text->toPlainText();
  const int length = t.size() + t.count(QLatin1Char('\n'));
  if (textMax_ <= 0 || length <= textMax_) return false;
  // Only what was just typed is cut off; a text put in before a shorter limit stays.
  if (updating_) return false;
  QTextCursor c = m_ui->memo00Text->textCursor();
  // The characters before the cursor that make up the excess, found in the plain text and cut
  // in one edit: a cut per character lays the whole text out again each time.
  int excess = length - textMax_;
  int from = c.position();
  while (excess > 0 && from > 0) {
    --from;
    excess -= t.at(from) == QLatin1Char('\n') ? 2 : 1;
  }
  if (from == c.position()) return false;
  const bool was = updating_;
  updating_ = true;
  c.setPosition(from, QTextCursor::KeepAnchor);
  c.removeSelectedText();
  m_ui->memo00Text->setTextCursor(c);
  updating_ = was;
  return true;
}

bool TfrmMain::Archivovat() {
  return m_ui->check0Archivovat->isChecked();
}
bool TfrmMain::VymazatText() {
  return m_ui->check0VymazatText->isChecked();
}
bool TfrmMain::VymazatCislo() {
  return m_ui->check0VymazatCislo->isChecked();
}

void TfrmMain::SetPoOdeslani(bool archivovat, bool vymazatText, bool vymazatCislo) {
  updating_ = true;
  m_ui->check0Archivovat->setChecked(archivovat);
  m_ui->check0VymazatText->setChecked(vymazatText);
  m_ui->check0VymazatCislo->setChecked(vymazatCislo);
  updating_ = false;
  m_ui->mnuPoOdeslaniArchivovat->setChecked(archivovat);
  m_ui->mnuPoOdeslaniVymazatText->setChecked(vymazatText);
  m_ui->mnuPoOdeslaniVymazatCislo->setChecked(vymazatCislo);
}

void TfrmMain::SetOdesilatele(const std::vector<std::string>& items, int selected, bool enabled) {
  updating_ = true;
  m_ui->combo0CisloOdesilatele->setEnabled(true);
  m_ui->combo0CisloOdesilatele->clear();
  for (const std::string& i : items) m_ui->combo0CisloOdesilatele->addItem(Q(i));
  m_ui->combo0CisloOdesilatele->setCurrentIndex(
      selected >= 0 && selected < static_cast<int>(items.size()) ? selected : -1);
  m_ui->combo0CisloOdesilatele->setEnabled(enabled);
  updating_ = false;
}

int TfrmMain::OdesilatelIndex() {
  return m_ui->combo0CisloOdesilatele->currentIndex();
}

void TfrmMain::SetJmenoPrijemce(const std::string& caption, const std::string& hint, int tag) {
  m_ui->label0RecipientName->setText(Q(caption));
  m_ui->label0RecipientName->setToolTip(Q(hint));
  m_ui->label0RecipientName->setProperty("tag", tag);
  RozvrhniPrijemce();
}

void TfrmMain::SetUpravitPrijemceEnabled(bool enabled) {
  m_ui->mnuUpravitAktualnihoPrijemce->setEnabled(enabled);
}

void TfrmMain::SetNadpisZpravy(const std::string& title) {
  nadpis_ = Q(title);
  RozvrhniNadpis();
}

void TfrmMain::RozvrhniNadpis() {
  QWidget* holder = m_ui->pMessageTitle;
  const int room = holder->width() - 2;
  // A long gateway title first takes a smaller font, down to the window's own size, then loses
  // its bold and goes two points below; only what still does not fit is cut, and the hint then
  // holds the whole title.
  QFont f = nadpisFont_;
  const int vlastni = font().pointSize() > 0 ? font().pointSize() : 9;
  auto sirka = [this](const QFont& font) { return QFontMetrics(font).horizontalAdvance(nadpis_); };
  while (f.pointSize() > vlastni && sirka(f) > room) f.setPointSize(f.pointSize() - 1);
  if (sirka(f) > room) f.setBold(false);
  while (f.pointSize() > vlastni - 2 && sirka(f) > room) f.setPointSize(f.pointSize() - 1);
  const QFontMetrics fm(f);
  const QString shown = fm.horizontalAdvance(nadpis_) > room
                            ? fm.elidedText(nadpis_, Qt::ElideRight, qMax(0, room))
                            : nadpis_;
  for (QLabel* l : {m_ui->labelMessageTitle, m_ui->labelMessageTitleS}) {
    l->setFont(f);
    l->setText(shown);
    l->setToolTip(shown == nadpis_ ? QString() : nadpis_);
    l->resize(qMax(0, room), holder->height() - 1);
  }
}

void TfrmMain::SetOdeslaniPovoleno(bool enabled) {
  m_ui->btnOdeslat->setEnabled(enabled);
  m_ui->btn0Odeslat->setEnabled(enabled);
  m_ui->btn0OdeslatPozdeji->setEnabled(enabled);
  for (QAction* a : {m_ui->mnuSend, m_ui->mnuSend2, m_ui->mnuSend3, m_ui->mnuOdeslatPozdeji})
    a->setEnabled(enabled);
}

void TfrmMain::SetOdeslanoProuzek(bool shown) {
  m_ui->p0Odeslano->setFixedHeight(shown ? 24 : 0);
}

void TfrmMain::Udalost(const TNSendEvent& u) {
  using D = TNSendEvent::Druh;
  switch (u.druh) {
    case D::Zacatek:
      KrokOdpoctu(odpocet_.Zrus());
      m_ui->label1Prijemce->setText(Q(u.text));
      ShowPage("PrubehOdesilani");
      break;
    case D::Vymazani:
      m_ui->list1Stav->clear();
      break;
    case D::Radek:
      m_ui->list1Stav->addItem(Q(u.text));
      m_ui->list1Stav->setCurrentRow(m_ui->list1Stav->count() - 1);
      m_ui->list1Stav->scrollToItem(m_ui->list1Stav->currentItem());
      break;
    case D::Selhani:
      // Of several recipients, how many got theirs.
      m_ui->label1Neodeslano->setText(u.text.empty() ? neodeslano_ : Q(u.text));
      m_ui->btn1ZrusitOdesilaniSMS->setEnabled(false);
      m_ui->p1Tlacitka->setFixedHeight(29);
      m_ui->btn1Zpet->setFocus();
      break;
    case D::Doruceno:
      m_ui->label2Odeslano->setText(u.text.empty() ? odeslano_ : Q(u.text));
      KrokOdpoctu(odpocet_.Spust());
      break;
  }
}

void TfrmMain::KrokOdpoctu(const TNOdpocet::Krok& k) {
  if (k.interval == 0) {
    timerOdeslano->stop();
  } else if (k.interval > 0) {
    timerOdeslano->setInterval(k.interval);
    timerOdeslano->start();
  }
  if (!k.stranka.empty()) ShowPage(k.stranka);
  if (!k.popisek.empty()) m_ui->btn2OK->setText(Q(k.popisek));
}

void TfrmMain::SetStatusText(const std::string& text) {
  zalozky_.NastavTextStavu(text, 0);
}

void TfrmMain::SetActivity(const std::string& text, bool showIcon) {
  TNStatusBar* p = view_->PanelAt(TNView::Activity);
  p->Icon(1, showIcon);
  p->Text(Q(text), std::nullopt);
  view_->LayoutStatusBar();
}

void TfrmMain::SetCreditPanel(const std::string& text, const std::string& hint) {
  view_->PanelAt(TNView::Credit)->Text(Q(text), Q(hint));
  view_->LayoutStatusBar();
}

void TfrmMain::SetSMSmanagerPanel(const std::string& text, const std::string& hint) {
  view_->PanelAt(TNView::SmsManager)->Text(Q(text), Q(hint));
  view_->LayoutStatusBar();
}

void TfrmMain::SetBusyCursor(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TfrmMain::PlaySound(int request) {
  // A request made before the sound thread exists is dropped.
  if (zvuk_) zvuk_->Pozadavek(request);
}

void TfrmMain::CloseMainWindow() {
  close();
}
