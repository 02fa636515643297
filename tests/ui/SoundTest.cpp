// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/TestEnv.h"
#include "platform/TNSoundOut.h"
#include "ui/main/TZvuk.h"

namespace {

// Played stands in for the real audio output and records each (slot, bytes) call in order. The
// lambda captures this, so Played must outlive the TZvuk that uses it.
struct Played {
  std::vector<std::pair<int, std::string>> calls;
  TZvuk::Player Player() {
    return [this](int slot, const std::string& bytes) { calls.emplace_back(slot, bytes); };
  }
};

// Each file's content is "RIFF-" plus its own name, so a played buffer shows which file it came
// from. Array index i is the slot (slot 2 is chyba.wav), and withChyba false leaves index 2 out.
std::string SoundsFolder(bool withChyba) {
  const std::string dir = kurk3test::MakeTempDir("sounds");
  const char* files[] = {"info.wav", "vseodeslano.wav", "chyba.wav", "fronta.wav", "odeslano.wav"};
  for (int i = 0; i < 5; ++i) {
    if (i == 2 && !withChyba) continue;
    kurk3test::WriteFileBytes(dir + files[i], std::string("RIFF-") + files[i]);
  }
  return dir;
}

TEST(Sound, PlaysTheRequestedSlotFromMemory) {
  Played played;
  const std::string folder = SoundsFolder(true);
  TZvuk z(folder, played.Player());
  z.NactiSoubory();
  // Playing never goes back to the disk.
  ASSERT_EQ(std::system(("rm -f " + folder + "*.wav").c_str()), 0);
  for (int slot = 0; slot < 5; ++slot) {
    z.Pozadavek(slot);
    z.Krok();
    // Krok consumes the pending request and resets it to -1.
    EXPECT_EQ(z.Request(), -1);
  }
  ASSERT_EQ(played.calls.size(), 5u);
  EXPECT_EQ(played.calls[2].first, 2);
  EXPECT_EQ(played.calls[2].second, "RIFF-chyba.wav");
  EXPECT_EQ(played.calls[3].second, "RIFF-fronta.wav");
}

TEST(Sound, RequestsAreConsumedWhenSilentOrEmpty) {
  struct Case {
    const char* name;
    bool enabled;
    bool withChyba;
    int slot;
    size_t expectedPlays;
    int requestAfter;
  } cases[] = {
      {"sounds off", false, true, 1, 0, -1},
      {"missing chyba.wav silences slot 2", true, false, 2, 0, -1},
      {"missing chyba.wav leaves slot 1", true, false, 1, 1, -1},
      {"empty slot 7", true, true, 7, 0, -1},
      {"slot out of range stays", true, true, 10, 0, 10},
      {"no request", true, true, -1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Played played;
    TZvuk z(SoundsFolder(c.withChyba), played.Player());
    z.NactiSoubory();
    z.Povol(c.enabled);
    z.Pozadavek(c.slot);
    z.Krok();
    EXPECT_EQ(played.calls.size(), c.expectedPlays);
    EXPECT_EQ(z.Request(), c.requestAfter);
  }
}

TEST(Sound, TheNewestRequestReplacesAnOlderOne) {
  Played played;
  TZvuk z(SoundsFolder(true), played.Player());
  z.NactiSoubory();
  z.Pozadavek(3);
  // Only one request is held, so 1 overwrites 3 and the second Krok finds nothing.
  z.Pozadavek(1);
  z.Krok();
  z.Krok();
  ASSERT_EQ(played.calls.size(), 1u);
  EXPECT_EQ(played.calls[0].first, 1);
}

TEST(Sound, MissingFolderLoadsNothing) {
  Played played;
  TZvuk z(kurk3test::TestRoot() + "no-such-folder/", played.Player());
  z.NactiSoubory();
  // A missing folder is not an error: every slot simply stays unloaded.
  for (int slot = 0; slot < TZvuk::kSlots; ++slot) EXPECT_FALSE(z.Nacteno(slot));
}

TEST(Sound, DeviceOutputNeverFailsLoudly) {
  // Not a WAV: nothing plays, nothing throws. A real WAV on the dummy driver plays silently.
  EXPECT_FALSE(TNSoundOut::Instance().PlayWav("not a wav at all"));
  EXPECT_FALSE(TNSoundOut::Instance().PlayWav(""));
  const std::string wav = kurk3test::ReadFileBytes(kurk3test::BinDir() + "Sounds/info.wav");
  ASSERT_FALSE(wav.empty());
  // The library is loaded on this first sound; the test environment selects SDL's dummy driver.
  EXPECT_TRUE(TNSoundOut::Instance().PlayWav(wav));
  TNSoundOut::Instance().Close();
}

TEST(Sound, TerminationSignalsKeepTheirHandlingAfterASound) {
  // A logout or shutdown sends SIGTERM; the sound library must not take it over.
  const std::string wav = kurk3test::ReadFileBytes(kurk3test::BinDir() + "Sounds/info.wav");
  ASSERT_FALSE(wav.empty());
  // Close comes first, so that PlayWav loads the library again in this test. The handlers are then
  // reset to default, so any handler the library installs would show.
  TNSoundOut::Instance().Close();
  for (int sig : {SIGTERM, SIGINT}) std::signal(sig, SIG_DFL);
  ASSERT_TRUE(TNSoundOut::Instance().PlayWav(wav));
  for (int sig : {SIGTERM, SIGINT}) {
    struct sigaction now {};
    ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << sig;
  }
  TNSoundOut::Instance().Close();
}

TEST(Sound, NoSoundCardIsSilenceOnTheTerminalToo) {
  // The ALSA driver on a machine without a sound card (as here) complains on stderr unless the
  // program quiets it. What the process writes to fd 2 meanwhile is kept in a file.
  const std::string wav = kurk3test::ReadFileBytes(kurk3test::BinDir() + "Sounds/info.wav");
  ASSERT_FALSE(wav.empty());
  const std::string errFile = kurk3test::MakeTempDir("alsa") + "stderr.txt";
  const char* before = std::getenv("SDL_AUDIODRIVER");
  const std::string driver = before ? before : "";
  // The ALSA driver is forced, and Close makes the next PlayWav open it under that driver.
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  TNSoundOut::Instance().Close();
  // stderr is flushed first, so that earlier buffered output does not land in the file. fd 2 is
  // saved with dup and then pointed at the file.
  std::fflush(stderr);
  const int saved = dup(2);
  const int file = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  dup2(file, 2);
  close(file);
  // The results are ignored: with no sound card, playing may fail, but it must stay silent.
  for (int i = 0; i < 3; ++i) TNSoundOut::Instance().PlayWav(wav);
  TNSoundOut::Instance().Close();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  // SDL_AUDIODRIVER is restored exactly: the previous value if it was set, otherwise it is
  // removed.
  if (before)
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  const std::string written = kurk3test::ReadFileBytes(errFile);
  EXPECT_EQ(written.find("ALSA lib"), std::string::npos) << written;
}

TEST(Sound, TheShippedFilesFillTheFiveSlots) {
  Played played;
  TZvuk z(kurk3test::BinDir() + "Sounds/", played.Player());
  z.NactiSoubory();
  // The shipped folder loads slots 0 to 4, and every higher slot up to kSlots stays empty.
  for (int slot = 0; slot < TZvuk::kSlots; ++slot) EXPECT_EQ(z.Nacteno(slot), slot < 5) << slot;
}

}  // namespace
