#pragma once
// What the controller and the sending flows may ask of a window. The Qt main window, the
// terminal of kurk3-cli and the tests' scripted fake implement it. Texts are UTF-8 here; the
// controller converts to and from Windows-1250 at this boundary.
//
// Threads: every method is called on the main thread, except PostToMain, which any thread may
// call. The controller never calls the port while holding one of its own locks.
// Setting a control's value through the port must not call back into the controller (as a
// programmatic change of a VCL control did not fire its change handler); the controller runs
// the matching handler itself where the program's rules ask for it.
#include <functional>
#include <string>
#include <vector>

#include "core/TNMessageSink.h"

// Answer of a dialog page of the universal dialog.
struct TNDialogAnswer {
  bool opened = false;     // the page could be prepared and shown
  bool confirmed = false;  // closed by its OK / Save button
  std::string text;        // what the page hands back (the typed password of "ZadatHesloSmsUctu")
};

class TNWindowPort : public TNMessageSink {
 public:
  ~TNWindowPort() override = default;

  // Modal message box (TNMessageSink::Show): text, caption, icon, buttons -> the button pressed.
  // Closing a box without a button counts as Cancel for OkCancel/YesNoCancel, No for YesNo.

  // --- composer page "Message" ---------------------------------------------------------
  // A window that holds the composer's controls itself answers these; a port without a
  // composer (the terminal) keeps the defaults, and the composer model holds the message.
  virtual std::string Prijemce() { return std::string(); }  // combo0Prijemce text
  virtual void SetPrijemce(const std::string& /*number*/) {}
  virtual int Brana() { return 0; }  // combo0Brana item index, 0..6
  virtual void SetBrana(int /*index*/) {}
  virtual std::string Text() { return std::string(); }  // memo00Text, line breaks as "\r\n"
  virtual void SetText(const std::string& /*text*/) {}
  // memo00Text maximum length for typing; a longer text already in the box stays whole.
  virtual void SetTextMaxLength(int /*characters*/) {}
  virtual int TextMaxLength() { return 0; }
  virtual bool Archivovat() { return false; }    // check0Archivovat
  virtual bool VymazatText() { return false; }   // check0VymazatText
  virtual bool VymazatCislo() { return false; }  // check0VymazatCislo
  virtual void SetPoOdeslani(bool /*archivovat*/, bool /*vymazatText*/, bool /*vymazatCislo*/) {}
  // combo0CisloOdesilatele: refilled from empty with items, selected index, enabled state.
  virtual void SetOdesilatele(const std::vector<std::string>& /*items*/, int /*selected*/,
                              bool /*enabled*/) {}
  virtual int OdesilatelIndex() { return 0; }
  // label0RecipientName: caption, hint and tag (contact index, -2 for none); the window lays
  // the recipient row out again.
  virtual void SetJmenoPrijemce(const std::string& /*caption*/, const std::string& /*hint*/,
                                int /*tag*/) {}
  // Menu item mnuUpravitAktualnihoPrijemce.
  virtual void SetUpravitPrijemceEnabled(bool /*enabled*/) {}
  // labelMessageTitle and its shadow labelMessageTitleS.
  virtual void SetNadpisZpravy(const std::string& /*title*/) {}
  // btnOdeslat, btn0Odeslat, mnuSend, mnuSend2, mnuSend3.
  virtual void SetOdeslaniPovoleno(bool /*enabled*/) {}
  // Strip p0Odeslano "Tato zpráva byla odeslána." (height 24 when shown, 0 when hidden).
  virtual void SetOdeslanoProuzek(bool /*shown*/) {}

  // --- pages of gDesk: "Message", "PrubehOdesilani", "ZpravaOdeslana", "Home", ... -----------
  // The window applies the page's own rules (caption, DisableKomponentOkna, focus, the
  // progress page's cancel button enabled and its button row collapsed).
  virtual void ShowPage(const std::string& page) = 0;
  virtual std::string ActivePage() = 0;

  // --- progress page "PrubehOdesilani" --------------------------------------------------
  virtual void SetPrubehPrijemce(const std::string& caption) = 0;  // label1Prijemce
  virtual void ClearProgress() = 0;                                // list1Stav emptied
  // Appends to list1Stav, selects the line and scrolls it into view.
  virtual void AddProgressLine(const std::string& line) = 0;
  // After a failed send: cancel button disabled, the row p1Tlacitka ("Zpět na psaní SMS",
  // "SMS nebyla odeslána, archivována ani vymazána.") shown, focus on "Zpět na psaní SMS".
  virtual void ShowFailureButtons() = 0;

  // --- page "ZpravaOdeslana" and its countdown timer timerOdeslano ----------------------
  virtual void SetOkCaption(const std::string& caption) = 0;  // btn2OK
  // Starts (or re-arms) timerOdeslano with the interval; each tick calls
  // TNGlobal::TimerOdeslano on the main thread. Stop disables it.
  virtual void StartOdeslanoTimer(int intervalMs) = 0;
  virtual void StopOdeslanoTimer() = 0;

  // --- universal dialog -----------------------------------------------------------------
  // Opens the page (e.g. "ZadatHesloSmsUctu", "SmsUcet", "SMSmanager", "Captcha") modally with
  // the two integers of UniDialog and returns when it is closed.
  virtual TNDialogAnswer DialogPage(const std::string& page, int value = 0, int item = 0) = 0;

  // --- status bar -------------------------------------------------------------------------
  // Status text of the composer's tab (the summary line "Napsáno znaků: ...").
  virtual void SetStatusText(const std::string& text) = 0;
  // Activity panel: text, activity icon shown or not (NastavAktivitu).
  virtual void SetActivity(const std::string& text, bool showIcon) = 0;
  // Credit panel and SMSmanager credit panel: text and hint (ZobrazKredit decides them).
  virtual void SetCreditPanel(const std::string& text, const std::string& hint) = 0;
  virtual void SetSMSmanagerPanel(const std::string& text, const std::string& hint) = 0;
  // Busy mouse cursor on or off (requests made "with the busy cursor").
  virtual void SetBusyCursor(bool busy) = 0;

  // --- sound ------------------------------------------------------------------------------
  // Sound request number: 1 delivered, 2 error, 3 queued (others as the sound thread knows).
  virtual void PlaySound(int request) = 0;

  // --- window as a whole ------------------------------------------------------------------
  // UlozHodnotyNastaveni: placement, recipient, gateway and unsent text into the settings.
  virtual void UlozHodnotyNastaveni() = 0;
  // Closes the main window (the program's stop sequence follows).
  virtual void CloseMainWindow() = 0;

  // --- threads ----------------------------------------------------------------------------
  // Runs fn on the main thread as soon as it is free, in the order of posting; never blocks,
  // callable from any thread. A modal box or dialog on the main thread must not keep posted
  // calls from running (the Qt side posts a queued invocation; a nested event loop runs it).
  virtual void PostToMain(std::function<void()> fn) = 0;
};
