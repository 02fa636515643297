// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the login, new-profile and profile-settings pages run, with their messages told through
// MessageSink(). The pages only collect the fields and put the focus where these ask.
#include <cstdint>
#include <functional>

#include "core/TNString.h"

class TNArchiv;
class TNCommon;
class TNDirs;
class TNKontakty;
class TNSetup;
class TNUsers;

// The field that should get the focus after a failed operation.
enum class TNLoginFocus {
  None,
  UserList,
  UserName,
  Password,         // the password field of the login page or of a settings tab
  CurrentPassword,  // "Původní heslo" of the change-password tab
  NewPassword,
  RepeatPassword,
};

// Tabs of the profile settings page.
enum class TNProfileTab { ChangePassword = 0, ChangeHint = 1, ChangeName = 2, Delete = 3 };

// Everything a login reloads. The hooks are the window's part and may be empty.
struct TNProfileContext {
  TNDirs* dirs = nullptr;
  TNSetup* setup = nullptr;
  TNKontakty* kontakty = nullptr;
  TNArchiv* archiv = nullptr;
  TNCommon* common = nullptr;                 // referrer; may be null
  std::function<void()> prepareTables;        // application tables
  std::function<void(bool)> portableChanged;  // check mark of the portable menu item
  std::function<void()> finishStart;          // window initialisation and panel layout
};

class TNPrihlaseni {
 public:
  // selected: index chosen in the user list (-1 none). placeholderKept: the password field
  // still shows the remembered-password placeholder, untouched by the user.
  static bool PrihlasitUzivatele(TNUsers& users, int32_t selected, const TNString& typed,
                                 bool placeholderKept, bool rememberPassword, bool autoLogin,
                                 TNProfileContext& context, TNLoginFocus* focus = nullptr);

  // newIndex gets the profile the login page should preselect.
  static bool PridatNovehoUzivatele(TNUsers& users, const TNString& userName,
                                    const TNString& displayName, const TNString& password,
                                    const TNString& repeat, const TNString& hint,
                                    int32_t* newIndex = nullptr, TNLoginFocus* focus = nullptr);

  // newText is the new hint or display name; newPassword/newRepeat serve the password tab.
  static bool UlozNastaveniUzivatele(TNUsers& users, int32_t selected, int tab,
                                     const TNString& password, const TNString& newPassword,
                                     const TNString& newRepeat, const TNString& newText,
                                     TNLoginFocus* focus = nullptr);

  // The reload after a successful login: tables, portable mode, settings, referrer, contacts,
  // archive, window.
  static void NactiProfil(TNProfileContext& context);
};
