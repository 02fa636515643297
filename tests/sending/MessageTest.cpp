// SPDX-License-Identifier: GPL-3.0-or-later
// The message being sent: validation, splitting, the progress log and the watchdog count.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "common/TestEnv.h"
#include "core/TNText.h"
#include "core_common/RecordingSink.h"
#include "online/TNKontext.h"
#include "sending/TNComposer.h"
#include "sending/TNOdesilanaZprava.h"
#include "stores/TNKontakty.h"

namespace {

TNString Part(const TNOdesilanaZprava& z, int i) {
  return z.Casti[i];
}

// Each row changes one value of an otherwise valid message, and a refusal shows exactly one box.
// The number is judged before the gateway and the text. The third row has a bad number, gateway 0
// and an empty text, yet it gets only the digits error.
TEST(Message, ComposedValuesAreCheckedInOrder) {
  struct Case {
    const char* prijemce;
    int brana;
    const char* text;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {"77712345", 5, "x", "Telefonní číslo příjemce musí obsahovat přesně 9 číslic!"},
      {"77712345a", 5, "x", "Telefonní číslo příjemce musí obsahovat pouze číslice!"},
      {"7771a3456", 0, "", "Telefonní číslo příjemce musí obsahovat pouze číslice!"},
      {"7771234567", 5, "x", "Telefonní číslo příjemce musí obsahovat přesně 9 číslic!"},
      {"", 5, "x", "Telefonní číslo příjemce musí obsahovat přesně 9 číslic!"},
      {"777123456", 0, "x", "Není nastaven operátor příjemcova mobilního telefonu!"},
      {"777123456", 5, "", "Není vyplněn text SMS zprávy, který chcete odeslat!"},
      {"777123456", 5, "Ahoj", nullptr},
  };
  // A fresh message and sink for each row keep the boxes of one row out of the next row's count.
  for (const Case& c : cases) {
    TNSlozenaZprava m;
    m.prijemce = c.prijemce;
    m.brana = c.brana;
    m.text = c.text;
    // The text-clearing flag is left as the struct gives it, and the accepted row expects
    // VymazatText false. The two flags set here must come through as set.
    m.archivovat = true;
    m.vymazatCislo = true;
    RecordingSink sink;
    TNOdesilanaZprava z;
    bool ok = z.Napln(m, sink);
    EXPECT_EQ(ok, c.error == nullptr) << c.prijemce;
    if (c.error) {
      // A refused message shows a single error box captioned "Chyba" with the error icon, and
      // Aktivni stays down.
      ASSERT_EQ(sink.shown.size(), 1u) << c.prijemce;
      EXPECT_EQ(sink.shown[0].text, c.error);
      EXPECT_EQ(sink.shown[0].caption, "Chyba");
      EXPECT_EQ(sink.shown[0].icon, TNMsgIcon::Error);
      EXPECT_FALSE(z.Aktivni.load());
    } else {
      EXPECT_TRUE(sink.shown.empty());
      EXPECT_EQ(z.Prijemce.Str(), "777123456");
      EXPECT_EQ(z.Brana, 5);
      EXPECT_EQ(z.Text.Str(), "Ahoj");
      EXPECT_TRUE(z.Archivovat);
      EXPECT_FALSE(z.VymazatText);
      EXPECT_TRUE(z.VymazatCislo);
    }
  }
}

TEST(Message, ContactNameAndLossyTextAreNoted) {
  RecordingSink sink;
  // The aggregate is filled as recipient, gateway, text, contact name and then three flags, all
  // off.
  TNSlozenaZprava m{"601111222", 2, "Ahoj € a ☺", "Jana", false, false, false};
  TNOdesilanaZprava z;
  ASSERT_TRUE(z.Napln(m, sink));
  EXPECT_EQ(TNText::ToUtf8(z.JmenoKontaktu), "Jana");
  EXPECT_TRUE(z.ZtratovyText);  // the smiley has no place in Windows-1250
  // The euro sign has a Windows-1250 code and is kept, while the smiley becomes "?". The expected
  // bytes come from the same conversion, so the literal's encoding does not matter.
  EXPECT_EQ(z.Text.Str(), TNText::Utf8ToCp1250("Ahoj € a ?"));
  // Refilling the same object with text whose every letter fits clears ZtratovyText again, so
  // Napln sets the flag on each fill rather than only raising it.
  m.text = "Příliš žluťoučký kůň";
  ASSERT_TRUE(z.Napln(m, sink));
  EXPECT_FALSE(z.ZtratovyText);
}

// The contact name is not set on the composer. It comes from the contact whose mobile matches the
// recipient, and the composer's message is handed to Napln whole.
TEST(Message, TheComposedMessageIsTakenWhole) {
  TNKontext k;
  int32_t jana = k.kontakty->Pridej("Jana");
  (*k.kontakty)[jana].mobil = "601111222";
  TNComposer& c = *k.composer;
  // The flags are taken in the order archive, clear text, clear number, which matches the false,
  // true, false expected below.
  c.Apply(TNComposerCmd::SetFlags{false, true, false});
  c.Apply(TNComposerCmd::SetRecipient{"601111222"});
  c.Apply(TNComposerCmd::SetGateway{2});
  c.Apply(TNComposerCmd::SetText{"Ahoj ☺"});
  RecordingSink sink;
  TNOdesilanaZprava z;
  ASSERT_TRUE(z.Napln(c.ToMessage(), sink));
  EXPECT_EQ(z.JmenoKontaktu.Str(), "Jana");
  EXPECT_EQ(z.Brana, 2);
  EXPECT_TRUE(z.ZtratovyText);
  EXPECT_EQ(z.Text.Str(), "Ahoj ?");
  EXPECT_FALSE(z.Archivovat);
  EXPECT_TRUE(z.VymazatText);
  EXPECT_FALSE(z.VymazatCislo);
  // An eight-digit recipient fails the refill with the same length error. Only one box is counted
  // because the first fill showed none.
  c.Apply(TNComposerCmd::SetRecipient{"60111122"});
  EXPECT_FALSE(z.Napln(c.ToMessage(), sink));
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].text, "Telefonní číslo příjemce musí obsahovat přesně 9 číslic!");
}

