// SPDX-License-Identifier: GPL-3.0-or-later
#include "stores/TNPrihlaseni.h"

#include <string>

#include "core/TNCommon.h"
#include "core/TNDirs.h"
#include "core/TNMessageSink.h"
#include "core/TNText.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"
#include "stores/TNUsers.h"

namespace {

// Shows an error box through MessageSink with an OK button, captioned "Chyba" unless another
// caption is given.
void Error(const std::string& text, const char* caption = "Chyba") {
  MessageSink().Show(text, caption, TNMsgIcon::Error, TNMsgButtons::Ok);
}

void Done(const std::string& text, const char* caption) {
  MessageSink().Show(text, caption, TNMsgIcon::Info, TNMsgButtons::Ok);
}

// The focus out-parameter is optional; when callers pass null they simply get no hint.
void SetFocus(TNLoginFocus* focus, TNLoginFocus value) {
  if (focus) *focus = value;
}

constexpr const char* kUnknownError =
    "V aplikaci došlo k neznámé chybě!\nUkončete program a spusťte jej znovu.";

}  // namespace

bool TNPrihlaseni::PrihlasitUzivatele(TNUsers& users, int32_t selected, const TNString& typed,
                                      bool placeholderKept, bool rememberPassword, bool autoLogin,
                                      TNProfileContext& context, TNLoginFocus* focus) {
  // The focus is cleared first, so a success leaves None rather than a field left over from an
  // earlier failure.
  SetFocus(focus, TNLoginFocus::None);
  if (selected < 0 || selected >= users.Count()) {
    Error("Není vybrán žádný uživatel!");
    SetFocus(focus, TNLoginFocus::UserList);
    return false;
  }
  // The untouched placeholder is enough only while the profile still has rememberPassword set;
  // otherwise the typed text must pass CheckPassword. For example, placeholderKept true with
  // rememberPassword 0 fails without looking at `typed`.
  bool match = (placeholderKept && users[selected].rememberPassword) ||
               (!placeholderKept && users.CheckPassword(selected, typed));
  if (!match) {
    Error("Zadali jste špatné heslo!");
    SetFocus(focus, TNLoginFocus::Password);
    return false;
  }
  // These steps run only after a match: the profile becomes current, the two check boxes are
  // stored, the users file is saved when dirs is known, and then the profile's data is reloaded.
  users.current = selected;
  users[selected].rememberPassword = rememberPassword ? 1 : 0;
  users[selected].autoLogin = autoLogin ? 1 : 0;
  if (context.dirs) users.Save(*context.dirs);
  NactiProfil(context);
  return true;
}

bool TNPrihlaseni::PridatNovehoUzivatele(TNUsers& users, const TNString& userName,
                                         const TNString& displayName, const TNString& password,
                                         const TNString& repeat, const TNString& hint,
                                         int32_t* newIndex, TNLoginFocus* focus) {
  SetFocus(focus, TNLoginFocus::None);
  std::string problem = TNCommon::CheckUserName(userName);
  if (!problem.empty()) {
    Error(problem);
    SetFocus(focus, TNLoginFocus::UserName);
    return false;
  }
  // The pair is checked only when both fields are filled. With one or both empty, Add receives
  // `password` as typed.
  if (!password.IsEmpty() && !repeat.IsEmpty()) {
    bool onRepeat = false;
    problem = TNCommon::CheckPasswordPair(password, repeat, &onRepeat);
    if (!problem.empty()) {
      Error(problem);
      SetFocus(focus, onRepeat ? TNLoginFocus::RepeatPassword : TNLoginFocus::NewPassword);
      return false;
    }
  }
  // Add returns -2 for a name that is taken, another negative value for a failure, and otherwise
  // the new profile's index.
  int32_t index = users.Add(userName, displayName, true, false, hint, password);
  std::string typedName = TNText::ToUtf8(userName);
  if (index == -2) {
    Error("Uživatelské jméno " + typedName +
              " již existuje!\nZadejte jiné uživatelské jméno.\nPoznámka: Na velikosti písmen "
              "nezáleží!",
          "Uživatel již existuje");
    SetFocus(focus, TNLoginFocus::UserName);
    return false;
  }
  if (index < 0) {
    Error(
        "Došlo k chybě při přidávání uživatele!\nProgram nemá pravděpodobně dostatek paměti pro "
        "svou práci.\nUkončete některé programy a opakujte akci. Případně restartujte počítač.");
    return false;
  }
  MessageSink().Show("Nový lokální uživatelský účet " + typedName +
                         " byl úspěšně vytvořen.\nNyní se můžete přihlásit.",
                     "Dokončeno", TNMsgIcon::Info, TNMsgButtons::Ok);
  if (newIndex) *newIndex = index;
  return true;
}

