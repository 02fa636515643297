// SPDX-License-Identifier: GPL-3.0-or-later
// kurk3: the window program.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include "cli/CliHelp.h"
#include "core/TNCommon.h"
#include "core/TNDirs.h"
#include "core/TNText.h"
#include "core/TNVersion.h"
#include "online/TNKontext.h"
#include "platform/TNFontconfig.h"
#include "platform/TNInstanceLock.h"
#include "platform/TNRegistry.h"
#include "stores/TNKontakty.h"
#include "ui/main/TNJedinaInstance.h"
#include "ui/main/TNMessageBox.h"
#include "ui/main/TNObrazky.h"
#include "ui/main/TNPreklady.h"
#include "ui/main/TNStyl.h"
#include "ui/main/TNUkonceni.h"
#include "ui/main/TfrmMain.h"

int main(int argc, char** argv) {
  // Used by the start-up benchmark only: leave as soon as the window has been shown.
  bool quitWhenShown = false;
  bool poRestartu = false;
  for (int i = 1; i < argc; ++i) {
    // Answered before Qt starts, so they work without a display.
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      // Through stdio: a std::cout here would set up the standard streams on every start.
      std::ostringstream help;
      kurk3cli::CliHelp::PrintWindowHelp(help);
      std::fputs(help.str().c_str(), stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("kurk3 (SMS Kurýrek) %s\n", TNVersion::kText);
      return 0;
    }
    if (std::strcmp(argv[i], "--quit-when-shown") == 0) quitWhenShown = true;
    if (std::strcmp(argv[i], "restart") == 0) poRestartu = true;
  }

  // These go on beside Qt's own start.
  TNFontconfig::NactiPredem();
  TNKontext::PredNactiKontakty();
  QApplication app(argc, argv);
  TfrmMain::PredkresliObrazky();
  // They end before Qt and the program do, however soon that is (a second start).
  struct Predem {
    ~Predem() {
      TNObrazky::PockejNaKresleni();
      TNKontakty::PockejNaPredNacteni();
      TNFontconfig::Pockej();
    }
  } predem;
  // Wayland matches the window to the menu entry and its icon by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("cz.quenlor.kurk3"));
  TNPreklady::Install();
  TNStyl::Install();
  TNMessageBox::Install();
  TNRegistry registry("Quenlor", "SMS Kurýrek");
  // The data folder of the mode in force, as the context will find it.
  TNDirs slozky;
  slozky.ReadPortable();
  TNInstanceLock lock(slozky.ToLockFile());
  // A program restarted by the watchdog waits for the old instance to let go of the lock,
  // otherwise the kept message would never be resent.
  if (!TNKontext::ZiskejZamek(lock, poRestartu)) {
    TNJedinaInstance::DruheSpusteni(registry);
    return 0;
  }
  QApplication::setApplicationName(QStringLiteral("kurk3"));
  {
    TNKontext kontext;
    // The window's layout measures its first texts.
    TNFontconfig::Pockej();
    {
      TfrmMain window(kontext, argc, argv, &registry);
      window.SetQuitWhenShown(quitWhenShown);
      TNJedinaInstance instance([&] {
        kontext.common->Log(
            TNText::FromUtf8("Zobrazení okna na žádost dalšího spuštění programu").c_str(),
            nullptr);
        window.ZobrazSe();
      });
      instance.Naslouchej(window.Handle());
      // Open dialogs close first (their loops return), then the window with its stop sequence.
      TNUkonceni ukonceni([] { QApplication::closeAllWindows(); });
      window.show();
      app.exec();
    }
    TNMessageBox::SetParentWindow(nullptr);
  }
  lock.Release();
  return 0;
}