// Each row gives the gateway, the single-message limit s, the per-part size p and, per part, the
// expected numbering prefix and text length. For example, 61 characters on gateway 2 exceed s =
// 60, so they become "1/2 " plus 56 characters and "2/2 " plus 5.
TEST(Message, SplittingIntoNumberedParts) {
  struct Case {
    int brana;
    int s, p;
    int length;
    std::vector<std::pair<std::string, int>> parts;  // numbering, text characters
  } cases[] = {
      {2, 60, 56, 60, {{"", 60}}},
      {2, 60, 56, 61, {{"1/2 ", 56}, {"2/2 ", 5}}},
      {2, 60, 56, 112, {{"1/2 ", 56}, {"2/2 ", 56}}},
      {1, 160, 160, 700, {{"", 700}}},  // gateway 1 never splits
      {3, 160, 156, 160, {{"", 160}}},
      {3, 160, 156, 161, {{"1/2 ", 156}, {"2/2 ", 5}}},
      // More than five parts: only the first five are built.
      {2,
       60,
       56,
       56 * 6 + 3,
       {{"1/5 ", 56}, {"2/5 ", 56}, {"3/5 ", 56}, {"4/5 ", 56}, {"5/5 ", 56}}},
      // A part never grows past the single maximum.
      {4, 160, 160, 330, {{"1/3 ", 156}, {"2/3 ", 156}, {"3/3 ", 10}}},
  };
  for (const Case& c : cases) {
    TNOdesilanaZprava z;
    z.Brana = c.brana;
    std::string text;
    // The text cycles through a to z, so each part's slice differs from its neighbours and a wrong
    // offset shows.
    for (int i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
    z.Text = text.c_str();
    z.RozdelNaCasti(c.s, c.p);
    // A wrong part count ends the row before Part reads indexes that were never built.
    ASSERT_EQ(z.PocetCasti, static_cast<int>(c.parts.size())) << c.brana << "/" << c.length;
    int from = 0;
    for (size_t i = 0; i < c.parts.size(); ++i) {
      const std::string expected =
          c.parts[i].first +
          text.substr(static_cast<size_t>(from), static_cast<size_t>(c.parts[i].second));
      EXPECT_EQ(Part(z, static_cast<int>(i)).Str(), expected)
          << c.brana << "/" << c.length << " part " << i;
      // The expected text of each part starts p characters after the previous one.
      from += c.p;
    }
  }
}

TEST(Message, LastPartTakesTheRemainder) {
  TNOdesilanaZprava z;
  z.Brana = 2;
  // With 61 characters, the last part starts at index 56. The indexes 56 to 60 hold "67890", which
  // gets the "2/2 " prefix.
  z.Text = "0123456789012345678901234567890123456789012345678901234567890";  // 61
  z.RozdelNaCasti(60, 56);
  ASSERT_EQ(z.PocetCasti, 2);
  EXPECT_EQ(z.Casti[1].Str(), "2/2 67890");
}

// Each line goes three ways. It is appended with CRLF to the in-memory copy and to the log file,
// and it is passed without CRLF to NaRadek. A char literal is converted from UTF-8 to
// Windows-1250, while a TNString is taken as it stands.
TEST(Message, ProgressLinesGoToMemoryTheWindowAndTheLogFile) {
  const std::string dir = kurk3test::MakeTempDir("log");
  TNOdesilanaZprava z;
  z.SetLogFile(dir + "sms_log.txt");
  std::vector<std::string> shown;
  z.NaRadek = [&](const TNString& l) { shown.push_back(l.Str()); };
  z.PridejRadek("Odesílám SMS...");
  z.PridejRadek(TNString("druhy"));
  const std::string expected = TNText::Utf8ToCp1250("Odesílám SMS...\r\ndruhy\r\n");
  EXPECT_EQ(z.PrubehKopie().Str(), expected);
  EXPECT_EQ(kurk3test::ReadFileBytes(dir + "sms_log.txt"), expected);
  EXPECT_EQ(shown, (std::vector<std::string>{TNText::Utf8ToCp1250("Odesílám SMS..."), "druhy"}));
  // PosledniAktivita holds seconds from time(), and five seconds of slack cover a slow run.
  EXPECT_GE(z.PosledniAktivita, static_cast<int64_t>(std::time(nullptr)) - 5);

  // A reset starts a new log: the file holds the lines of the current send only.
  z.Vynuluj();
  // The first line after Vynuluj truncates the file instead of appending to it.
  z.PridejRadek("treti");
  EXPECT_EQ(kurk3test::ReadFileBytes(dir + "sms_log.txt"), "treti\r\n");
}

TEST(Message, LogLinesAreAppendedToTheFileOfTheSend) {
  const std::string dir = kurk3test::MakeTempDir("log");
  const std::string path = dir + "sms_log.txt";
  // A missing file gives inode 0, so a comparison fails instead of reading stat garbage.
  auto inode = [&] {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : static_cast<ino_t>(0);
  };
  TNOdesilanaZprava z;
  z.SetLogFile(path);
  // This stands for the previous send's log.
  ASSERT_TRUE(kurk3test::WriteFileBytes(path, "minula zprava\r\n"));
  z.PridejRadek("prvni");  // the first line of a send replaces the last send's log
  EXPECT_EQ(kurk3test::ReadFileBytes(path), "prvni\r\n");
  // The inode is taken after the first line, so the later appends can be shown to reach the same
  // file.
  const ino_t first = inode();
  z.PridejRadek("druhy");
  z.PridejRadek("treti");
  EXPECT_EQ(kurk3test::ReadFileBytes(path), "prvni\r\ndruhy\r\ntreti\r\n");
  EXPECT_EQ(inode(), first);  // the same file, appended to

  // A log removed or changed by someone else is written whole again.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  // After the unlink, the next line rewrites the whole log from the in-memory copy, not just
  // itself.
  z.PridejRadek("ctvrty");
  EXPECT_EQ(kurk3test::ReadFileBytes(path), "prvni\r\ndruhy\r\ntreti\r\nctvrty\r\n");
  // Content of another length ("cizi", four bytes) is likewise replaced by the whole log.
  ASSERT_TRUE(kurk3test::WriteFileBytes(path, "cizi"));
  z.PridejRadek("paty");
  EXPECT_EQ(kurk3test::ReadFileBytes(path), "prvni\r\ndruhy\r\ntreti\r\nctvrty\r\npaty\r\n");

  z.Vynuluj();
  // A TNString built from UTF-8 is stored in Windows-1250, and the reset makes it the log's only
  // line.
  z.PridejRadek(TNText::FromUtf8("nová"));
  EXPECT_EQ(kurk3test::ReadFileBytes(path), TNText::Utf8ToCp1250("nová\r\n"));
}

// The log holds numbers and texts: it is the user's alone, and a link planted in its place or
// in the place of a temporary file never leads the lines into another file.
TEST(Message, LogIsTheUsersAloneAndFollowsNoLink) {
  // A umask of 022 makes the expected 0600 come from the log code rather than the process mask.
  // The old mask is restored at the end.
  const mode_t before = ::umask(022);
  const std::string dir = kurk3test::MakeTempDir("loglink");
  const std::string path = dir + "sms_log.txt";
  const std::string victim = dir + "victim.txt";
  const std::string kept = "nothing of the log belongs here\n";
  // lstat does not follow a link, so a link reports 01000, which can never equal the 0600 expected
  // of the log.
  auto mode = [](const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_mode & 0777 : 01000u;
  };
  ASSERT_TRUE(kurk3test::WriteFileBytes(victim, kept));
  ASSERT_EQ(::chmod(victim.c_str(), 0644), 0);

  // A link where the old log's temporary file was written.
  ASSERT_EQ(::symlink(victim.c_str(), (path + ".tmp").c_str()), 0);
  TNOdesilanaZprava z;
  z.SetLogFile(path);
  // The link at path + ".tmp" is left untouched, and the victim keeps its text.
  z.PridejRadek("prvni");
  EXPECT_EQ(kurk3test::ReadFileBytes(path), "prvni\r\n");
  EXPECT_EQ(mode(path), 0600u);
  EXPECT_EQ(kurk3test::ReadFileBytes(victim), kept);

  // A link in the log's own place, of the very length the log has: neither an appended line
  // nor a new log goes through it.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  // Seven bytes, the size of "prvni\r\n", so the size alone cannot tell the link from the log.
  ASSERT_TRUE(kurk3test::WriteFileBytes(victim, "1234567"));
  ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
  // The whole log, both lines, lands in a regular file that replaces the link.
  z.PridejRadek("druhy");
  EXPECT_EQ(kurk3test::ReadFileBytes(victim), "1234567");
  EXPECT_EQ(kurk3test::ReadFileBytes(path), "prvni\r\ndruhy\r\n");
  EXPECT_EQ(mode(path), 0600u);

  z.Vynuluj();
  ASSERT_EQ(::unlink(path.c_str()), 0);
  ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
  // After a reset, the first line of the new send also replaces a link instead of writing through
  // it.
  z.PridejRadek("novy");
  EXPECT_EQ(kurk3test::ReadFileBytes(victim), "1234567");
  EXPECT_EQ(kurk3test::ReadFileBytes(path), "novy\r\n");
  EXPECT_EQ(mode(path), 0600u);
  ::umask(before);
}

// A log that cannot be opened loses only the file write. The in-memory copy and the NaRadek
// callback still get the line.
TEST(Message, UnwritableLogKeepsTheLine) {
  TNOdesilanaZprava z;
  z.SetLogFile("/nonexistent-folder/for/sure/sms_log.txt");
  int shown = 0;
  z.NaRadek = [&](const TNString&) { ++shown; };
  z.PridejRadek("radek");
  EXPECT_EQ(z.PrubehKopie().Str(), "radek\r\n");
  EXPECT_EQ(shown, 1);
}

// The count rises by one per tick, not by elapsed seconds, once more than three seconds have
// passed since the last line. Ticks at last and last + 3 give 0, last + 4 gives 1 and last + 5
// gives 2. An inactive message leaves 2 as it was.
TEST(Message, WatchdogCountsOnlyAfterThreeSilentSeconds) {
  TNOdesilanaZprava z;
  z.PridejRadek("start");
  const int64_t last = z.PosledniAktivita;
  struct Case {
    bool active;
    int64_t now;
    int32_t expected;
  } cases[] = {
      {true, last, 0},      {true, last + 3, 0},  // not more than 3 s yet
      {true, last + 4, 1},  {true, last + 5, 2},
      {false, last + 9, 2},  // an idle message is not watched
  };
  for (const Case& c : cases) {
    z.Aktivni.store(c.active);
    EXPECT_EQ(z.HlidaciTik(c.now), c.expected) << c.now - last;
  }
  // NecinnostNyni reads the count without ticking.
  z.PridejRadek("dalsi");  // a progress line resets the count
  z.Aktivni.store(true);
  EXPECT_EQ(z.NecinnostNyni(), 0);
}

TEST(Message, ResetEmptiesEverything) {
  TNOdesilanaZprava z;
  z.Aktivni.store(true);
  z.Prijemce = "777123456";
  z.Brana = 5;
  z.Text = "x";
  // The account password is among the fields that Vynuluj must clear.
  z.UcetHeslo = "tajne";
  z.PocetCasti = 2;
  z.Casti[1] = "y";
  z.OdeslanaCast[0].store(true);
  z.PridejRadek("radek");
  z.Vynuluj();
  EXPECT_FALSE(z.Aktivni.load());
  EXPECT_TRUE(z.Prijemce.IsEmpty());
  EXPECT_EQ(z.Brana, 0);
  EXPECT_TRUE(z.Text.IsEmpty());
  EXPECT_TRUE(z.UcetHeslo.IsEmpty());
  EXPECT_EQ(z.PocetCasti, 0);
  EXPECT_TRUE(z.Casti[1].IsEmpty());
  EXPECT_FALSE(z.OdeslanaCast[0].load());
  EXPECT_TRUE(z.PrubehKopie().IsEmpty());
  EXPECT_EQ(z.PosledniAktivita, 0);
}

}  // namespace
