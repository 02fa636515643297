// SPDX-License-Identifier: GPL-3.0-or-later
// The home server's connection check used by the proxy page.
#include <httplib.h>

#include "StandinServer.h"

void StandinRoutes_HomeCheck(kurk3standin::Context& context) {
  context.Get("/products/sms-pigeon/app01/test\\.php",
              [](const httplib::Request&, httplib::Response& res) {
                res.set_content("[ServerCheck:1:]", "text/html");
              });
}
