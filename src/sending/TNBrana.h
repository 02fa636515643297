// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One gateway flow: sends the message of TNOdesilanaZprava and returns a result code
// (1 delivered, 3997 interrupted by the user, anything else a failure). A flow never throws on a
// network failure; it reports progress lines instead.
#include <atomic>
#include <cstdint>
#include <string>

#include "core/TNString.h"

class TNOdesilanaZprava;
class TNSetup;
class TNCaptcha;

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
  virtual int32_t Odesli(const TNOdesilaciKontext& k, int brana) = 0;
};

namespace TNBrany {
constexpr int32_t kDoruceno = 1;
constexpr int32_t kPreruseno = 3997;
constexpr int32_t kBezVysledku = 3998;
}  // namespace TNBrany
