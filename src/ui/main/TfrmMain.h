// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's main window: quick-button strip, navigation column, the notebook of pages
// (composer, progress of a send, sent confirmation), the information strip, the contacts
// sidebar and the window's own status bar. It answers the controller through TNWindowPort.
#include <QFont>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sending/TNOdpocet.h"
#include "sending/TNWindowPort.h"
#include "stores/TNKliceNastaveni.h"
#include "ui/TNListSelection.h"
#include "ui/main/TNDialogStranka.h"
#include "ui/main/TNFrontaInformaci.h"
#include "ui/main/TNPozadi.h"
#include "ui/main/TNZalozky.h"

class QLabel;
class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class TNKontext;
class TNRegistry;
class TNView;
class TNStatusBar;
class TZvuk;
class TNComposer;
class TNDomovskyServer;
class TNNastaveni;
class TNFrontaOkna;
class TNRadkyKontaktu;
struct TNComposerState;
struct TNInformace;
namespace Ui {
class TfrmMain;
}

class TfrmMain : public QMainWindow, public TNWindowPort {
  Q_OBJECT

 public:
  static constexpr int kMaxDialogs = 32;

  // Runs the start-up sequence. registry may be null (no window handles are stored then).
  TfrmMain(TNKontext& kontext, int argc, char** argv, TNRegistry* registry = nullptr,
           QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The universal dialog's pages; set once by the dialog windows.
  static void SetDialogTovarna(TNDialogTovarna tovarna);
  // Where the sounds live ("Sounds/" in the program folder unless a test says otherwise) and
  // how they play (the audio device unless a test says otherwise).
  void SetSoundPlayer(std::function<void(int, const std::string&)> player);

  // --- published operations of the window ---------------------------------------------
  // Opens the universal dialog on a page; the slot used, or -1.
  int UniDialog(const std::string& page, int value = 0, int item = 0);
  int UniDialog(TNStrankaDialogu page, int value = 0, int item = 0) {
    return UniDialog(std::string(NazevStranky(page)), value, item);
  }
  void AktivujNastaveni();
  void UlozHodnotyNastaveni() override;
  void DokonciInicializaciProgramu();
  void DisableKomponentOkna(bool disable);
  void NastavFocus();
  void NastavTextovePopupMenu();
  void NactiKoncept();
  bool UlozVse();
  // Message 1125 of a second start: out of the tray, visible and active.
  void ZobrazSe();
  // The window's handle as the single-instance rule stores it.
  int32_t Handle() const;
  int DialogDepth() const { return dialogDepth_; }
  // The dialog open in a slot, or the main window for a slot outside 0..31 or empty (a nested
  // dialog's owner, the target of a dialog's edit commands).
  QWidget* DialogWindow(int slot);
  TNKontext& Kontext() const { return kontext_; }
  // The focus request that NastavFocus honours after a dialog (a dialog's Save clears or sets it).
  void ZrusPozadavekFocusu() { focusRequest_ = 0; }
  void PozadavekFocusu() { focusRequest_ = 1; }
  void OtevriForum();
  // A web address of the home server's list (the product page until it is known), with the
  // referrer; a link that cannot open says so in a box.
  void OtevriWeb(const TNKlicText& klic);
  // After a successful login: the profile's settings and data read again and shown.
  void NactiProfil();
  // The profile the new-profile page has just created (the login page preselects it), or -1.
  int NovyProfil = -1;
  // A home-server request whose reply tells ReturnCode and ReturnText, run off the main thread
  // while the window stays responsive (with the busy cursor when asked). With showMessages the
  // outcome is told in a box (text stands in for a reply without ReturnText); then hotovo gets
  // the code, -1 for a failed request, on the main thread, unless owner is gone by then.
  void HttpReturn(const std::string& url, bool busyCursor, bool showMessages,
                  const std::string& text, QObject* owner, std::function<void(int32_t)> hotovo);
  const std::string& AppTitle() const { return appTitle_; }

  // --- information strip ---------------------------------------------------------------
  int PridejInformaci(const std::string& text, const std::string& hint, bool unique, int value,
                      int type);
  void ZobrazInformaci(int index);
  void SkryjInformaci();
  void VymazAktivniInformaci();
  // Closes the strip, removes that entry and shows the newest of the rest.
  void VymazAktivniInformaci(int index);
  // The strip's click: the action of the entry shown (by its type), then the entry goes.
  void InfoClick();

  // --- status panels and the advertisement strip ---------------------------------------
  void ZobrazVerzi();
  // timerReklama's tick: the next advertisement of the rotation.
  void ZobrazReklamu();
  // "Info o bráně" for the chosen gateway; the text for gateway index brana.
  void InfoOBrane();
  static std::string TextInfaOBrane(int brana, const std::string& webVyrobce);
  // "Doporučit program známému...".
  void Doporucit();
  TNFrontaInformaci& Fronta() { return fronta_; }
  TNZalozky& Zalozky() { return zalozky_; }
  TNView* View() const { return view_; }
  TZvuk* Zvuk() const { return zvuk_.get(); }

  // --- list selections, kept by the window rather than the stores (TNListSelection) ----
  TNListSelection& SidebarSelection() { return vyberKontaktu_; }
  TNListSelection& AddressBookSelection() { return vyberAdresare_; }
  TNListSelection& ArchiveSelection() { return vyberArchivu_; }

  // --- contacts sidebar (TfrmMainKontakty.cpp) -----------------------------------------
  // kontakt: the contact's index before the refill; its row stays selected.
  void NactiSeznamKontaktu(int32_t kontakt = -1);
  // combo0Groups: "Všechny skupiny" and the contact groups, the chosen one kept by name.
  void NaplnSkupiny();
  void NastavKontaktniPolozky(bool enabled);
  void VyberRychlyKontakt();
  // The sidebar forgets its selection (a contact was chosen elsewhere).
  void ZrusVyberKontaktu();
  void mnuAdresarKontaktuClick();
  void mnuPridatKontaktClick();
  void mnuUpravitKontaktClick();
  void mnuVymazatKontaktClick();
  void mnuNastavitJakoPrijemceClick();
  void mnuPoslatSkupineClick();  // "Poslat skupině": the chosen group becomes the recipients
  void label0RecipientNameClick();

  // Portable mode switch of the File menu.
  void mnuPortableClick();

  // --- sending later (TfrmMainFronta.cpp) ----------------------------------------------
  // "Odeslat později…": the composed message, checked as for a send, into the queue at the time
  // the page "OdeslatPozdeji" asks for.
  void OdeslatPozdeji();
  // The queue changed elsewhere (its page): that message is tried again when due, and the
  // queue is checked again.
  void ZmenaFronty(int32_t cislo);

  // Test hook: quit as soon as the window has been shown (start-up measurement).
  void SetQuitWhenShown(bool on) { quitWhenShown_ = on; }
  // Begins drawing the window's pictures on a thread of their own; called as early as can be,
  // so that they are ready when the window is built (drawn on the spot otherwise).
  static void PredkresliObrazky();

  // --- TNWindowPort -------------------------------------------------------------------
  TNMsgResult Show(const std::string& text, const std::string& caption, TNMsgIcon icon,
                   TNMsgButtons buttons) override;
  void ShowPage(const std::string& page) override;
  std::string ActivePage() override;
  void Udalost(const TNSendEvent& udalost) override;
  TNDialogAnswer DialogPage(const std::string& page, int value = 0, int item = 0) override;
  void PlaySound(int request) override;
  void CloseMainWindow() override;

  // --- TNStatusEvents (TfrmMainStav.cpp; SetActivity and the credit panels in TfrmMain.cpp) -
  void SetServerPanel(bool loggedIn, const std::string& hint) override;
  void SetActivity(const std::string& text, bool showIcon) override;
  void SetCreditPanel(const std::string& text, const std::string& hint) override;
  void SetSMSmanagerPanel(const std::string& text, const std::string& hint) override;
  // Version panel: font colour and, when hint is not empty, its hint.
  void SetVersionPanel(TNBarvaVerze colour, const std::string& hint) override;
  void SetBusyCursor(bool busy) override;
  // Birthdays are one entry per contact; of the other types one waits at most.
  void AddInformation(int32_t type, int32_t value, const std::string& text,
                      const std::string& hint) override;
  // The notice of a newer version (entry of type 0), queued unless one waits, and shown.
  void NewVersionNotice() override;
  void AdvertisementsChanged(bool start) override;
  void SetAdStripHeight(int32_t height) override;
  // Starts the one-shot timerLogin, whose tick calls TNGlobal::TimerLogin.
  bool RetryLogin(int32_t ms) override;
  void BringToFront() override;

  // --- the composer's controls as they stand ------------------------------------------
  std::string Prijemce();  // combo0Prijemce text
  int Brana();             // combo0Brana item index, 0..6
  std::string Text();      // memo00Text, line breaks as "\r\n"
  // memo00Text maximum length for typing; a longer text already in the box stays whole.
  int TextMaxLength();
  bool Archivovat();
  bool VymazatText();
  bool VymazatCislo();
  int OdesilatelIndex();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildImages();
  void BuildUi();
  void BuildComposer();
  void BuildProgressPages();
  void BuildMenus();
  void Startup(int argc, char** argv);
  void StopSequence();
  void Aktivace();
  // The window's bounds in its normal state, and those stored as its place.
  QRect NormalniMisto() const;
  void UlozMisto(const QRect& r);
  void NastavTitulek();
  // Brings the title bar back onto the work area (a stored place from another screen layout).
  void DrzTitulekNaObrazovce();
  // The composer's controls drawn from the model (never calling back into it).
  void SetPrijemce(const std::string& number);
  void SetBrana(int index);
  void SetText(const std::string& text);
  void SetTextMaxLength(int characters);
  void SetPoOdeslani(bool archivovat, bool vymazatText, bool vymazatCislo);
  void SetOdesilatele(const std::vector<std::string>& items, int selected, bool enabled);
  void SetJmenoPrijemce(const std::string& caption, const std::string& hint, int tag);
  void SetUpravitPrijemceEnabled(bool enabled);
  void SetNadpisZpravy(const std::string& title);
  void SetOdeslaniPovoleno(bool enabled);
  void SetOdeslanoProuzek(bool shown);
  void SetStatusText(const std::string& text);
  // One step of the "sent" page's countdown: its timer, page and OK caption.
  void KrokOdpoctu(const TNOdpocet::Krok& krok);
  void RozvrhniPrijemce();
  void RozvrhniNadpis();
  TNComposer& Sklad();
  // Draws the composer's state into the controls (its subscription).
  void Vykresli(const TNComposerState& stav);
  // The after-send check boxes as they stand, to the composer.
  void TellFlags();
  void RozvrhniMoznosti();
  void RozvrhniPrubeh();
  void NastavSidebar(int position);
  void NastavFast(int position);
  void ZobrazMoznostiKontaktu(bool show);
  void NastavPoOdeslani();
  void NastavZvuk(bool on);
  void PrepniNastaveni(QAction* action, const TNKlicBool& klic);
  void EditCommand(void (*op)(QWidget*));
  void NeniKDispozici(const std::string& page);
  void TimerStartTick();
  void TimerAnimaceTick();
  void StatusClick(TNStatusBar* panel);
  // The information and advertisement strips' looks and mouse handling.
  void BuildStrips();
  bool StavFilter(QObject* watched, QEvent* event);
  bool OtevriOdkaz(const std::string& url, bool referrer);
  void InfoHover(bool on);
  void NastavReklamniPruh(int vyska);
  void ReklamaHover(bool on);
  // An advertisement switch of the "Nastavení" menu; obracene: the check mark shows the inverse.
  void PrepniReklamu(QAction* polozka, bool (TNDomovskyServer::*prepni)(), bool obracene);
  // At close, after the worker and the update thread have stopped: a ready update is
  // installed, "update.dat" removed otherwise.
  void NainstalujAktualizaci();
  bool LimitText();  // true when it cut the text
  // The settings, profiles and folders as the core offers them to the window.
  TNNastaveni& Nastaveni() const;

 private:
  std::unique_ptr<Ui::TfrmMain> m_ui;  // the controls, under the names the program's rules use
  QSystemTrayIcon* trayIcon = nullptr;
  QMenu* popupText = nullptr;
  QTimer *timerStart = nullptr, *timerAnimace = nullptr, *timerLogin = nullptr,
         *timerHodiny = nullptr, *timerOdeslano = nullptr, *timerReklama = nullptr;
  // Every action of the window by object name: the .ui's and those Akce adds in code.
  std::map<std::string, QAction*> menu;
  TNKontext& kontext_;
  TNRegistry* registry_;
  std::vector<QPixmap> images_;
  TNView* view_ = nullptr;
  TNFrontaInformaci fronta_;
  TNZalozky zalozky_;
  TNPozadi pozadi_;        // the dialogs' requests
  int kurzoryPozadi_ = 0;  // busy cursors those requests still hold
  std::unique_ptr<TZvuk> zvuk_;
  std::function<void(int, const std::string&)> soundPlayer_;
  std::map<std::string, QWidget*> pages_;
  std::string appTitle_;
  int dialogDepth_ = 0;
  QPointer<QWidget> dialogSlots_[kMaxDialogs];
  TNDialogAnswer lastAnswer_;
  int focusRequest_ = 0;
  int animationTicks_ = 0;
  int textMax_ = 760;
  int odber_ = -1;         // the composer subscription
  TNOdpocet odpocet_;      // timerOdeslano's countdown
  QString nadpis_;         // the whole title of the composer; the labels may show less
  QString neodeslano_;     // label1Neodeslano's and label2Odeslano's own texts, shown again
  QString odeslano_;       // after several recipients' summary
  QFont nadpisFont_;       // the title's own font, before it is made smaller to fit
  bool updating_ = false;  // a change drawn from the model: it is not handed back to it
  bool firstActivation_ = true;
  bool stopped_ = false;
  bool velkeOdeslano_ = false;  // label2Odeslano has its big font
  bool quitWhenShown_ = false;
  // The benchmark's end: the first frame is drawn and the first activation has run.
  bool firstPaint_ = false;
  bool startPoSnimku_ = false;  // timerStart's work waits for the first frame
  bool activated_ = false;
  void QuitWhenShownAndReady();
  // The sidebar's controls, menus and event rules.
  void BuildKontakty();
  bool KontaktyUdalost(QObject* watched, QEvent* event);
  void listKontaktyClick();
  friend class TNKontaktyFiltr;
  QLabel* labelKontaktyStin_ = nullptr;
  QMenu* popupRKontakty = nullptr;
  std::vector<int32_t> radkyKontaktu_;     // the contact index of each row of the sidebar
  TNRadkyKontaktu* radkyModel_ = nullptr;  // the sidebar's rows as its list reads them
  bool tichyVyber_ = false;  // a selection the window makes itself: no recipient is chosen
  // The queue's sends (TfrmMainFronta.cpp).
  friend class TNFrontaOkna;
  std::unique_ptr<TNFrontaOkna> frontaOkna_;
  void SpustFrontu();
  void ZastavFrontu();
  void FrontaInfoClick(const TNInformace& entry);
  // The sidebar's chosen contact and the row of the last press; the address book's and the
  // archive's selected entry and remembered row.
  TNListSelection vyberKontaktu_;
  TNListSelection vyberAdresare_;
  TNListSelection vyberArchivu_;
  // Last member: gone before the rest of the window, so no event reaches a window half destroyed.
  std::unique_ptr<QObject> kontaktyFiltr_;
};
