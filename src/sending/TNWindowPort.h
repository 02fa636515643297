// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the controller and the sending flows may ask of a window. The Qt main window, the
// terminal of kurk3-cli and the tests' scripted fake implement it. Texts are UTF-8 here; the
// controller converts to and from Windows-1250 at this boundary.
//
// The port is a one-way view plus the prompts that need a person: the message being composed
// is the composer model's (TNComposer), which the window draws by subscribing to it. A port is
// also the status receiver (TNStatusEvents): attaching the port attaches both.
// Threads: every method is called on the main thread (TNHlavniVlakno carries calls there). The
// controller never calls the port while holding one of its own locks.
#include <string>

#include "core/TNMessageSink.h"
#include "core/TNStatusEvents.h"

// The pages of the universal dialog; NazevStranky gives the name the dialog's tables use.
enum class TNStrankaDialogu {
  AdresarKontaktu,
  NovyKontakt,
  Narozeniny,
  Groups,
  Archiv,
  Proxy,
  SmsUcet,
  ZadatHesloSmsUctu,
  SMSmanager,
  Login,
  NovyUzivatel,
  NastaveniUzivatele,
  OProgramu,
  UvitaciDialog,
  Podpis,
  Captcha,
  Log,
  Fronta,
  OdeslatPozdeji,
};

constexpr const char* NazevStranky(TNStrankaDialogu stranka) {
  switch (stranka) {
    case TNStrankaDialogu::AdresarKontaktu:
      return "AdresarKontaktu";
    case TNStrankaDialogu::NovyKontakt:
      return "NovyKontakt";
    case TNStrankaDialogu::Narozeniny:
      return "Narozeniny";
    case TNStrankaDialogu::Groups:
      return "Groups";
    case TNStrankaDialogu::Archiv:
      return "Archiv";
    case TNStrankaDialogu::Proxy:
      return "Proxy";
    case TNStrankaDialogu::SmsUcet:
      return "SmsUcet";
    case TNStrankaDialogu::ZadatHesloSmsUctu:
      return "ZadatHesloSmsUctu";
    case TNStrankaDialogu::SMSmanager:
      return "SMSmanager";
    case TNStrankaDialogu::Login:
      return "Login";
    case TNStrankaDialogu::NovyUzivatel:
      return "NovyUzivatel";
    case TNStrankaDialogu::NastaveniUzivatele:
      return "NastaveniUzivatele";
    case TNStrankaDialogu::OProgramu:
      return "OProgramu";
    case TNStrankaDialogu::UvitaciDialog:
      return "UvitaciDialog";
    case TNStrankaDialogu::Podpis:
      return "Podpis";
    case TNStrankaDialogu::Captcha:
      return "Captcha";
    case TNStrankaDialogu::Log:
      return "Log";
    case TNStrankaDialogu::Fronta:
      return "Fronta";
    case TNStrankaDialogu::OdeslatPozdeji:
      return "OdeslatPozdeji";
  }
  return "";
}

// What a send shows on the window.
struct TNSendEvent {
  enum class Druh {
    // A send starts: a countdown still running stops, label1Prijemce shows `text` and the page
    // "PrubehOdesilani" comes up.
    Zacatek,
    Vymazani,  // list1Stav emptied (every send starts with an empty list)
    // A progress line `text`: appended to list1Stav, selected and scrolled into view.
    Radek,
    // The send failed: cancel button disabled, the row p1Tlacitka ("Zpět na psaní SMS",
    // "SMS nebyla odeslána, archivována ani vymazána.") shown, focus on "Zpět na psaní SMS".
    Selhani,
    // Delivered: the window runs the countdown of the page "ZpravaOdeslana" (TNOdpocet).
    Doruceno,
  };
  Druh druh = Druh::Radek;
  std::string text;
};

// Answer of a dialog page of the universal dialog.
struct TNDialogAnswer {
  bool opened = false;     // the page could be prepared and shown
  bool confirmed = false;  // closed by its OK / Save button
  std::string text;        // what the page hands back (the typed password of "ZadatHesloSmsUctu")
};

class TNWindowPort : public TNMessageSink, public TNStatusEvents {
 public:
  ~TNWindowPort() override = default;

  // Modal message box (TNMessageSink::Show): text, caption, icon, buttons -> the button pressed.
  // Closing a box without a button counts as Cancel for OkCancel/YesNoCancel, No for YesNo.

  // --- pages of gDesk: "Message", "PrubehOdesilani", "ZpravaOdeslana", "Home", ... -----------
  // The window applies the page's own rules (caption, DisableKomponentOkna, focus, the
  // progress page's cancel button enabled and its button row collapsed).
  virtual void ShowPage(const std::string& page) = 0;
  virtual std::string ActivePage() = 0;

  // --- what a send shows, in the order it happens ---------------------------------------
  virtual void Udalost(const TNSendEvent& udalost) = 0;

  // --- universal dialog -----------------------------------------------------------------
  // Opens the page (e.g. "ZadatHesloSmsUctu", "SmsUcet", "SMSmanager", "Captcha") modally with
  // the two integers of UniDialog and returns when it is closed.
  virtual TNDialogAnswer DialogPage(const std::string& page, int value = 0, int item = 0) = 0;
  TNDialogAnswer DialogPage(TNStrankaDialogu page, int value = 0, int item = 0) {
    return DialogPage(std::string(NazevStranky(page)), value, item);
  }

  // --- sound ------------------------------------------------------------------------------
  // Sound request number: 1 delivered, 2 error, 3 queued (others as the sound thread knows).
  virtual void PlaySound(int request) = 0;

  // --- window as a whole ------------------------------------------------------------------
  // UlozHodnotyNastaveni: placement, recipient, gateway and unsent text into the settings.
  virtual void UlozHodnotyNastaveni() = 0;
  // Closes the main window (the program's stop sequence follows).
  virtual void CloseMainWindow() = 0;
};
