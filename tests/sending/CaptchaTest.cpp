// SPDX-License-Identifier: GPL-3.0-or-later
// The picture-code hand-off between a worker and the main thread, and the letter tables.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "common/TestEnv.h"
#include "platform/TNFileSystem.h"
#include "platform/TNUserFolders.h"
#include "sending/TNCaptcha.h"
#include "sending/TNPismena.h"

namespace {

// Plays the main thread: keeps the posted calls until the test runs them.
struct Hlavni {
  std::mutex lock;
  std::deque<std::function<void()>> posted;
  std::function<void(std::function<void()>)> Post() {
    return [this](std::function<void()> fn) {
      std::lock_guard<std::mutex> g(lock);
      posted.push_back(std::move(fn));
    };
  }
  bool RunOne() {
    std::function<void()> fn;
    {
      std::lock_guard<std::mutex> g(lock);
      if (posted.empty()) return false;
      fn = std::move(posted.front());
      posted.pop_front();
    }
    fn();
    return true;
  }
  // Waits (bounded, a hang guard) until the worker has posted its call.
  bool WaitPosted() {
    for (int i = 0; i < 2000; ++i) {
      {
        std::lock_guard<std::mutex> g(lock);
        if (!posted.empty()) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
};

struct Opisovac : TNOpisovac {
  std::function<bool(const std::string&, std::string&)> odpoved;
  std::string videnyObrazek;
  int volani = 0;
  bool OpisKod(const std::string& cesta, std::string& kod) override {
    ++volani;
    TNFileSystem::ReadAll(cesta, videnyObrazek);
    return odpoved(cesta, kod);
  }
};

struct Vysledek {
  bool ok = false;
  std::string kod;
};

TEST(Captcha, CodeOrGiveUpFromTheMainThread) {
  struct Case {
    bool opsano;
    const char* kod;
    int32_t tag;
  } cases[] = {{true, "AB 12", TNCaptcha::kHotovo}, {false, "", TNCaptcha::kZruseno}};
  for (const Case& c : cases) {
    Hlavni main;
    auto o = std::make_shared<Opisovac>();
    o->odpoved = [&](const std::string&, std::string& kod) {
      kod = c.kod;
      return c.opsano;
    };
    TNCaptcha captcha(o, main.Post());
    std::atomic<bool> ceka{false};
    captcha.NastavPriznakCekani(&ceka);
    auto worker = std::async(std::launch::async, [&] {
      Vysledek v;
      v.ok = captcha.CekejNaKod("BMpicture", nullptr, v.kod);
      return v;
    });
    ASSERT_TRUE(main.WaitPosted());
    EXPECT_EQ(captcha.Tag(), TNCaptcha::kCeka);
    EXPECT_TRUE(ceka.load());  // the person is awaited
    ASSERT_TRUE(main.RunOne());
    const Vysledek v = worker.get();
    EXPECT_FALSE(ceka.load());
    EXPECT_EQ(v.ok, c.opsano);
    EXPECT_EQ(v.kod, c.kod);
    EXPECT_EQ(captcha.Tag(), c.tag);
    EXPECT_EQ(o->videnyObrazek, "BMpicture");
    std::string file;
    ASSERT_TRUE(TNFileSystem::ReadAll(TNCaptcha::CestaObrazku(), file));
    EXPECT_EQ(file, "BMpicture");
  }
}

TEST(Captcha, WaitEndsAtOnceOnCancelAndALateAnswerIsDropped) {
  for (bool przezFlag : {true, false}) {
    Hlavni main;
    auto o = std::make_shared<Opisovac>();
    o->odpoved = [](const std::string&, std::string& kod) {
      kod = "LATE";
      return true;
    };
    std::atomic<bool> aktivni{true};
    TNCaptcha captcha(o, main.Post());
    auto worker = std::async(std::launch::async, [&] {
      Vysledek v;
      v.ok = captcha.CekejNaKod(
          "BM", [&] { return !aktivni.load(); }, v.kod);
      return v;
    });
    ASSERT_TRUE(main.WaitPosted());
    // The main thread never comes round to the picture: the cancel alone ends the wait.
    if (przezFlag)
      aktivni.store(false);
    else
      captcha.Preruseni();
    ASSERT_EQ(worker.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const Vysledek v = worker.get();
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(v.kod, "");
    EXPECT_EQ(captcha.Tag(), TNCaptcha::kZruseno);
    // The call posted meanwhile shows nothing for a wait that is over.
    ASSERT_TRUE(main.RunOne());
    EXPECT_EQ(o->volani, 0);
  }
}

TEST(Captcha, CodeTypedAfterTheSendWasLoweredIsNotUsed) {
  Hlavni main;
  std::atomic<bool> aktivni{true};
  auto o = std::make_shared<Opisovac>();
  o->odpoved = [&](const std::string&, std::string& kod) {
    aktivni.store(false);  // the send was cancelled while the page was open
    kod = "ABC";
    return true;
  };
  TNCaptcha captcha(o, main.Post());
  auto worker = std::async(std::launch::async, [&] {
    Vysledek v;
    v.ok = captcha.CekejNaKod(
        "BM", [&] { return !aktivni.load(); }, v.kod);
    return v;
  });
  ASSERT_TRUE(main.WaitPosted());
  main.RunOne();
  EXPECT_FALSE(worker.get().ok);
}

TEST(Captcha, NobodyToAskGivesUp) {
  TNCaptcha captcha(nullptr, nullptr);
  std::string kod = "x";
  EXPECT_FALSE(captcha.CekejNaKod("BM", nullptr, kod));
  EXPECT_EQ(kod, "");
}

std::string Le(uint32_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}

// The picture waits in a folder of the user's that nobody else may enter: the program's temp
// folder of the send, else one of its own in the shared temp folder; a planted link is no
// such folder.
TEST(Captcha, ThePictureWaitsInAPrivateFolder) {
  struct Restore {
    const char* old = std::getenv("TMPDIR");
    std::string saved = old != nullptr ? old : "";
    ~Restore() {
      TNUserFolders::SetPrivateTemp("");
      if (old != nullptr)
        ::setenv("TMPDIR", saved.c_str(), 1);
      else
        ::unsetenv("TMPDIR");
    }
  } restore;
  auto mode = [](const std::string& folder) {
    struct stat st {};
    return ::lstat(folder.substr(0, folder.size() - 1).c_str(), &st) == 0 ? st.st_mode & 0777
                                                                          : 01000u;
  };
  const std::string shared = kurk3test::MakeTempDir("shared");
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  ::setenv("TMPDIR", shared.c_str(), 1);
  TNUserFolders::SetPrivateTemp("");

  // Without the program's folder: one of the user's own, made or narrowed to 0700.
  const std::string own = shared + "kurk3-" + TNUserFolders::UserTag() + "/";
  ASSERT_EQ(::mkdir(own.c_str(), 0755), 0);
  EXPECT_EQ(TNCaptcha::CestaObrazku(), own + "captcha.bmp");
  EXPECT_EQ(mode(own), 0700u);

  // The program's temp folder of the send, made when missing.
  const std::string program = shared + "Quenlor/Admin/KURK3/";
  TNUserFolders::SetPrivateTemp(program);
  EXPECT_EQ(TNCaptcha::CestaObrazku(), program + "captcha.bmp");
  EXPECT_EQ(mode(program), 0700u);
  Hlavni hlavni;
  auto opisovac = std::make_shared<Opisovac>();
  opisovac->odpoved = [](const std::string&, std::string& kod) {
    kod = "AB12";
    return true;
  };
  TNCaptcha captcha(opisovac, hlavni.Post());
  std::string kod;
  auto worker =
      std::async(std::launch::async, [&] { return captcha.CekejNaKod("BMpicture", nullptr, kod); });
  ASSERT_TRUE(hlavni.WaitPosted());
  ASSERT_TRUE(hlavni.RunOne());
  EXPECT_TRUE(worker.get());
  EXPECT_EQ(opisovac->videnyObrazek, "BMpicture");
  EXPECT_EQ(kurk3test::ReadFileBytes(program + "captcha.bmp"), "BMpicture");

  // A link in the place of either folder is refused: no picture is written anywhere.
  const std::string elsewhere = kurk3test::MakeTempDir("elsewhere");
  const std::string planted = kurk3test::MakeTempDir("planted");
  ASSERT_EQ(::symlink(elsewhere.c_str(), (planted + "kurk3-" + TNUserFolders::UserTag()).c_str()),
            0);
  ::setenv("TMPDIR", planted.c_str(), 1);
  TNUserFolders::SetPrivateTemp(planted + "kurk3-" + TNUserFolders::UserTag());
  EXPECT_EQ(TNCaptcha::CestaObrazku(), "");
  EXPECT_FALSE(captcha.CekejNaKod("BMpicture", nullptr, kod));
  EXPECT_EQ(kurk3test::ReadFileBytes(elsewhere + "captcha.bmp"), "");
}

TEST(LetterTables, ReadWithTheirLayout) {
  // Two letters: 2x1 "A" (label stored complemented) and 1x2 "bc".
  std::string crp = Le(2, 4);
  crp += Le(2, 1) + Le(1, 1) + Le(0x01020304, 4) + Le(1, 1) + static_cast<char>(~'A');
  crp += std::string("\x00\xff", 2);
  crp +=
      Le(1, 1) + Le(2, 1) + Le(7, 4) + Le(2, 1) + static_cast<char>(~'b') + static_cast<char>(~'c');
  crp += std::string("\x10\x20", 2);
  TNPismena p;
  ASSERT_TRUE(p.NactiZBajtu(crp));
  ASSERT_EQ(p.Pocet(), 2);
  EXPECT_EQ(p.Aktualni, 0);
  EXPECT_EQ(p[0].sirka, 2);
  EXPECT_EQ(p[0].vyska, 1);
  EXPECT_EQ(p[0].kod, 0x01020304u);
  EXPECT_EQ(p[0].popis.Str(), "A");
  EXPECT_EQ(p[0].bunky, (std::vector<std::vector<int32_t>>{{0, 255}}));
  EXPECT_EQ(p[1].popis.Str(), "bc");
  EXPECT_EQ(p[1].bunky, (std::vector<std::vector<int32_t>>{{16}, {32}}));
  // Cut anywhere, the table stays empty instead of reading past the end.
  for (size_t n = 0; n < crp.size(); ++n) {
    EXPECT_FALSE(p.NactiZBajtu(crp.substr(0, n))) << n;
    EXPECT_EQ(p.Pocet(), 0);
    EXPECT_EQ(p.Aktualni, -1);
  }

  std::string o2 = Le(1, 4) + Le(3, 2) + "abc" + Le(5, 2) + Le(65535, 2) + Le(2, 2) + "xy";
  TNCryptograms c;
  ASSERT_TRUE(c.NactiZBajtu(o2));
  ASSERT_EQ(c.Pocet(), 1);
  EXPECT_EQ(c[0].text1.Str(), "abc");
  EXPECT_EQ(c[0].cislo1, 5);
  EXPECT_EQ(c[0].cislo2, 65535);
  EXPECT_EQ(c[0].text2.Str(), "xy");
  EXPECT_FALSE(c.NactiZBajtu(o2.substr(0, o2.size() - 1)));
  EXPECT_EQ(c.Pocet(), 0);
}

TEST(LetterTables, MissingFilesLeaveThemEmpty) {
  EXPECT_FALSE(NactiPismena());
  EXPECT_EQ(GlobalniPismena().Pocet(), 0);
  EXPECT_EQ(GlobalniPismena().Aktualni, -1);
  EXPECT_FALSE(NactiKryptogramy());
  EXPECT_EQ(GlobalniKryptogramy().Pocet(), 0);
}

}  // namespace
