// SPDX-License-Identifier: GPL-3.0-or-later
// kurk3-cli profiles: the local profiles, without their password verifiers.
#include <ostream>
#include <string>

#include "cli/CliContext.h"
#include "core/TNDirs.h"
#include "stores/TNUsers.h"

namespace kurk3cli {

int RunProfiles(CliContext& cx) {
  // The command takes no options of its own, and the only accepted form is the single word "list";
  // any other positional count or word is a usage error.
  if (!cx.ParseOptions({})) return kUsage;
  if (cx.positional.size() != 1 || cx.positional[0] != "list")
    return cx.Fail("Použití: kurk3-cli profiles list", kUsage);
  TNUsers users;
  users.Load(cx.Dirs(), false);
  // JSON output is a single array, and each element after the first is preceded by ",\n " so every
  // profile starts on its own line.
  if (cx.json) cx.out << "[";
  for (int32_t i = 0; i < users.Count(); ++i) {
    const TNUser& u = users[i];
    // A verifier is no password, but it stays out of sight as well.
    std::string password = users.HasPassword(i) ? "********" : "";
    if (cx.json) {
      cx.out << (i ? ",\n " : "") << "{\"user\":" << CliContext::Json(u.userName)
             << ",\"name\":" << CliContext::Json(u.displayName)
             << ",\"password\":" << (users.HasPassword(i) ? "true" : "false")
             << ",\"hint\":" << CliContext::Json(u.hint)
             << ",\"remember\":" << (u.rememberPassword ? "true" : "false")
             << ",\"autoLogin\":" << (u.autoLogin ? "true" : "false")
             << ",\"current\":" << (i == users.current ? "true" : "false") << "}";
      continue;
    }
    // The tab-separated columns are user, display name, password mask, hint, remember and
    // auto-login as 1 or 0, and unlike JSON there is no current-profile column.
    cx.out << CliContext::Field(u.userName) << "\t" << CliContext::Field(u.displayName) << "\t"
           << password << "\t" << CliContext::Field(u.hint) << "\t" << (u.rememberPassword ? 1 : 0)
           << "\t" << (u.autoLogin ? 1 : 0) << "\n";
  }
  if (cx.json) cx.out << "]\n";
  return kOk;
}

}  // namespace kurk3cli
