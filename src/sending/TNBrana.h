// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The gateways, what each needs before a send starts, and the flow interface: a flow sends the
// message of TNOdesilanaZprava and returns a TNVysledek code. A flow never throws on a network
// failure; it reports progress lines instead.
#include <atomic>
#include <cstdint>
#include <string>

#include "core/TNString.h"

class TNOdesilanaZprava;
class TNSetup;
class TNCaptcha;

// The gateways as the composer's box, the contacts, the archive and the command line number them;
// the numbers are stored and must not change.
enum class TNBranaId : int32_t {
  Zadna = 0,  // "choose a gateway"
  Vodafone = 1,
  O2 = 2,
  TMobile = 3,
  Placena = 4,  // paid SMS through the home server
  SMSmanagerHigh = 5,
  SMSmanagerLowcost = 6,
};
constexpr int32_t kPocetBran = 7;

// A stored number as it is; one outside 0..6 equals no named gateway.
constexpr TNBranaId BranaId(int32_t cislo) {
  return static_cast<TNBranaId>(cislo);
}
constexpr int32_t Cislo(TNBranaId brana) {
  return static_cast<int32_t>(brana);
}

// Which account a gateway sends through.
enum class TNUcetBrany { Zadny, Domovsky, SMSmanager };

// What a send through a gateway needs before it starts.
struct TNPodminkyBrany {
  bool odesilatel = false;  // its own sender number must be set
  TNUcetBrany ucet = TNUcetBrany::Zadny;
  bool placenaPriVypadku = false;  // a free portal: when out of order, the paid SMS may take over
};

inline constexpr TNPodminkyBrany kPodminkyBran[kPocetBran] = {
    {},
    {true, TNUcetBrany::Zadny, true},
    {false, TNUcetBrany::Zadny, true},
    {false, TNUcetBrany::Zadny, true},
    {false, TNUcetBrany::Domovsky, false},
    {false, TNUcetBrany::SMSmanager, false},
    {false, TNUcetBrany::SMSmanager, false},
};

constexpr TNPodminkyBrany PodminkyBrany(TNBranaId brana) {
  const int32_t n = Cislo(brana);
  return n >= 0 && n < kPocetBran ? kPodminkyBran[n] : TNPodminkyBrany{};
}

// Result codes of a send. The set is open: the home server's and SMSmanager's own error numbers
// pass through as they come, so the codes stay plain integers with names for the known ones.
namespace TNVysledek {
enum Kod : int32_t {
  kNeodeslano = 0,  // connection, database or an unknown reply
  kDoruceno = 1,
  // The home server's paid-SMS answers.
  kChybaPozadavku = 2,
  kChybaFronty = 3,
  kSpatneHeslo = 4,
  kNeznamyUcet = 5,
  kMaloKreditu = 6,
  kVypadekPlacene = -99,
  kPreruseno = 3997,    // interrupted by the user
  kBezVysledku = 3998,  // the send never ran
  kNeniBrana = -32768,  // the program has no flow for the gateway
};
}  // namespace TNVysledek

// What a flow needs besides the message: settings and the values of the deployment and of the
// home-server session.
struct TNOdesilaciKontext {
  TNOdesilanaZprava* zprava = nullptr;
  TNSetup* setup = nullptr;
  std::string zakladniAdresa;  // home server base address, ends with '/'
  int32_t cisloAplikace = 5;
  std::string prefixAplikace = "kurk3";
  int32_t instId = 0;
  std::string smsmanagerEndpoint;  // without the trailing "/Send"
  std::string smsmanagerWeb;
  std::string smsmanagerSupport;
  // Base addresses of the free operator portals (deployment values).
  std::string vodafonePortal;
  std::string o2Portal;
  std::string tmobilePortal;
  // The picture-code hand-off of the free portals (none: a picture code cannot be asked).
  TNCaptcha* captcha = nullptr;
  // Raised when the program stops: a flow waiting for a picture code gives up at once.
  const std::atomic<bool>* ukoncit = nullptr;
};

class TNBrana {
 public:
  virtual ~TNBrana() = default;
  virtual int32_t Odesli(const TNOdesilaciKontext& k, TNBranaId brana) = 0;
};
