#pragma once
// The home-server client: every request to the maker's server that is not a send (outages,
// the home account, the login, news) with the identity values they carry. The requests run
// on the sending worker (never the main thread); each one ends at once when the controller's
// Ukoncit is raised. What they change on the window reaches it through the controller's
// main-thread dispatch.
#include <cstdint>
#include <string>

#include "core/TNString.h"

class TNGlobal;
class TNKontext;
class TNSetup;
class TNWebData;

class TNDomovskyServer {
 public:
  explicit TNDomovskyServer(TNGlobal& global);
  TNDomovskyServer(const TNDomovskyServer&) = delete;
  TNDomovskyServer& operator=(const TNDomovskyServer&) = delete;

  // "get-failures.php": the outage flags and the server-reachable flag, then the summary line.
  void NactiVypadky();
  // "get-user-account-info.php": the account settings, the credit panels and the sender box.
  // The activity panel reads "Zjišťuji kredit..." meanwhile, and busyCursor shows the busy
  // cursor on the window.
  void NactiUcet(bool busyCursor, bool showErrors);

  // AppID, AppPrefix, InstID, Version (and sul) of the home-server queries.
  std::string Identita(bool sul) const;

 private:
  TNSetup& Setup();
  // One GET with the proxy settings, ended by the controller's stop; the body, or the empty
  // text when the request failed. reply (when given) receives the parsed items.
  std::string HttpSend(const std::string& url, bool busyCursor, TNWebData* reply);

  TNGlobal& global_;
  TNKontext& kontext_;
};