bool TNPrihlaseni::UlozNastaveniUzivatele(TNUsers& users, int32_t selected, int tab,
                                          const TNString& password, const TNString& newPassword,
                                          const TNString& newRepeat, const TNString& newText,
                                          TNLoginFocus* focus) {
  SetFocus(focus, TNLoginFocus::None);
  // `tab` must be one of the four TNProfileTab values, 0 to 3; anything else is reported as the
  // unknown error.
  if (tab < 0 || tab > static_cast<int>(TNProfileTab::Delete)) {
    Error(kUnknownError);
    return false;
  }
  auto which = static_cast<TNProfileTab>(tab);
  if (selected < 0 || selected >= users.Count()) {
    // With no valid selection, Delete is still called with the bad index so that it reports the
    // missing profile itself, and the unknown error follows.
    if (which == TNProfileTab::Delete) {
      users.Delete(selected);  // reports the missing profile itself
      Error(kUnknownError);
    } else {
      Error("Není vybrán žádný uživatel!");
      SetFocus(focus, TNLoginFocus::UserList);
    }
    return false;
  }
  // The display name is taken before anything changes, so the final delete message can still show
  // it after the profile is gone.
  std::string display = TNText::ToUtf8(users[selected].displayName);
  if (which == TNProfileTab::Delete) {
    // Delete asks for confirmation before the password is checked. Any answer but Yes returns
    // false with no message.
    TNMsgResult answer = MessageSink().Show(
        "Opravdu si přejete vymazat lokální uživatelský účet \"" + display +
            "\"?\nVeškeré nastavení a data ve složce tohoto uživatelského účtu budou ztracena!",
        "Vymazání uživatelského účtu", TNMsgIcon::Question, TNMsgButtons::YesNo);
    if (answer != TNMsgResult::Yes) return false;
  }
  // The change-password tab has its own current-password field, so password problems put the focus
  // there instead of on the plain password field.
  TNLoginFocus passwordField = which == TNProfileTab::ChangePassword ? TNLoginFocus::CurrentPassword
                                                                     : TNLoginFocus::Password;
  // The format check applies only to a non-empty password. An empty one is judged by CheckPassword
  // alone.
  if (!password.IsEmpty()) {
    std::string problem = TNCommon::CheckPassword(password);
    if (!problem.empty()) {
      Error(problem);
      SetFocus(focus, passwordField);
      return false;
    }
  }
  if (!users.CheckPassword(selected, password)) {
    Error(which == TNProfileTab::ChangePassword ? "Zadali jste špatné Původní heslo!"
                                                : "Zadali jste špatné heslo!");
    SetFocus(focus, passwordField);
    return false;
  }
  switch (which) {
    case TNProfileTab::ChangePassword: {
      // As with a new profile, the pair is checked only when both are non-empty, and SetPassword
      // gets newPassword either way.
      if (!newPassword.IsEmpty() && !newRepeat.IsEmpty()) {
        bool onRepeat = false;
        std::string problem = TNCommon::CheckNewPasswordPair(newPassword, newRepeat, &onRepeat);
        if (!problem.empty()) {
          Error(problem);
          SetFocus(focus, onRepeat ? TNLoginFocus::RepeatPassword : TNLoginFocus::NewPassword);
          return false;
        }
      }
      if (!users.SetPassword(selected, newPassword)) {
        Error(kUnknownError);
        return false;
      }
      Done("Heslo bylo úspěšně změněno.", "Hotovo");
      return true;
    }
    // The hint and name cases change the profile in memory and call no save here.
    case TNProfileTab::ChangeHint:
      users[selected].hint = newText;
      Done("Návodný text byl úspěšně změněn.", "Hotovo");
      return true;
    case TNProfileTab::ChangeName:
      users[selected].displayName = newText;
      Done("Jméno bylo úspěšně změněno.", "Hotovo");
      return true;
    case TNProfileTab::Delete:
      if (!users.Delete(selected)) {
        Error(kUnknownError);
        return false;
      }
      Done("Lokální uživatelský účet \"" + display + "\" byl úspěšně vymazán.", "Hotovo");
      return true;
  }
  // The range check above admits only the four values handled by the switch.
  return false;
}

void TNPrihlaseni::NactiProfil(TNProfileContext& context) {
  // Tables come first and the window's finishStart comes last, so the window is built over the
  // reloaded data.
  if (context.prepareTables) context.prepareTables();
  if (context.dirs) {
    context.dirs->ReadPortable();
    if (context.portableChanged) context.portableChanged(context.dirs->Portable);
  }
  if (context.setup) {
    // Reset comes before Load because Load changes only the keys its file holds. Without it, the
    // previous profile's values would survive.
    context.setup->Reset();
    if (context.dirs) context.setup->Load(*context.dirs);
  }
  // The referrer is read from the program folder only when both the common tables and dirs are
  // given.
  if (context.common && context.dirs) context.common->ReadReferrer(context.dirs->programFolder);
  if (context.kontakty) {
    // Vymaz comes before Nacti because Nacti leaves the contacts as they are when the file is
    // missing or of another kind. Without it, the previous profile's contacts would stay.
    context.kontakty->Vymaz();
    if (context.dirs) context.kontakty->Nacti(*context.dirs);
  }
  if (context.archiv) {
    // The archive is emptied before it is read, for the same reason as the contacts.
    context.archiv->Vymaz();
    if (context.dirs) context.archiv->Nacti(*context.dirs);
  }
  if (context.finishStart) context.finishStart();
}
