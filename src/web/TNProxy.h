// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The proxy server a request goes through, as one value. FromSettings is the one place that
// reads it from the settings; TNWeb, TNDownload, the proxy page and kurk3-cli hand it on.
#include "core/TNString.h"

class TNSetup;

struct TNProxy {
  bool use = false;
  TNString host;
  TNString port;
  bool authenticate = false;
  TNString user;
  TNString password;

  // The proxy the settings put in effect: the host and port only when it is used, the login
  // only when it is used and authenticates; what is not in effect is left empty, so a stored
  // password does not travel with a request that does not send it.
  static TNProxy FromSettings(const TNSetup& settings);
};
