// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's side of the queue of messages sent later. A single-shot timer on the main
// thread checks the queue at each minute (and at once after every change or send result). A
// message that falls due is sent through the composer and the window's send flow, as if the
// user had pressed "Odeslat!": the composer's draft is put aside for the send and restored
// after it, so that nothing being typed is lost. One recipient is sent at a time; a delivered
// recipient leaves the queue, a failed one stays with its reason and is not tried again until
// its message gets a new time (or the person sends it from the start-up offer).
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "sending/TNComposer.h"

class QTimer;
class TfrmMain;
struct TNInformace;
struct TNZpravaFronty;

class TNFrontaOkna {
 public:
  // Entries of the information strip: a message queued (opens the queue page), a message that
  // waits for a person (a click sends it).
  static constexpr int kInfoZarazeno = 7;
  static constexpr int kInfoCekaNaVas = 8;

  explicit TNFrontaOkna(TfrmMain& okno);
  ~TNFrontaOkna();

  // After the login (or the start without one): the messages that fell due meanwhile are
  // offered, then the checks run.
  void Spust();
  void Zastav();
  void Zkontroluj();
  // The next check in ms; a sooner one already planned stays.
  void Naplanuj(int ms);
  void Zmena(int32_t cislo);
  void InfoClick(const TNInformace& entry);
  void OdeslatPozdeji();

 private:
  struct Koncept {
    std::string prijemce;
    int brana = 0;
    std::string text;
    bool archivovat = false;
    bool vymazatText = false;
    bool vymazatCislo = false;
  };
  void NabidniZmeskane();
  // The gateway a recipient's message goes through (its own, the contact's or the prefix's).
  int BranaPrijemce(const TNZpravaFronty& z, const std::string& cislo) const;
  // Why the message cannot go without a person (a picture code, a password), or empty.
  std::string PotrebujeCloveka(const TNZpravaFronty& z, const std::string& cislo) const;
  void Ohlas(const TNZpravaFronty& z, const std::string& proc);
  // Starts the send of one recipient; false when it did not start (its reason is kept).
  bool Odesli(const TNZpravaFronty& z, const std::string& cislo);
  void Vysledek(int32_t kod);
  void ObnovKoncept();
  int DoDalsiMinuty() const;

  TfrmMain& w_;
  QPointer<QTimer> timer_;
  bool bezi_ = false;
  bool nabidnout_ = false;
  bool kontroluje_ = false;
  std::set<int32_t> ponechane_;   // kept at the start-up offer: not sent by the timer this run
  std::set<int32_t> ohlasene_;    // waiting for a person, told in the strip
  std::set<int32_t> pozadovane_;  // a person asked for them: the prompts may come
  std::optional<Koncept> koncept_;
  int32_t cislo_ = 0;  // the queued message whose send runs
  std::string prijemce_;
  std::function<void(int32_t)> predchozi_;
};
