// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/TNProxy.h"

#include "stores/TNKliceNastaveni.h"
#include "stores/TNSetup.h"

TNProxy TNProxy::FromSettings(const TNSetup& settings) {
  TNProxy p;
  p.use = Cti(settings, TNKlice::Proxy_Pouzivat);
  if (!p.use) return p;
  p.host = Cti(settings, TNKlice::Proxy_Host);
  p.port = Cti(settings, TNKlice::Proxy_Port);
  p.authenticate = Cti(settings, TNKlice::Proxy_Overovat);
  if (!p.authenticate) return p;
  p.user = Cti(settings, TNKlice::Proxy_User);
  p.password = Cti(settings, TNKlice::Proxy_Pass);
  return p;
}
