// SPDX-License-Identifier: GPL-3.0-or-later
// The queue of messages to be sent later: its times, its numbering and order, its file
// queue.xml (whole bytes), and damaged files reported and kept aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/TestEnv.h"
#include "core/TNDirs.h"
#include "platform/TNClock.h"
#include "platform/TNDataFile.h"
#include "stores/TNFronta.h"

namespace {

namespace fs = std::filesystem;
using kurk3test::MakeTempDir;
using kurk3test::ReadFileBytes;
using kurk3test::WriteFileBytes;

// Parses the display form. Bad text records a test failure without stopping, and whatever t then
// holds is returned.
TNTermin T(const char* text) {
  TNTermin t;
  EXPECT_TRUE(TNTermin::Precti(text, t)) << text;
  return t;
}

// Queued time is fixed, archiving is on and the gateway defaults to 6, so cases only give the due
// time, the recipients and sometimes the text and gateway.
TNZpravaFronty Zprava(const char* kdy, std::vector<TNPrijemceFronty> prijemci,
                      const std::string& text = "Ahoj", int brana = 6) {
  TNZpravaFronty z;
  z.kdy = T(kdy);
  z.zarazeno = T("16.12.2026 09:00");
  z.brana = brana;
  z.text = text;
  z.archivovat = true;
  z.prijemci = std::move(prijemci);
  return z;
}

std::vector<int32_t> Cisla(const TNFronta& f) {
  std::vector<int32_t> r;
  for (const TNZpravaFronty& z : f.Zpravy()) r.push_back(z.cislo);
  return r;
}

// Lists the files in the same folder whose names start with NAME.damaged-.
std::vector<std::string> KeptAside(const std::string& path) {
  std::vector<std::string> out;
  const fs::path p(path);
  const std::string prefix = p.filename().string() + ".damaged-";
  for (const auto& e : fs::directory_iterator(p.parent_path()))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
  return out;
}

// Each % is replaced by the table's row count in Hlavicka.
const char kHlavickaZprav[] =
    "<table name=\"Queue\" rows=\"%\">\n<col>\n"
    "<item name=\"Number\" type=\"50\">Number</item>\n"
    "<item name=\"Due\" type=\"50\">Due</item>\n"
    "<item name=\"Queued\" type=\"50\">Queued</item>\n"
    "<item name=\"Gateway\" type=\"50\">Gateway</item>\n"
    "<item name=\"Archive\" type=\"50\">Archive</item>\n"
    "<item name=\"ClearText\" type=\"50\">ClearText</item>\n"
    "<item name=\"ClearNumber\" type=\"50\">ClearNumber</item>\n"
    "<item name=\"Text\" type=\"50\">Text</item>\n</col>\n";
const char kHlavickaPrijemcu[] =
    "<table name=\"QueueRecipients\" rows=\"%\">\n<col>\n"
    "<item name=\"Number\" type=\"50\">Number</item>\n"
    "<item name=\"Phone\" type=\"50\">Phone</item>\n"
    "<item name=\"Name\" type=\"50\">Name</item>\n"
    "<item name=\"Error\" type=\"50\">Error</item>\n</col>\n";

// Replaces only the first %, so Hlavicka(kHlavickaZprav, 2) gives rows="2" and leaves the rest of
// the template unchanged.
std::string Hlavicka(const char* vzor, int radku) {
  std::string s = vzor;
  s.replace(s.find('%'), 1, std::to_string(radku));
  return s;
}

TEST(QueueTime, ReadAndWritten) {
  struct Case {
    const char* text;
    bool valid;
    const char* shown;
  } cases[] = {
      {"17.12.2026 07:00", true, "17.12.2026 07:00"},
      {"1.2.2027 7:05", true, "01.02.2027 07:05"},
      {"29.02.2028 23:59", true, "29.02.2028 23:59"},
      {"29.02.2027 12:00", false, ""},
      {"31.04.2027 12:00", false, ""},
      {"00.01.2027 12:00", false, ""},
      {"17.13.2026 12:00", false, ""},
      {"17.12.2026 24:00", false, ""},
      {"17.12.2026 12:60", false, ""},
      {"17.12.2026 7:5", false, ""},
      {"17.12.26 07:00", false, ""},
      {"17/12/2026 07:00", false, ""},
      {"17.12.2026", false, ""},
      {"17.12.2026 07:00:00", false, ""},
      {" 17.12.2026 07:00", false, ""},
      {"17.12.2026  07:00", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TNTermin t;
    ASSERT_EQ(TNTermin::Precti(c.text, t), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(t.Text(), c.shown);
    TNTermin zpet;
    // The file form of each valid time must read back as the same time.
    ASSERT_TRUE(TNTermin::PrectiSoubor(t.Soubor(), zpet));
    EXPECT_EQ(zpet, t);
  }
  // The file form pads with zeros and puts the year first; the display form puts the day first.
  EXPECT_EQ(T("1.2.2027 7:05").Soubor(), "2027-02-01 07:05");
  TNTermin t;
  for (const char* bad : {"2027-2-01 07:05", "2027-02-30 07:05", "2027-02-01T07:05", "x"})
    EXPECT_FALSE(TNTermin::PrectiSoubor(bad, t)) << bad;
  // Ordered as time runs.
  EXPECT_LT(T("31.12.2026 23:59"), T("1.1.2027 0:00"));
  EXPECT_LT(T("17.12.2026 07:00"), T("17.12.2026 07:01"));
  EXPECT_LT(T("17.11.2026 08:00"), T("16.12.2026 07:00"));

  // The current minute, from the clock or its stand-in.
  TNClockFields f;
  f.year = 2026;
  f.month = 12;
  f.day = 16;
  f.hour = 10;
  f.minute = 4;
  f.second = 59;
  // A fixed clock at 10:04:59 gives the minute 10:04, so the seconds are dropped, not rounded up.
  TNClock::StandIn(&f);
  EXPECT_EQ(TNTermin::Ted(), T("16.12.2026 10:04"));
  TNClock::StandIn(nullptr);
  EXPECT_TRUE(TNTermin::Ted().Platny());
  // With the real clock back, the current minute no longer equals the fixed one.
  EXPECT_NE(TNTermin::Ted(), T("16.12.2026 10:04"));
}

TEST(Queue, NumbersOrderAndChanges) {
  TNFronta f;
  EXPECT_EQ(f.DalsiCislo(), 1);
  // Numbers come from a counter that starts at 1 and rises by one for each message accepted.
  EXPECT_EQ(f.Pridej(Zprava("17.12.2026 07:00", {{"777000001", "Jana", ""}})), 1);
  EXPECT_EQ(f.Pridej(Zprava("16.12.2026 20:00", {{"777000002", "", ""}})), 2);
  EXPECT_EQ(f.Pridej(Zprava("17.12.2026 07:00", {{"777000003", "", ""}})), 3);
  // Refused: nobody to send to, no valid time, a gateway that does not exist.
  EXPECT_EQ(f.Pridej(Zprava("17.12.2026 07:00", {})), 0);
  TNZpravaFronty bez = Zprava("17.12.2026 07:00", {{"777000001", "", ""}});
  bez.kdy = {};
  EXPECT_EQ(f.Pridej(bez), 0);
  // Gateway 7 is refused, while 0, 2 and 6 are accepted elsewhere in these tests.
  EXPECT_EQ(f.Pridej(Zprava("17.12.2026 07:00", {{"777000001", "", ""}}, "x", 7)), 0);
  // Refused messages do not use up a number, so the next one is still 4.
  EXPECT_EQ(f.DalsiCislo(), 4);
  // In the order they fall due, then by number.
  EXPECT_EQ(Cisla(f), (std::vector<int32_t>{2, 1, 3}));
  EXPECT_EQ(f.NaRade(T("16.12.2026 19:59")), (std::vector<int32_t>{}));
  // NaRade returns the messages due at or before the given time, in queue order; at 20:00 that is
  // only 2.
  EXPECT_EQ(f.NaRade(T("16.12.2026 20:00")), (std::vector<int32_t>{2}));
  EXPECT_EQ(f.NaRade(T("1.1.2027 0:00")), (std::vector<int32_t>{2, 1, 3}));

  ASSERT_TRUE(f.ZmenTermin(2, T("18.12.2026 06:00")));
  // Moving 2 to 18.12 puts it last.
  EXPECT_EQ(Cisla(f), (std::vector<int32_t>{1, 3, 2}));
  EXPECT_FALSE(f.ZmenTermin(9, T("18.12.2026 06:00")));
  // A time that is not valid is refused even for a message that exists.
  EXPECT_FALSE(f.ZmenTermin(1, TNTermin{}));
  ASSERT_NE(f.Najdi(2), nullptr);
  EXPECT_EQ(f.Najdi(2)->kdy, T("18.12.2026 06:00"));
  EXPECT_EQ(f.Najdi(9), nullptr);

  // A removed message's number is not given again.
  ASSERT_TRUE(f.Vymaz(3));
  EXPECT_FALSE(f.Vymaz(3));
  // The new message gets 4 and not 3, and at 17.12 08:00 it lands between 1 and 2.
  EXPECT_EQ(f.Pridej(Zprava("17.12.2026 08:00", {{"777000004", "", ""}})), 4);
  EXPECT_EQ(Cisla(f), (std::vector<int32_t>{1, 4, 2}));
}

TEST(Queue, RecipientsLeaveAsTheyAreDelivered) {
  TNFronta f;
  ASSERT_EQ(
      f.Pridej(Zprava("17.12.2026 07:00",
                      {{"777000001", "Jana", ""}, {"777000002", "", ""}, {"777000003", "", ""}})),
      1);
  // A delivered recipient leaves the message, so a second delivery to the same number fails.
  EXPECT_TRUE(f.Doruceno(1, "777000002"));
  EXPECT_FALSE(f.Doruceno(1, "777000002"));
  EXPECT_FALSE(f.Doruceno(2, "777000001"));
  // A failed recipient stays on the message with the error text, and can be sent again later.
  EXPECT_TRUE(f.Selhalo(1, "777000003", "Neodesláno! Došlo k chybě číslo 103."));
  EXPECT_FALSE(f.Selhalo(1, "777000009", "x"));
  ASSERT_NE(f.Najdi(1), nullptr);
  EXPECT_EQ(f.Najdi(1)->prijemci, (std::vector<TNPrijemceFronty>{
                                      {"777000001", "Jana", ""},
                                      {"777000003", "", "Neodesláno! Došlo k chybě číslo 103."}}));
  // Zprava(0) builds the outgoing message for the first remaining recipient, taking gateway, text
  // and archiving from the queued message.
  const TNSlozenaZprava z = f.Najdi(1)->Zprava(0);
  EXPECT_EQ(z.prijemce, "777000001");
  EXPECT_EQ(z.jmenoKontaktu, "Jana");
  EXPECT_EQ(z.brana, 6);
  EXPECT_EQ(z.text, "Ahoj");
  EXPECT_TRUE(z.archivovat);
  EXPECT_FALSE(z.vymazatText);
  // The message goes with its last recipient; its number stays used.
  EXPECT_TRUE(f.Doruceno(1, "777000001"));
  // When the last recipient is delivered, the message leaves the queue, but the counter stays at
  // 2.
  EXPECT_TRUE(f.Doruceno(1, "777000003"));
  EXPECT_EQ(f.Pocet(), 0);
  EXPECT_EQ(f.DalsiCislo(), 2);
}

TEST(Queue, TheFileInWholeAndBackAgain) {
  const std::string dir = MakeTempDir("queue");
  TNFronta f;
  // An empty queue still writes both tables with rows="0" and the counter at 1.
  EXPECT_EQ(f.Text(), "<queue version=\"1\" next=\"1\">\n" + Hlavicka(kHlavickaZprav, 0) +
                          "</table>\n" + Hlavicka(kHlavickaPrijemcu, 0) + "</table>\n</queue>\n");
  // Every character a text may hold comes back: entities as typed, lone CR and LF, UTF-8.
  const std::string text = "Řádek 1\r\nA&B <\"C\"> &lt; &amp;lt; &br;\rkonec ☺";
  TNZpravaFronty a = Zprava("17.12.2026 07:00", {{"777000001", "Jana & <Petr>", ""}}, text, 0);
  a.vymazatCislo = true;
  ASSERT_EQ(f.Pridej(a), 1);
  ASSERT_EQ(f.Pridej(Zprava("16.12.2026 20:30", {{"601000002", "", ""}, {"777000003", "", ""}},
                            "Sraz", 2)),
            2);
  ASSERT_EQ(f.Pridej(Zprava("18.12.2026 20:30", {{"777000009", "", ""}})), 3);
  // Removing 3 empties its rows but leaves the counter at 4.
  ASSERT_TRUE(f.Vymaz(3));
  ASSERT_TRUE(f.Selhalo(2, "601000002", "Přerušeno uživatelem."));
  ASSERT_TRUE(f.UlozSoubor(dir + "queue.xml"));
  // Messages are written in due order (2 before 1) and recipient rows follow the same order. CR
  // becomes &cr;, LF becomes &br; and & becomes &amp;, so "&lt;" that was typed comes back as
  // typed.
  const std::string expected =
      "<queue version=\"1\" next=\"4\">\n" + Hlavicka(kHlavickaZprav, 2) +
      "<row><item>2</item><item>2026-12-16 20:30</item><item>2026-12-16 09:00</item><item>2</item>"
      "<item>1</item><item>0</item><item>0</item><item>Sraz</item></row>\n"
      "<row><item>1</item><item>2026-12-17 07:00</item><item>2026-12-16 09:00</item><item>0</item>"
      "<item>1</item><item>0</item><item>1</item><item>Řádek 1&cr;&br;A&amp;B "
      "&lt;&quot;C&quot;&gt; "
      "&amp;lt; &amp;amp;lt; &amp;br;&cr;konec ☺</item></row>\n"
      "</table>\n" +
      Hlavicka(kHlavickaPrijemcu, 3) +
      "<row><item>2</item><item>601000002</item><item></item><item>Přerušeno uživatelem.</item>"
      "</row>\n"
      "<row><item>2</item><item>777000003</item><item></item><item></item></row>\n"
      "<row><item>1</item><item>777000001</item><item>Jana &amp; &lt;Petr&gt;</item><item></item>"
      "</row>\n"
      "</table>\n</queue>\n";
  EXPECT_EQ(ReadFileBytes(dir + "queue.xml"), expected);

  TNDataFile::Forget();
  TNFronta g;
  ASSERT_TRUE(g.NactiSoubor(dir + "queue.xml"));
  EXPECT_TRUE(TNDataFile::Reports().empty());
  EXPECT_EQ(g.Zpravy(), f.Zpravy());
  EXPECT_EQ(g.Najdi(1)->text, text);
  EXPECT_EQ(g.DalsiCislo(), 4);  // the removed message's number stays used
  // Loading and writing again gives the same bytes, so the file format round-trips exactly.
  EXPECT_EQ(g.Text(), expected);
  // Loading again replaces what was there; a missing file is an empty queue and no report.
  ASSERT_TRUE(g.NactiSoubor(dir + "queue.xml"));
  EXPECT_EQ(g.Pocet(), 2);
  EXPECT_FALSE(g.NactiSoubor(dir + "none.xml"));
  // A missing file returns false and empties the queue, and the counter goes back to 1.
  EXPECT_EQ(g.Pocet(), 0);
  EXPECT_EQ(g.DalsiCislo(), 1);
  EXPECT_TRUE(TNDataFile::Reports().empty());
}

TEST(Queue, ThroughTheContactsFolderBesideTheGroups) {
  TNDirs dirs;
  dirs.company = "Quenlor";
  dirs.product = "KURK3";
  dirs.profile = "Admin";
  TNFronta f;
  ASSERT_EQ(f.Pridej(Zprava("17.12.2026 07:00", {{"777000001", "", ""}})), 1);
  // Uloz writes queue.xml in the contacts folder, and Nacti reads it from there.
  ASSERT_TRUE(f.Uloz(dirs));
  EXPECT_TRUE(fs::exists(dirs.ToContactsFolder() + "queue.xml"));
  TNFronta g;
  ASSERT_TRUE(g.Nacti(dirs));
  EXPECT_EQ(g.Zpravy(), f.Zpravy());
}

// A valid file of three messages and four recipients, damaged in several ways: each is
// reported, keeps what could be read, and is renamed aside whole before the next write.
TEST(Queue, DamagedFilesAreReportedAndKeptAside) {
  TNFronta f;
  f.Pridej(Zprava("17.12.2026 07:00", {{"777000001", "", ""}, {"777000002", "", ""}}, "Prvni"));
  f.Pridej(Zprava("17.12.2026 08:00", {{"777000003", "", ""}}, "Druha"));
  f.Pridej(Zprava("17.12.2026 09:00", {{"777000004", "", ""}}, "Treti"));
  f.Vymaz(3);
  // Message 3 was removed, so the queue holds 1, 2 and 4 and the counter stands at 5.
  f.Pridej(Zprava("17.12.2026 09:00", {{"777000004", "", ""}}, "Ctvrta"));
  const std::string valid = f.Text();
  // A missing search text fails the case and returns the file unchanged.
  auto replace = [&valid](const std::string& from, const std::string& to) {
    std::string s = valid;
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int32_t> messages;  // what loads
    size_t recipients;
    int32_t next;
  };
  // Each case gives the message numbers that load, the total recipients and the next number. The
  // counter is 5 while next="5" is read, is rebuilt past the highest number when it is missing,
  // and is 1 when nothing usable is read.
  const std::vector<Case> cases = {
      // Cut inside the recipients: the messages whose recipients were read come back.
      {"cut", valid.substr(0, valid.find("<row><item>2</item><item>777000003")), {1}, 2, 5},
      {"cut in the messages", valid.substr(0, valid.find("<row><item>2</item>")), {}, 0, 5},
      {"row missing",
       replace("<row><item>4</item><item>777000004</item><item></item><item></item></row>\n", ""),
       {1, 2},
       3,
       5},
      {"row not closed",
       replace("</item></row>\n<row><item>2</item><item>2026",
               "</item>\n<row><item>2</item><item>2026"),
       {4},  // the row swallows the next one up to its end
       1,
       5},
      {"number taken twice",
       replace("<row><item>2</item><item>2026", "<row><item>1</item><item>2026"),
       {1, 4},
       3,
       5},
      {"bad time", replace("2026-12-17 08:00", "2026-12-17 25:00"), {1, 4}, 3, 5},
      {"bad gateway",
       replace("<item>6</item><item>1</item>", "<item>8</item><item>1</item>"),
       {2, 4},
       2,
       5},
      {"bad flag",
       replace("<item>1</item><item>0</item><item>0</item><item>Druha",
               "<item>ano</item><item>0</item><item>0</item><item>Druha"),
       {1, 4},
       3,
       5},
      {"recipient of no message",
       replace("<row><item>4</item><item>777000004", "<row><item>9</item><item>777000004"),
       {1, 2},
       3,
       5},
      {"recipient twice",
       replace("<item>777000002</item>", "<item>777000001</item>"),
       {1, 2, 4},
       3,
       5},
      {"extra item",
       replace("<item>Druha</item>", "<item>Druha</item><item>x</item>"),
       {1, 4},
       3,
       5},
      // A lost counter is found again past the highest number.
      {"counter lost", replace(" next=\"5\"", ""), {1, 2, 4}, 4, 5},
      {"no recipients table",
       valid.substr(0, valid.find("<table name=\"QueueRecipients\"")) + "</queue>\n",
       {},
       0,
       5},
      {"unknown version", replace("version=\"1\"", "version=\"2\""), {}, 0, 1},
      {"no tables", "<queue version=\"1\" next=\"3\">\n</queue>\n", {}, 0, 3},
      {"garbage", std::string("\xFF\xFE\x00\x01garbage", 11), {}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TNDataFile::Forget();
    const std::string dir = MakeTempDir("damaged");
    const std::string path = dir + "queue.xml";
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    TNFronta h;
    // A damaged file that exists still loads successfully as far as it can be read.
    EXPECT_TRUE(h.NactiSoubor(path));
    std::vector<int32_t> loaded;
    size_t recipients = 0;
    for (const TNZpravaFronty& z : h.Zpravy()) {
      loaded.push_back(z.cislo);
      recipients += z.prijemci.size();
      // Every loaded message must be one of f's, with the same text and due time, so nothing is
      // invented.
      ASSERT_NE(f.Najdi(z.cislo), nullptr);
      EXPECT_EQ(z.text, f.Najdi(z.cislo)->text);
      EXPECT_EQ(z.kdy, f.Najdi(z.cislo)->kdy);
    }
    EXPECT_EQ(loaded, c.messages);
    EXPECT_EQ(recipients, c.recipients);
    EXPECT_EQ(h.DalsiCislo(), c.next);
    const auto reports = TNDataFile::Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].path, path);
    // A single report names this path and gives a reason that is not empty.
    EXPECT_FALSE(reports[0].reason.empty());
    EXPECT_EQ(ReadFileBytes(path), c.bytes);  // reading alone changes nothing
    ASSERT_TRUE(h.UlozSoubor(path));
    const auto kept = KeptAside(path);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFileBytes(kept[0]), c.bytes);
    // The save renames the damaged file aside and then writes exactly what Text() produces.
    EXPECT_EQ(ReadFileBytes(path), h.Text());
    EXPECT_EQ(TNDataFile::Reports()[0].keptAs, kept[0]);
  }
  // A folder in the file's place is unreadable: reported, nothing loaded.
  TNDataFile::Forget();
  const std::string dir = MakeTempDir("folder");
  fs::create_directory(dir + "queue.xml");
  TNFronta h;
  // A folder in the file's place returns false and loads nothing, whereas damaged contents return
  // true.
  EXPECT_FALSE(h.NactiSoubor(dir + "queue.xml"));
  EXPECT_EQ(h.Pocet(), 0);
  EXPECT_EQ(TNDataFile::Reports().size(), 1u);
  // Clears the report so it does not carry over into later tests.
  TNDataFile::Forget();
}

}  // namespace
