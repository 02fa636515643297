// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic update against the stand-in's "get-update.php" and "download.php".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EnvGuard.h"
#include "RecordingSink.h"
#include "StandinHarness.h"
#include "cli/Cli.h"
#include "common/RecordBytes.h"
#include "common/TestEnv.h"
#include "core/TNCommon.h"
#include "core/TNDeployment.h"
#include "online/TAktualizace.h"
#include "online/TNUpdate.h"
#include "platform/TNFileSystem.h"

namespace {

using kurk3standin::ReplyAction;
using kurk3standin::ScriptedReply;

// These are the two endpoints the update calls; RequestsFor filters the server's recorded requests
// by these paths.
const char* const kDownload = "/products/sms-pigeon/app01/download.php";
const char* const kGetUpdate = "/products/sms-pigeon/app01/get-update.php";

// A repeatable pattern where byte i is (i * 31 + seed) % 256. Files of equal length but different
// seeds therefore differ, which the changed-on-the-server test relies on with seeds 21 and 22.
std::string Bytes(size_t n, int seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>((i * 31 + static_cast<size_t>(seed)) % 256);
  return s;
}

// Matches "name=" only at the start of the query or right after '&', so "From" does not match
// inside a longer name. The value runs to the next '&', or to the end, because substr clamps the
// npos length. Param("File=a&From=0", "From") gives "0"; an absent name gives an empty string.
std::string Param(const std::string& query, const std::string& name) {
  const std::string key = name + "=";
  size_t at = 0;
  while ((at = query.find(key, at)) != std::string::npos) {
    if (at == 0 || query[at - 1] == '&') {
      const size_t start = at + key.size();
      return query.substr(start, query.find('&', start) - start);
    }
    // Moves past a match that was not at a boundary, so the search can't find it again.
    at += key.size();
  }
  return {};
}

std::string Item(const std::string& name, const std::string& value) {
  return kurk3standin::ReplyItem(name, value);
}

// Builds one download.php answer: the whole file's size, this part's length, whether the file is
// finished, then the part itself. The log expectations below show each item in the form
// "[Name:value:]".
std::string Chunk(size_t size, const std::string& data, bool finished) {
  return Item("FileSize", std::to_string(size)) + Item("DataLength", std::to_string(data.size())) +
         Item("Finished", finished ? "1" : "0") + Item("Data", data);
}

struct Event {
  std::string what;
  std::string text;
};

// The window's status as the update reports it; what the update has no business showing is
// recorded as "other".
class StatusRecorder : public TNStatusEvents {
 public:
  // The callback may run on the update's own thread, which is why the fixture's Record takes a
  // lock before storing.
  explicit StatusRecorder(std::function<void(const std::string&, const std::string&)> record)
      : record_(std::move(record)) {}
  // The array is indexed by the enum's integer value, so its order must follow the enumerators of
  // TNBarvaVerze.
  void SetVersionPanel(TNBarvaVerze colour, const std::string& hint) override {
    const char* names[] = {"black", "silver", "blue"};
    record_(names[static_cast<int>(colour)], hint);
  }
  // The type becomes part of the event name, as in "info6", and the text and hint are joined with
  // '|'.
  void AddInformation(int32_t type, int32_t, const std::string& text,
                      const std::string& hint) override {
    record_("info" + std::to_string(type), text + "|" + hint);
  }
  void NewVersionNotice() override { record_("notice", ""); }
  void SetServerPanel(bool, const std::string&) override { record_("other", "server"); }
  void SetActivity(const std::string& t, bool) override { record_("other", t); }
  void SetCreditPanel(const std::string& t, const std::string&) override { record_("other", t); }
  void SetSMSmanagerPanel(const std::string& t, const std::string&) override {
    record_("other", t);
  }
  void SetBusyCursor(bool) override { record_("other", "cursor"); }
  void AdvertisementsChanged(bool) override { record_("other", "ads"); }
  void SetAdStripHeight(int32_t) override { record_("other", "strip"); }
  bool RetryLogin(int32_t) override {
    record_("other", "login");
    return false;
  }
  void BringToFront() override { record_("other", "front"); }

 private:
  std::function<void(const std::string&, const std::string&)> record_;
};

class UpdateTest : public ::testing::Test {
 protected:
  // Created on first use and shared by every test of the fixture. It is started once, without
  // HTTPS, and never deleted, so it lives until the process ends. A failed start is recorded as a
  // test failure.
  static kurk3standin::InProcessStandin& Standin() {
    static kurk3standin::InProcessStandin* s = [] {
      auto* standin = new kurk3standin::InProcessStandin;
      kurk3standin::Options o;
      o.https = false;
      if (!standin->Start(o)) ADD_FAILURE() << "stand-in did not start";
      return standin;
    }();
    return *s;
  }
  static void Set(const std::string& key, const std::string& value) {
    Standin().Inner().SetValue(key, value);
  }

  // Each test starts with the server's requests and scripts reset, the four offer keys emptied,
  // and fresh folders for updates, program and log, with the log writing to its own folder.
  void SetUp() override {
    Standin().Reset();
    for (const char* key : {"update.version", "update.files", "update.folders", "update.error"}) {
      Set(key, "");
    }
    updateDir = kurk3test::MakeTempDir("update");
    programDir = kurk3test::MakeTempDir("program");
    logDir = kurk3test::MakeTempDir("log");
    log.SetLogFolder(logDir);
  }
  void TearDown() override {
    // Empties the per-file keys and flags the test set, which are listed in cleared. It also gives
    // programDir its write permission back, since one test makes it read-only.
    for (const std::string& key : cleared) Set(key, "");
    ::chmod(programDir.c_str(), 0700);
  }

  void Offer(int version, const std::vector<std::pair<std::string, std::string>>& files,
             const std::string& fileList, const std::string& folderList) {
    // Publishes what get-update.php offers: the version, the two lists, and each file's bytes
    // under "update.file.<name>". The per-file keys are remembered so TearDown can empty them.
    Set("update.version", std::to_string(version));
    Set("update.files", fileList);
    Set("update.folders", folderList);
    for (const auto& [name, bytes] : files) {
      Set("update.file." + name, bytes);
      cleared.push_back("update.file." + name);
    }
  }
  void SetFlag(const std::string& key) {
    Set(key, "1");
    cleared.push_back(key);
  }

  TNUpdateOkoli Okoli() {
    // Builds the update's environment from the fixture: the temporary folders, the server's base
    // address and public key, and this fixture as log and status sink.
    TNUpdateOkoli o;
    o.slozkaAktualizace = updateDir;
    o.slozkaProgramu = programDir;
    o.zakladniAdresa = Standin().HttpBase() + "/products/sms-pigeon/app01/";
    o.verejnyKlic = Standin().Inner().GetValue("update.public_key");
    o.webVyrobce = "www.quenlor.example";
    o.log = &log;
    o.udalosti = &status;
    o.Cekej = [this](int32_t ms) {
      // Records the requested pause without sleeping, so retries run at full speed. Returning true
      // lets the update go on; the tests that stop it return false instead.
      std::lock_guard<std::mutex> g(lock);
      pauses.push_back(ms);
      return true;
    };
    o.SpustProgram = [this](const std::vector<std::string>& argv) {
      // Records the command line instead of starting anything, and reports success.
      started.push_back(argv);
      return true;
    };
    return o;
  }
  void Record(const std::string& what, const std::string& text) {
    std::lock_guard<std::mutex> g(lock);
    events.push_back({what, text});
  }
  int Count(const std::string& what) {
    // Counts events of one kind under the same lock the callback takes.
    std::lock_guard<std::mutex> g(lock);
    int n = 0;
    for (const Event& e : events) n += e.what == what;
    return n;
  }
  std::vector<std::string> Froms(const std::string& file) {
    // Returns the From offsets of every download.php request for one file, in request order.
    std::vector<std::string> out;
    for (const auto& r : Standin().RequestsFor(kDownload)) {
      if (Param(r.query, "File") == file) out.push_back(Param(r.query, "From"));
    }
    return out;
  }
  std::string VersionFile(int version, const std::string& name) {
    // Downloaded files live in a folder named after the version, inside the update folder.
    return kurk3test::ReadFileBytes(updateDir + std::to_string(version) + "/" + name);
  }
  bool StateExists() { return TNFileSystem::CanRead(updateDir + "update.dat"); }

  std::string LogText() {
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(logDir)) {
      all += kurk3test::ReadFileBytes(entry.path().string());
    }
    return all;
  }

  std::string updateDir;
  std::string programDir;
  std::string logDir;
  TNCommon log;
  std::mutex lock;
  std::vector<Event> events;
  StatusRecorder status{
      [this](const std::string& what, const std::string& text) { Record(what, text); }};
  std::vector<int32_t> pauses;
  std::vector<std::vector<std::string>> started;
  std::vector<std::string> cleared;
};

// --- the state file ---------------------------------------------------------------------

std::string T(int prefixBytes, const std::string& text) {
  // Builds a text field as the state file stores it: the length in prefixBytes little-endian
  // bytes, then each byte as 255 minus its value. T(2, "a") is 0x01 0x00 followed by 255 - 97 =
  // 158.
  std::string out;
  for (int i = 0; i < prefixBytes; ++i) out += static_cast<char>((text.size() >> (8 * i)) & 255);
  for (char ch : text) out += static_cast<char>(255 - static_cast<unsigned char>(ch));
  return out;
}
std::string I4(int32_t v) {
  std::string out;
  // Four little-endian bytes of the two's complement value; I4(-1) is four bytes of 255.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 255);
  return out;
}

TEST_F(UpdateTest, StateFileHasTheRecordLayoutByteForByte) {
  // The expected bytes follow this order. First a header: a two-byte length of 17, the
  // 17-character name and a two-byte record version of 1. Then NovaVerze in four bytes, Zahajeno
  // and Dokonceno as one byte each, three texts with four-byte lengths, and the entry count. Each
  // entry holds Stazen and Nainstalovan bytes, Nazev and Slozka with two-byte lengths, then
  // Velikost and Hotovo in four bytes each. Nacti on those bytes must restore every field and the
  // same Bajty.
  TNUpdate u(Okoli());
  u.NovaVerze = 316;
  u.Zahajeno = true;
  u.Dokonceno = false;
  u.ZakladniAdresa = "http://h/app01/";
  u.SeznamSouboru = "kurk3;zvuk.wav;";
  u.SeznamSlozek = "?;Sounds;";
  u.Soubory.resize(2);
  u.Soubory[0].Stazen = true;
  u.Soubory[0].Nazev = "kurk3";
  u.Soubory[0].Slozka = "?";
  u.Soubory[0].Velikost = 600000;
  u.Soubory[0].Hotovo = 600000;
  u.Soubory[1].Nainstalovan = true;
  u.Soubory[1].Nazev = "zvuk.wav";
  u.Soubory[1].Slozka = "Sounds";
  u.Soubory[1].Velikost = -1;
  u.Soubory[1].Hotovo = 0;

  std::string expected;
  expected += std::string("\x11\x00", 2) + "QuenlorAutoUpdate" + std::string("\x01\x00", 2);
  expected += I4(316) + '\x01' + '\x00';
  expected += T(4, "http://h/app01/") + T(4, "kurk3;zvuk.wav;") + T(4, "?;Sounds;");
  expected += I4(2);
  expected += std::string("\x01\x00", 2) + T(2, "kurk3") + T(2, "?") + I4(600000) + I4(600000);
  expected += std::string("\x00\x01", 2) + T(2, "zvuk.wav") + T(2, "Sounds") + I4(-1) + I4(0);

  ASSERT_TRUE(u.Uloz());
  EXPECT_EQ(kurk3test::ReadFileBytes(updateDir + "update.dat"), expected);

  TNUpdate back(Okoli());
  ASSERT_TRUE(back.Nacti());
  EXPECT_EQ(back.Bajty(), expected);
  EXPECT_EQ(back.NovaVerze, 316);
  EXPECT_TRUE(back.Zahajeno);
  EXPECT_FALSE(back.Dokonceno);
  EXPECT_EQ(back.ZakladniAdresa.Str(), "http://h/app01/");
  EXPECT_EQ(back.SeznamSouboru.Str(), "kurk3;zvuk.wav;");
  EXPECT_EQ(back.SeznamSlozek.Str(), "?;Sounds;");
  ASSERT_EQ(back.Soubory.size(), 2u);
  EXPECT_TRUE(back.Soubory[0].Stazen);
  EXPECT_FALSE(back.Soubory[0].Nainstalovan);
  EXPECT_EQ(back.Soubory[0].Nazev.Str(), "kurk3");
  EXPECT_EQ(back.Soubory[0].Slozka.Str(), "?");
  EXPECT_EQ(back.Soubory[0].Velikost, 600000);
  EXPECT_EQ(back.Soubory[0].Hotovo, 600000);
  EXPECT_FALSE(back.Soubory[1].Stazen);
  EXPECT_TRUE(back.Soubory[1].Nainstalovan);
  EXPECT_EQ(back.Soubory[1].Nazev.Str(), "zvuk.wav");
  EXPECT_EQ(back.Soubory[1].Slozka.Str(), "Sounds");
  EXPECT_EQ(back.Soubory[1].Velikost, -1);
  EXPECT_EQ(back.Soubory[1].Hotovo, 0);
}

TEST_F(UpdateTest, StateFileOfAnotherKindVersionOrLengthIsIgnored) {
  TNUpdate u(Okoli());
  u.NovaVerze = 316;
  u.Zahajeno = u.Dokonceno = true;
  u.SeznamSouboru = "a;";
  u.Soubory.resize(1);
  u.Soubory[0].Nazev = "a";
  // The good bytes are built independently with RecordBytes and must equal Bajty. Each broken form
  // must then make Nacti fail without touching the object, leaving NovaVerze at 7 and Soubory
  // empty: a changed record version, a changed header name, a record three bytes short, and an
  // empty file.
  const std::string good = kurk3test::RecordBytes()
                               .Header("QuenlorAutoUpdate", 1)
                               .I4(316)
                               .B(true)
                               .B(true)
                               .T32("")
                               .T32("a;")
                               .T32("")
                               .I4(1)
                               .B(false)
                               .B(false)
                               .T16("a")
                               .T16("")
                               .I4(-1)
                               .I4(0)
                               .Bytes();
  EXPECT_EQ(u.Bajty(), good);

  std::string otherVersion = good;
  // Offset 19 skips the two-byte name length and the 17-byte name, landing on the low byte of the
  // record version.
  otherVersion[2 + 17] = 2;
  std::string otherKind = good;
  otherKind[2] = 'X';
  const std::string shortened = good.substr(0, good.size() - 3);
  for (const std::string& bytes : {otherVersion, otherKind, shortened, std::string()}) {
    ASSERT_TRUE(kurk3test::WriteFileBytes(updateDir + "update.dat", bytes));
    TNUpdate fresh(Okoli());
    fresh.NovaVerze = 7;
    EXPECT_FALSE(fresh.Nacti());
    EXPECT_EQ(fresh.NovaVerze, 7);
    EXPECT_TRUE(fresh.Soubory.empty());
  }
  ASSERT_TRUE(kurk3test::WriteFileBytes(updateDir + "update.dat", good));
  TNUpdate fresh(Okoli());
  // The unchanged bytes, with both flags set, load and count as ready.
  EXPECT_TRUE(fresh.Nacti());
  EXPECT_TRUE(fresh.Pripraveno());
}

// --- the lists ----------------------------------------------------------------------------

TEST_F(UpdateTest, ListsSplitIntoEntriesAndFolders) {
  // The nth file name pairs with the nth folder. Missing folders become empty, extra folders are
  // ignored, and a last name without a closing ';' is dropped. A backslash inside a folder is
  // allowed. Refused are: names containing a separator or equal to "..", folders starting at a
  // root or a drive, and folders climbing out through "..".
  struct Case {
    const char* files;
    const char* folders;
    bool ok;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  const std::string longName(1024, 'n');
  const std::string longest(1023, 'n');
  const std::string longNameList = longName + ";";
  const std::string longestList = longest + ";";
  const std::vector<Case> cases = {
      {"a.bin;b.bin;", "?;Sounds;", true, {{"a.bin", "?"}, {"b.bin", "Sounds"}}},
      {"a.bin;b.bin", "?;Sounds;", true, {{"a.bin", "?"}}},  // no ";" after the second name
      {"a.bin;b.bin;c.bin;", "?;", true, {{"a.bin", "?"}, {"b.bin", ""}, {"c.bin", ""}}},
      {"a.bin;", "Sounds;x;y;", true, {{"a.bin", "Sounds"}}},
      {"", "", true, {}},
      {"a.bin;", "Sounds\\Extra;", true, {{"a.bin", "Sounds\\Extra"}}},
      {longestList.c_str(), "?;", false, {}},  // a name of 1023 bytes is too long to be a file
      {longNameList.c_str(), "?;", false, {}},
      {"../kurk3;", "?;", false, {}},
      {"..;", "?;", false, {}},
      {"a/b;", "?;", false, {}},
      {"a\\b;", "?;", false, {}},
      {"a.bin;", "..\\bin;", false, {}},
      {"a.bin;", "Sounds\\..\\..;", false, {}},
      {"a.bin;", "\\etc;", false, {}},
      {"a.bin;", "/etc;", false, {}},
      {"a.bin;", "C:\\Windows;", false, {}},
  };
  for (const Case& c : cases) {
    TNUpdate u(Okoli());
    u.SeznamSouboru = c.files;
    u.SeznamSlozek = c.folders;
    // The trace cuts the file list to 40 characters so the long-name cases stay readable.
    SCOPED_TRACE(std::string(c.files).substr(0, 40) + " / " + c.folders);
    ASSERT_EQ(u.PripravSoubory(), c.ok);
    if (!c.ok) continue;
    ASSERT_EQ(u.Soubory.size(), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(u.Soubory[i].Nazev.Str(), c.entries[i].first);
      EXPECT_EQ(u.Soubory[i].Slozka.Str(), c.entries[i].second);
      // Every fresh entry starts with Velikost -1.
      EXPECT_EQ(u.Soubory[i].Velikost, -1);
    }
  }
  std::vector<TNString> pieces;
  // Splitting alone accepts a 1023-byte piece and refuses 1024, while PripravSoubory above refuses
  // both, so its name check is stricter than the split.
  EXPECT_TRUE(TNUpdate::RozdelSeznam(longestList.c_str(), pieces));
  EXPECT_FALSE(TNUpdate::RozdelSeznam(longNameList.c_str(), pieces));
}

// --- search, download, install --------------------------------------------------------------

TEST_F(UpdateTest, TwoFileUpdateIsDownloadedInChunksAndInstalled) {
  // get-update.php is asked once, with the running version 315. Files come in parts of at most
  // 250000 bytes: the 600000-byte file takes From 0, 250000 and 500000, and the 1000-byte file
  // takes one request. The signature "kurk3.sig" is fetched too. The run ends ready, with Hotovo
  // and Velikost equal to the file size.
  const std::string big = Bytes(600000, 3);
  const std::string small = Bytes(1000, 91);
  Offer(316, {{"kurk3", big}, {"zvuk.wav", small}}, "kurk3;zvuk.wav;", "?;Sounds;");
  TNUpdate u(Okoli());
  ASSERT_TRUE(TAktualizace::HledejAktualizaci(u));

  const auto search = Standin().RequestsFor(kGetUpdate);
  ASSERT_EQ(search.size(), 1u);
  EXPECT_EQ(search[0].query, "Version=315&AppID=5&AppPrefix=kurk3");
  const auto all = Standin().RequestsFor(kDownload);
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all[0].query, "File=kurk3&Version=316&From=0&MaxLength=250000&AppID=5&AppPrefix=kurk3");
  EXPECT_EQ(Froms("kurk3"), (std::vector<std::string>{"0", "250000", "500000"}));
  EXPECT_EQ(Froms("zvuk.wav"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(Froms("kurk3.sig"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(VersionFile(316, "kurk3"), big);
  EXPECT_EQ(Count("silver"), 4);
  EXPECT_EQ(Count("black"), 4);
  EXPECT_EQ(Count("info6"), 1);
  EXPECT_EQ(Count("notice"), 0);
  ASSERT_TRUE(u.Pripraveno());
  EXPECT_EQ(u.Soubory[0].Hotovo, 600000);
  EXPECT_EQ(u.Soubory[0].Velikost, 600000);

  // The state file on disk says the same as the state in memory.
  TNUpdate stored(Okoli());
  // A second object loaded from disk must give the same bytes, so the state was saved after its
  // last change.
  ASSERT_TRUE(stored.Nacti());
  EXPECT_EQ(stored.Bajty(), u.Bajty());

  RecordingSink sink;
  std::vector<std::string> captions;
  // The two recorded captions show that the installation sets its own caption while it works, then
  // restores the one Titulek returned.
  u.Okoli().Titulek = [] { return std::string("SMS Kurýrek"); };
  u.Okoli().NastavTitulek = [&](const std::string& t) { captions.push_back(t); };
  // The '?' folder puts a file straight into the program folder, and "Sounds" puts it into a
  // subfolder. After a clean installation the state file is gone and no message was shown.
  EXPECT_TRUE(u.NainstalujAktualizaci());
  EXPECT_EQ(kurk3test::ReadFileBytes(programDir + "kurk3"), big);
  EXPECT_EQ(kurk3test::ReadFileBytes(programDir + "Sounds/zvuk.wav"), small);
  EXPECT_FALSE(StateExists());
  EXPECT_TRUE(sink.shown.empty());
  EXPECT_EQ(captions,
            (std::vector<std::string>{"Dokončuji automatickou aktualizaci...", "SMS Kurýrek"}));
}

TEST_F(UpdateTest, InterruptedDownloadResumesAtTheNextRunFromTheLocalSize) {
  const std::string big = Bytes(600000, 5);
  Offer(317, {{"kurk3", big}}, "kurk3;", "?;");
  {
    TNUpdate u(Okoli());
    // The program closes while the second chunk is awaited.
    u.Okoli().Cekej = [&u](int32_t) {
      // Cekej is called before the second part; calling Zastav and returning false ends the run
      // after 250000 bytes.
      u.Zastav();
      return false;
    };
    EXPECT_FALSE(TAktualizace::HledejAktualizaci(u));
    EXPECT_EQ(VersionFile(317, "kurk3"), big.substr(0, 250000));
    // Closing removes the unfinished state; the file stays.
    EXPECT_TRUE(u.NainstalujAktualizaci());
    EXPECT_FALSE(StateExists());
  }
  Standin().Reset();
  // The next run finds no state, yet it continues from the partial file's size and asks only for
  // From 250000 and 500000.
  TNUpdate next(Okoli());
  ASSERT_TRUE(TAktualizace::HledejAktualizaci(next));
  EXPECT_EQ(Froms("kurk3"), (std::vector<std::string>{"250000", "500000"}));
  EXPECT_EQ(VersionFile(317, "kurk3"), big);
}

TEST_F(UpdateTest, ACompleteDownloadIsReadyAtTheNextRunWithoutFileRequests) {
  // Once a whole version and its state are on disk, the next run still searches once but fetches
  // nothing and is ready at once.
  Offer(318, {{"a.bin", Bytes(10, 1)}}, "a.bin;", "?;");
  {
    TNUpdate u(Okoli());
    ASSERT_TRUE(TAktualizace::HledejAktualizaci(u));
  }
  Standin().Reset();
  TNUpdate next(Okoli());
  EXPECT_TRUE(TAktualizace::HledejAktualizaci(next));
  EXPECT_EQ(Standin().RequestsFor(kGetUpdate).size(), 1u);
  EXPECT_TRUE(Standin().RequestsFor(kDownload).empty());
  EXPECT_TRUE(next.Pripraveno());
}

TEST_F(UpdateTest, FailingChunksAreRequestedAgainAfterAGrowingPause) {
  const std::string big = Bytes(300000, 9);
  Offer(319, {{"kurk3", big}}, "kurk3;", "?;");
  // Two scripted drops, then two scripted errors, make the first four requests for From 0 fail.
  // The fifth request gets the first part and the sixth gets the rest.
  ScriptedReply drop;
  drop.path = kDownload;
  drop.action = ReplyAction::Drop;
  drop.body = "[FileSize:300000:]";
  drop.times = 2;
  ASSERT_TRUE(Standin().Script(drop));
  ScriptedReply error;
  error.path = kDownload;
  error.body = Item("ErrorCode", "9") + Item("ErrorText", "Chyba serveru");
  error.times = 2;
  ASSERT_TRUE(Standin().Script(error));
  TNUpdate u(Okoli());
  ASSERT_TRUE(TAktualizace::HledejAktualizaci(u));
  EXPECT_EQ(VersionFile(319, "kurk3"), big);
  EXPECT_EQ(Froms("kurk3"), (std::vector<std::string>{"0", "0", "0", "0", "0", "250000"}));
  // Four failures double the pause; the first chunk brings it back to 50 ms.
  ASSERT_GE(pauses.size(), 5u);
  EXPECT_EQ(std::vector<int32_t>(pauses.begin(), pauses.begin() + 5),
            (std::vector<int32_t>{50, 100, 200, 400, 800}));
  // The server's error brings the notice of a newer version, once.
  EXPECT_EQ(Count("notice"), 1);
  // Every answer is logged, without the chunk's bytes.
  const std::string logged = LogText();
  EXPECT_NE(logged.find("Update result: [ErrorCode:9:][ErrorText:Chyba serveru:]"),
            std::string::npos);
  EXPECT_NE(
      logged.find("Update result: [FileSize:300000:][DataLength:250000:][Finished:0:][Data:...]"),
      std::string::npos);
  // The log also names the file being written inside the version folder.
  EXPECT_NE(logged.find("Saving to file: " + updateDir + "319/kurk3"), std::string::npos);
}

TEST_F(UpdateTest, FinishedAndTheLocalSizeDecideTheEndOfAFile) {
  // Each case: bytes already on disk, the scripted replies, the requests expected, the file.
  struct Case {
    const char* name;
    std::string local;
    std::vector<std::string> replies;
    size_t requests;
    std::string file;
  };
  const std::string whole = "0123456789";
  // A file counts as complete only when its local size reaches FileSize and the answer says
  // Finished. A full local file without Finished needs a second request. Finished with only 5 of
  // the 10 bytes still asks for the rest. An answer with no Finished item is dropped whole and
  // asked for again.
  const std::vector<Case> cases = {
      {"as long as FileSize, finished", whole, {Chunk(10, "", true)}, 1, whole},
      {"as long as FileSize, not finished yet",
       whole,
       {Chunk(10, "", false), Chunk(10, "", true)},
       2,
       whole},
      {"finished but still shorter",
       "",
       {Chunk(10, "01234", true), Chunk(10, "56789", true)},
       2,
       whole},
      {"no Finished item: the chunk is not taken",
       "",
       {Item("FileSize", "10") + Item("DataLength", "10") + Item("Data", whole),
        Chunk(10, whole, true)},
       2,
       whole},
      {"empty file", "", {Chunk(0, "", true)}, 1, ""},
  };
  int version = 400;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Standin().Reset();
    // A fresh update folder and a new version for each case keep the files and keys of earlier
    // cases out of the way.
    updateDir = kurk3test::MakeTempDir("update");
    ++version;
    // The signature the stand-in hands out covers the file the replies build.
    Offer(version, {{"f.bin", c.file}}, "f.bin;", "?;");
    // The empty file needs an extra server flag; SetFlag adds it to cleared so TearDown removes
    // it.
    if (c.file.empty()) SetFlag("update.file.f.bin.empty");
    // Bytes already on disk are planted in the version folder before the run, which must then
    // continue from their length.
    if (!c.local.empty()) {
      ASSERT_TRUE(TNFileSystem::MakeFolders(updateDir + std::to_string(version)));
      ASSERT_TRUE(
          kurk3test::WriteFileBytes(updateDir + std::to_string(version) + "/f.bin", c.local));
    }
    for (const std::string& body : c.replies) {
      ScriptedReply r;
      r.path = kDownload;
      r.body = body;
      r.times = 1;
      ASSERT_TRUE(Standin().Script(r));
    }
    TNUpdate u(Okoli());
    // Called directly, bypassing the search; note that the folder list comes before the file list.
    ASSERT_TRUE(u.StahniAktualizaci(version, Okoli().zakladniAdresa.c_str(), "?;", "f.bin;"));
    EXPECT_EQ(Froms("f.bin").size(), c.requests);
    EXPECT_EQ(VersionFile(version, "f.bin"), c.file);
    // Even the empty file must exist afterwards.
    EXPECT_TRUE(TNFileSystem::CanRead(updateDir + std::to_string(version) + "/f.bin"));
  }
}

TEST_F(UpdateTest, AServerThatIsDownGetsOnlyAFewDozenRequestsAMinute) {
  // This server accepts and closes every connection. Cekej keeps a virtual clock of the requested
  // pauses and stops the update once they add up to a minute, so the number of requests per minute
  // can be checked without waiting. The pauses never shrink, and the last one is 30000 ms.
  kurk3standin::RawServer down;
  ASSERT_TRUE(down.Start(kurk3standin::RawServer::Mode::Close));
  TNUpdateOkoli o = Okoli();
  o.zakladniAdresa = down.Base() + "/app01/";
  int64_t clock = 0;
  TNUpdate u(o);
  u.Okoli().Cekej = [&](int32_t ms) {
    pauses.push_back(ms);
    clock += ms;
    return clock < 60000;
  };
  u.SeznamSouboru = "kurk3;";
  EXPECT_FALSE(u.StahniAktualizaci(320, o.zakladniAdresa.c_str(), "?;", "kurk3;"));
  const size_t requests = down.Received().size();
  EXPECT_GE(requests, 5u);
  EXPECT_LE(requests, 36u);
  EXPECT_EQ(pauses.back(), 30000);
  for (size_t i = 1; i < pauses.size(); ++i) EXPECT_GE(pauses[i], pauses[i - 1]);
}

TEST_F(UpdateTest, ClosingEndsTheUpdateThreadWithinASecond) {
  Offer(321, {{"kurk3", Bytes(600000, 2)}}, "kurk3;", "?;");
  ScriptedReply hang;
  hang.path = kDownload;
  // A request that is never answered keeps the thread inside the download when Zastav comes.
  hang.action = ReplyAction::Hang;
  ASSERT_TRUE(Standin().Script(hang));
  TNUpdateOkoli o = Okoli();
  o.Cekej = nullptr;  // real pauses on the stop signal
  TNUpdate u(o);
  TAktualizace thread(u);
  ASSERT_TRUE(thread.Spust());
  EXPECT_FALSE(thread.Spust());  // once per run
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits up to 10 seconds for the thread's first download request, so the stop arrives while that
  // request is pending.
  while (Standin().RequestsFor(kDownload).empty() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(Standin().RequestsFor(kDownload).empty());
  {
    // The request hangs until the stand-in stops: a stop that waited for it is a hang.
    kurk3test::HangGuard guard(std::chrono::seconds(45), "The stop of the update thread");
    thread.Zastav();
  }
  // After Zastav the thread is not running, has no successful result, and can't be started again.
  EXPECT_FALSE(thread.Bezi());
  EXPECT_FALSE(thread.Vysledek());
  EXPECT_FALSE(thread.Spust());
}

TEST_F(UpdateTest, AnUnsignedOrAlteredFileIsDeletedAndNeverInstalled) {
  struct Case {
    const char* name;
    const char* flag;  // stand-in value for the second file, empty for none
    bool tamper;       // the downloaded second file is changed before the installation
    std::string key;   // empty: the stand-in's public key
    std::string bad;   // the file refused
  };
  // A valid Ed25519 key that did not sign anything here.
  const std::string otherKey =
      "-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEAGb9ECWmEzf6FQbrBZ9w7lshQhqowtrbLDFw4rXAxZuE=\n"
      "-----END PUBLIC KEY-----\n";
  // Covers four ways a file fails its signature. The first three are refused right after the
  // download. A file changed on disk later is caught by the installation, which shows a message
  // naming it. In every case nothing reaches the program folder, the refused file is deleted, and
  // the stored state keeps Dokonceno false.
  const std::vector<Case> cases = {
      {"missing signature", "update.nosig.b.bin", false, "", "b.bin"},
      {"wrong signature", "update.badsig.b.bin", false, "", "b.bin"},
      {"another key", "", false, otherKey, "a.bin"},
      {"tampered after the download", "", true, "", "b.bin"},
  };
  int version = 500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++version;
    Offer(version, {{"a.bin", Bytes(100, 1)}, {"b.bin", Bytes(200, 2)}}, "a.bin;b.bin;", "?;?;");
    // An empty flag string means no extra server flag for this case.
    if (c.flag[0] != '\0') SetFlag(c.flag);
    TNUpdateOkoli o = Okoli();
    if (!c.key.empty()) o.verejnyKlic = c.key;
    TNUpdate u(o);
    RecordingSink sink;
    const bool ready = TAktualizace::HledejAktualizaci(u);
    if (c.tamper) {
      ASSERT_TRUE(ready);
      std::string bytes = VersionFile(version, "b.bin");
      // Flips one bit inside the 200-byte file after its signature was accepted.
      bytes[50] ^= 1;
      ASSERT_TRUE(kurk3test::WriteFileBytes(updateDir + std::to_string(version) + "/b.bin", bytes));
      EXPECT_FALSE(u.NainstalujAktualizaci());
      ASSERT_EQ(sink.shown.size(), 1u);
      EXPECT_EQ(sink.shown[0].caption, "Chyba Automatické aktualizace");
      EXPECT_NE(sink.shown[0].text.find("\"b.bin\""), std::string::npos);
    } else {
      // Refused as soon as it is downloaded: the run ends without an update.
      EXPECT_FALSE(ready);
      EXPECT_NE(u.Chyba.find("\"" + c.bad + "\""), std::string::npos) << u.Chyba;
      EXPECT_TRUE(sink.shown.empty());
    }
    EXPECT_FALSE(TNFileSystem::CanRead(programDir + "a.bin"));
    EXPECT_FALSE(TNFileSystem::CanRead(programDir + "b.bin"));
    // The refused file is deleted, so the next run fetches it whole; a good one is kept.
    EXPECT_FALSE(TNFileSystem::CanRead(updateDir + std::to_string(version) + "/" + c.bad));
    TNUpdate stored(Okoli());
    ASSERT_TRUE(stored.Nacti());
    EXPECT_FALSE(stored.Dokonceno);
    // With the other key, a.bin is the first file and is refused; in the other cases a.bin passes
    // and stays downloaded. b.bin is never kept: it is either refused or never fetched.
    EXPECT_EQ(stored.Soubory[0].Stazen, c.bad != "a.bin");
    EXPECT_FALSE(stored.Soubory[1].Stazen);
    // The update folder stays between cases, so the flags and the state file are cleared here, and
    // each case uses a new version.
    for (const std::string& key : cleared) Set(key, "");
    TNFileSystem::Remove(updateDir + "update.dat");
  }
}

TEST_F(UpdateTest, ANameThatClimbsOutIsRefusedBeforeAnythingIsFetched) {
  // The file list names a parent folder, so the search ends before any download and nothing is
  // written beside the update folder.
  Offer(601, {}, "../evil;", "?;");
  TNUpdate u(Okoli());
  EXPECT_FALSE(TAktualizace::HledejAktualizaci(u));
  EXPECT_TRUE(Standin().RequestsFor(kDownload).empty());
  EXPECT_FALSE(TNFileSystem::CanRead(updateDir + "evil"));

  // A state file edited to name another place is refused by the installation too.
  TNUpdate edited(Okoli());
  // A hand-built ready state whose folder climbs out of the program folder; the installation must
  // refuse it with a message.
  edited.NovaVerze = 601;
  edited.Zahajeno = edited.Dokonceno = true;
  edited.Soubory.resize(1);
  edited.Soubory[0].Stazen = true;
  edited.Soubory[0].Nazev = "kurk3";
  edited.Soubory[0].Slozka = "..\\..\\tmp";
  ASSERT_TRUE(edited.Uloz());
  RecordingSink sink;
  EXPECT_FALSE(edited.NainstalujAktualizaci());
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_NE(sink.shown[0].text.find("mimo složku programu"), std::string::npos);
  EXPECT_TRUE(StateExists());  // kept as it was: nothing was copied or dropped
}

TEST_F(UpdateTest, AProgramFolderThatIsNotWritableGetsTheNoticeAndNoWrite) {
  // With programDir read-only, MuzeKopirovat reports false. The download still runs, but the user
  // gets the notice instead of the info6 event, plus a blue version panel whose hint names the
  // version folder. The installation then copies nothing, keeps the downloaded file and drops the
  // state.
  const std::string bytes = Bytes(1000, 4);
  Offer(602, {{"kurk3", bytes}}, "kurk3;", "?;");
  // TearDown gives the write permission back.
  ASSERT_EQ(::chmod(programDir.c_str(), 0500), 0);
  TNUpdate u(Okoli());
  ASSERT_FALSE(u.MuzeKopirovat());
  ASSERT_TRUE(TAktualizace::HledejAktualizaci(u));
  EXPECT_EQ(Count("notice"), 1);
  EXPECT_EQ(Count("info6"), 0);
  bool toldWhere = false;
  for (const Event& e : events) {
    if (e.what == "blue" && e.text.find(updateDir + "602/") != std::string::npos) toldWhere = true;
  }
  EXPECT_TRUE(toldWhere);
  RecordingSink sink;
  EXPECT_FALSE(u.NainstalujAktualizaci());
  EXPECT_FALSE(TNFileSystem::CanRead(programDir + "kurk3"));
  EXPECT_EQ(VersionFile(602, "kurk3"), bytes);
  EXPECT_FALSE(StateExists());
}

TEST_F(UpdateTest, TheInstallerCaseRunsTheVerifiedProgram) {
  struct Case {
    const char* folder;
    std::vector<std::string> args;
    const char* opening;
  };
  // A single file named update.exe is run, not copied, from its place in the version folder. With
  // folder '?' it gets --silent; with "Setup" it gets no arguments. Each case shows a message
  // opening with its own text. Once the program has started, the state is removed so it runs only
  // once.
  const std::vector<Case> cases = {
      {"?;", {"--silent"}, "Nyní proběhne automatická aktualizace programu spuštěním souboru:\n\n"},
      {"Setup;", {}, "Nyní bude spuštěna instalace aktualizace programu, kterou proveďte dle"},
  };
  int version = 700;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    ++version;
    started.clear();
    Offer(version, {{"update.exe", "#!/bin/sh\nexit 0\n"}}, "update.exe;", c.folder);
    TNUpdate u(Okoli());
    ASSERT_TRUE(TAktualizace::HledejAktualizaci(u));
    RecordingSink sink;
    EXPECT_TRUE(u.NainstalujAktualizaci());
    const std::string path = updateDir + std::to_string(version) + "/update.exe";
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], argv);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, "Spuštění aktualizace");
    EXPECT_EQ(sink.shown[0].text.rfind(c.opening, 0), 0u);
    EXPECT_NE(sink.shown[0].text.find(path + "\n\n"), std::string::npos);
    EXPECT_NE(sink.shown[0].text.find("stáhněte si aktuální verzi programu z www.quenlor.example."),
              std::string::npos);
    // Started once: the next close does not run it again.
    EXPECT_FALSE(StateExists());
    EXPECT_FALSE(TNFileSystem::CanRead(programDir + "update.exe"));
  }

  // An installer that does not start leaves the state for the next close.
  ++version;
  Offer(version, {{"update.exe", "#!/bin/sh\nexit 0\n"}}, "update.exe;", "?;");
  TNUpdate u(Okoli());
  // The start hook reports failure, which must leave the state file byte for byte.
  u.Okoli().SpustProgram = [](const std::vector<std::string>&) { return false; };
  ASSERT_TRUE(TAktualizace::HledejAktualizaci(u));
  const std::string before = kurk3test::ReadFileBytes(updateDir + "update.dat");
  RecordingSink sink;
  EXPECT_FALSE(u.NainstalujAktualizaci());
  EXPECT_EQ(kurk3test::ReadFileBytes(updateDir + "update.dat"), before);
}

TEST_F(UpdateTest, ServerErrorOnTheSearchIsShownAndNothingIsFetched) {
  // A server error on the search shows one message, and nothing is downloaded.
  Set("update.error", "Aktualizace je dočasně nedostupná.");
  TNUpdate u(Okoli());
  RecordingSink sink;
  EXPECT_FALSE(TAktualizace::HledejAktualizaci(u));
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].caption, "Chyba Automatické aktualizace");
  EXPECT_TRUE(Standin().RequestsFor(kDownload).empty());

  // A reply without one of its three items is no update either.
  Standin().Reset();
  Set("update.error", "");
  // A search reply carrying only two of its items is scripted once.
  ScriptedReply partial;
  partial.path = kGetUpdate;
  partial.body = Item("NewVersion", "316") + Item("FileList", "a;");
  ASSERT_TRUE(Standin().Script(partial));
  EXPECT_FALSE(TAktualizace::HledejAktualizaci(u));
  EXPECT_TRUE(Standin().RequestsFor(kDownload).empty());
}

TEST_F(UpdateTest, CommandLineDownloadsVerifiesAndInstallsOnlyIntoAPortableCopy) {
  // Points the program folder and the drive root at temporary folders. The deployment file written
  // from the server carries the server's public key. The current deployment is saved here and put
  // back at the end.
  EnvGuard env;
  const std::string root = kurk3test::MakeTempDir("drive");
  env.Set("KURK3_PROGRAM_DIR", programDir);
  env.Set("KURK3_DRIVE_ROOT", root);
  const TNDeployment saved = TNDeployment::Current();
  const std::string conf = kurk3test::MakeTempDir("deploy") + "deployment.conf";
  ASSERT_TRUE(kurk3standin::WriteDeploymentFile(Standin(), conf));
  TNDeployment d;
  ASSERT_TRUE(d.LoadFile(conf));
  EXPECT_EQ(d.UpdatePublicKey(), Standin().Inner().GetValue("update.public_key"));
  TNDeployment::SetCurrent(d);
  const std::string bytes = Bytes(300000, 8);
  Offer(801, {{"kurk3", bytes}}, "kurk3;", "?;");
  // Builds argv the way main would get it: the program name, the words, then a null pointer. The
  // char pointers point into words, which outlives the call.
  auto run = [](std::vector<std::string> words, std::string& out, std::string& err) {
    words.insert(words.begin(), "kurk3-cli");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::istringstream in;
    std::ostringstream o, e;
    const int status = kurk3cli::Run(static_cast<int>(words.size()), argv.data(), in, o, e);
    out = o.str();
    err = e.str();
    return status;
  };
  std::string out, err;

  // Not portable: downloaded and verified for the window, never installed from here.
  EXPECT_EQ(run({"update", "--install"}, out, err), 1) << out << err;
  EXPECT_NE(err.find("Nainstalovat lze jen do přenosné kopie"), std::string::npos) << err;
  EXPECT_NE(out.find("Podpisy všech souborů jsou platné."), std::string::npos) << out;
  EXPECT_FALSE(TNFileSystem::CanRead(programDir + "kurk3"));

  // Writing portable.dat into programDir is what lets the later runs install there.
  ASSERT_TRUE(kurk3test::WriteFileBytes(programDir + "portable.dat", std::string(1, '\x01')));
  Standin().Reset();
  // Plain "update" exits 0 after downloading into the update folder under the drive root, without
  // touching programDir.
  EXPECT_EQ(run({"update"}, out, err), 0) << out << err;
  const std::string updates = root + "Quenlor/Users/All Users/KURK3/Update/";
  EXPECT_EQ(kurk3test::ReadFileBytes(updates + "801/kurk3"), bytes);
  EXPECT_TRUE(TNFileSystem::CanRead(updates + "update.dat"));  // the window installs it
  EXPECT_FALSE(TNFileSystem::CanRead(programDir + "kurk3"));

  Standin().Reset();
  // --install now finds the ready download, copies it and removes the state.
  EXPECT_EQ(run({"update", "--install"}, out, err), 0) << out << err;
  EXPECT_EQ(kurk3test::ReadFileBytes(programDir + "kurk3"), bytes);
  EXPECT_FALSE(TNFileSystem::CanRead(updates + "update.dat"));
  // The update was ready: no file was fetched again.
  EXPECT_TRUE(Standin().RequestsFor(kDownload).empty());

  // An unknown option gives exit 2.
  EXPECT_EQ(run({"update", "--bogus"}, out, err), 2);
  TNDeployment::SetCurrent(saved);
}

// --- what the update never writes or runs ---------------------------------------------------

// Every entry below a folder: regular files by their bytes, links by their targets.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  // Keys are paths relative to the folder. Links are checked first and recorded by their target.
  // The iterator's default options don't descend through a linked folder, so nothing outside the
  // folder is read.
  std::map<std::string, std::string> out;
  namespace fs = std::filesystem;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string rel = fs::relative(e.path(), folder).string();
    if (e.is_symlink())
      out[rel] = "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_regular_file())
      out[rel] = kurk3test::ReadFileBytes(e.path().string());
    else
      out[rel] = "<folder>";
  }
  return out;
}

// kurk3-cli with these words against the stand-in, in a portable copy whose update folder is
// returned; key "none" leaves the deployment without an update key.
struct CliRun {
  EnvGuard env;
  TNDeployment saved = TNDeployment::Current();
  std::string updates;
  CliRun(kurk3standin::InProcessStandin& standin, const std::string& programDir, bool key) {
    const std::string root = kurk3test::MakeTempDir("drive");
    env.Set("KURK3_PROGRAM_DIR", programDir);
    env.Set("KURK3_DRIVE_ROOT", root);
    updates = root + "Quenlor/Users/All Users/KURK3/Update/";
    const std::string conf = kurk3test::MakeTempDir("deploy") + "deployment.conf";
    EXPECT_TRUE(kurk3standin::WriteDeploymentFile(standin, conf));
    // Strips every line starting with "update_public_key" from the deployment file.
    if (!key) {
      std::istringstream lines(kurk3test::ReadFileBytes(conf));
      std::string kept, line;
      while (std::getline(lines, line)) {
        if (line.rfind("update_public_key", 0) != 0) kept += line + "\n";
      }
      EXPECT_TRUE(kurk3test::WriteFileBytes(conf, kept));
    }
    TNDeployment d;
    EXPECT_TRUE(d.LoadFile(conf));
    TNDeployment::SetCurrent(d);
    // The portable.dat in programDir lets the command line install there.
    EXPECT_TRUE(kurk3test::WriteFileBytes(programDir + "portable.dat", std::string(1, '\x01')));
  }
  // Puts back the deployment saved at construction.
  ~CliRun() { TNDeployment::SetCurrent(saved); }
  // Builds argv the same way as the lambda in the earlier command-line test.
  int operator()(std::vector<std::string> words, std::string& out, std::string& err) {
    words.insert(words.begin(), "kurk3-cli");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::istringstream in;
    std::ostringstream o, e;
    const int status = kurk3cli::Run(static_cast<int>(words.size()), argv.data(), in, o, e);
    out = o.str();
    err = e.str();
    return status;
  }
};

TEST_F(UpdateTest, LinksInTheUpdateFolderAreRefusedAndNothingOutsideIsWritten) {
  // Each case plants a link in the update folder before the download of a version.
  struct Case {
    const char* name;
    std::string link;  // below the update folder; its folder is created first
    bool toFolder;     // points at the outside folder rather than at its file
  };
  // Even a link that has nothing to do with this version, "stary", must stop the search before any
  // download. "{v}" is replaced with the case's version below.
  const std::vector<Case> cases = {
      {"the file", "{v}/kurk3", false},          {"the version folder", "{v}", true},
      {"the signature folder", "{v}-sig", true}, {"the signature", "{v}-sig/kurk3.sig", false},
      {"another entry", "stary", true},
  };
  int version = 900;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Standin().Reset();
    updateDir = kurk3test::MakeTempDir("update");
    ++version;
    const std::string bytes = Bytes(300000, version);
    Offer(version, {{"kurk3", bytes}}, "kurk3;", "?;");
    const std::string outside = kurk3test::MakeTempDir("outside");
    ASSERT_TRUE(kurk3test::WriteFileBytes(outside + "kurk3", "puvodni obsah"));
    ASSERT_TRUE(kurk3test::WriteFileBytes(outside + "kurk3.sig", "puvodni podpis"));
    // Replaces "{v}" with the version. Without "{v}" it replaces zero characters at position 0,
    // leaving the path unchanged.
    std::string link = c.link;
    link.replace(link.find("{v}") == std::string::npos ? 0 : link.find("{v}"),
                 link.find("{v}") == std::string::npos ? 0 : 3, std::to_string(version));
    const std::filesystem::path at(updateDir + link);
    std::filesystem::create_directories(at.parent_path());
    // Folder links point at the outside folder itself; file links point at the outside file of the
    // same name, kurk3 or kurk3.sig.
    std::filesystem::create_symlink(c.toFolder ? outside : outside + at.filename().string(), at);
    const auto outsideBefore = Snapshot(outside);
    const auto updateBefore = Snapshot(updateDir);

    TNUpdate u(Okoli());
    EXPECT_FALSE(TAktualizace::HledejAktualizaci(u));
    EXPECT_TRUE(Standin().RequestsFor(kDownload).empty());
    // Chyba must mention "odkaz" and the relative path of the link, and the log must carry the
    // same path.
    EXPECT_NE(u.Chyba.find("odkaz"), std::string::npos) << u.Chyba;
    EXPECT_NE(u.Chyba.find(link), std::string::npos) << u.Chyba;
    EXPECT_NE(LogText().find("Update error: link in the update folder: " + link),
              std::string::npos);
    EXPECT_EQ(Snapshot(outside), outsideBefore);
    EXPECT_EQ(Snapshot(updateDir), updateBefore);
    // OverPodpisy also fails while the link is there.
    EXPECT_FALSE(u.OverPodpisy());
  }
}

TEST_F(UpdateTest, ALinkPlantedAfterTheDownloadStopsTheInstallation) {
  const std::string bytes = Bytes(1000, 7);
  Offer(920, {{"kurk3", bytes}}, "kurk3;", "?;");
  TNUpdate u(Okoli());
  ASSERT_TRUE(TAktualizace::HledejAktualizaci(u));
  // The file is swapped for a link to a signed copy elsewhere.
  const std::string outside = kurk3test::MakeTempDir("outside");
  ASSERT_TRUE(kurk3test::WriteFileBytes(outside + "kurk3", bytes));
  ASSERT_TRUE(TNFileSystem::Remove(updateDir + "920/kurk3"));
  std::filesystem::create_symlink(outside + "kurk3", updateDir + "920/kurk3");
  std::string name;
  // The link leads to the same signed bytes, yet OverPodpisy fails. The installation then shows a
  // message mentioning "odkaz", writes nothing in either folder and drops the state.
  EXPECT_FALSE(u.OverPodpisy(&name));
  const auto programBefore = Snapshot(programDir);
  const auto outsideBefore = Snapshot(outside);
  RecordingSink sink;
  EXPECT_FALSE(u.NainstalujAktualizaci());
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_NE(sink.shown[0].text.find("odkaz"), std::string::npos) << sink.shown[0].text;
  EXPECT_EQ(Snapshot(programDir), programBefore);
  EXPECT_EQ(Snapshot(outside), outsideBefore);
  EXPECT_FALSE(StateExists());
}

TEST_F(UpdateTest, CommandLineRefusesAnUpdateFolderWithALinkAndReportsNoValidSignature) {
  // The command line finds a link already in the version folder before making any request. It
  // exits 1, prints no line about valid signatures, and names "930/kurk3" in the error. Nothing is
  // downloaded and nothing outside changes.
  CliRun run(Standin(), programDir, true);
  const std::string bytes = Bytes(300000, 11);
  Offer(930, {{"kurk3", bytes}}, "kurk3;", "?;");
  const std::string outside = kurk3test::MakeTempDir("outside");
  ASSERT_TRUE(kurk3test::WriteFileBytes(outside + "target", "puvodni obsah"));
  ASSERT_TRUE(TNFileSystem::MakeFolders(run.updates + "930"));
  std::filesystem::create_symlink(outside + "target", run.updates + "930/kurk3");
  const auto before = Snapshot(outside);
  std::string out, err;
  EXPECT_EQ(run({"update"}, out, err), 1) << out << err;
  EXPECT_EQ(out.find("Podpisy všech souborů jsou platné."), std::string::npos) << out;
  EXPECT_NE(err.find("odkaz \"930/kurk3\""), std::string::npos) << err;
  EXPECT_EQ(Snapshot(outside), before);
  EXPECT_TRUE(Standin().RequestsFor(kDownload).empty());
}

TEST_F(UpdateTest, AVersionNotNewerThanTheRunningOneIsNeitherFetchedNorInstalled) {
  // 315 equals the running version seen in the search query, and 300 is older. Neither is
  // downloaded, no version folder appears, and Chyba explains why.
  for (int offered : {315, 300}) {
    SCOPED_TRACE(offered);
    Standin().Reset();
    Offer(offered, {{"kurk3", Bytes(100, 1)}}, "kurk3;", "?;");
    TNUpdate u(Okoli());
    EXPECT_FALSE(TAktualizace::HledejAktualizaci(u));
    EXPECT_TRUE(Standin().RequestsFor(kDownload).empty());
    EXPECT_FALSE(std::filesystem::exists(updateDir + std::to_string(offered)));
    EXPECT_NE(u.Chyba.find("není novější"), std::string::npos) << u.Chyba;
  }

  // An older update downloaded earlier is not installed at the close, only forgotten.
  Set("update.version", "");
  TNUpdate stara(Okoli());
  // A ready state for version 310, with its file on disk, which is below the running version.
  stara.NovaVerze = 310;
  stara.Zahajeno = stara.Dokonceno = true;
  stara.SeznamSouboru = "kurk3;";
  stara.SeznamSlozek = "?;";
  ASSERT_TRUE(stara.PripravSoubory());
  stara.Soubory[0].Stazen = true;
  ASSERT_TRUE(stara.Uloz());
  ASSERT_TRUE(TNFileSystem::MakeFolders(updateDir + "310"));
  ASSERT_TRUE(kurk3test::WriteFileBytes(updateDir + "310/kurk3", "stara verze"));
  const auto programBefore = Snapshot(programDir);
  TNUpdate u(Okoli());
  ASSERT_TRUE(u.Nacti());
  RecordingSink sink;
  // The installation refuses it, copies and starts nothing, and removes the state.
  EXPECT_FALSE(u.NainstalujAktualizaci());
  EXPECT_EQ(Snapshot(programDir), programBefore);
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(StateExists());

  // Stored as ready, it does not stand in for a newer version the server offers.
  ASSERT_TRUE(stara.Uloz());
  // The stale ready state for 310 is saved again; a newer offer must still be searched, downloaded
  // and taken in its place.
  Offer(316, {{"kurk3", Bytes(100, 2)}}, "kurk3;", "?;");
  TNUpdate novy(Okoli());
  ASSERT_TRUE(TAktualizace::HledejAktualizaci(novy));
  EXPECT_EQ(novy.NovaVerze, 316);
  EXPECT_EQ(VersionFile(316, "kurk3"), Bytes(100, 2));
}

TEST_F(UpdateTest, AFileChangedOnTheServerBetweenRunsIsDeletedAndFetchedWholeNextTime) {
  // Two files of equal length with different bytes.
  const std::string first = Bytes(400000, 21);
  const std::string second = Bytes(400000, 22);
  Offer(940, {{"kurk3", first}}, "kurk3;", "?;");
  {
    TNUpdate u(Okoli());
    // Stops the first run after its first 250000 bytes.
    u.Okoli().Cekej = [&u](int32_t) {
      u.Zastav();
      return false;
    };
    EXPECT_FALSE(TAktualizace::HledejAktualizaci(u));
    ASSERT_EQ(VersionFile(940, "kurk3"), first.substr(0, 250000));
  }
  // The server now hands out other bytes: the resumed file mixes both and fails its signature.
  Offer(940, {{"kurk3", second}}, "kurk3;", "?;");
  Standin().Reset();
  TNUpdate mixed(Okoli());
  EXPECT_FALSE(TAktualizace::HledejAktualizaci(mixed));
  // Only From 250000 is asked. Afterwards the file is gone, Chyba names it, and the stored state
  // has Stazen and Dokonceno false.
  EXPECT_EQ(Froms("kurk3"), (std::vector<std::string>{"250000"}));
  EXPECT_FALSE(std::filesystem::exists(updateDir + "940/kurk3"));
  EXPECT_NE(mixed.Chyba.find("\"kurk3\""), std::string::npos) << mixed.Chyba;
  TNUpdate stored(Okoli());
  ASSERT_TRUE(stored.Nacti());
  EXPECT_FALSE(stored.Soubory[0].Stazen);
  EXPECT_FALSE(stored.Dokonceno);

  Standin().Reset();
  // With the file deleted, the next run starts it from 0 and ends with the new bytes and valid
  // signatures.
  TNUpdate next(Okoli());
  ASSERT_TRUE(TAktualizace::HledejAktualizaci(next));
  EXPECT_EQ(Froms("kurk3"), (std::vector<std::string>{"0", "250000"}));
  EXPECT_EQ(VersionFile(940, "kurk3"), second);
  EXPECT_TRUE(next.OverPodpisy());
}

TEST_F(UpdateTest, ADownloadStopsAtTheListedSizeAndAt256MiB) {
  struct Case {
    const char* name;
    std::string reply;  // every download.php answer of the file
    std::string file;   // what the file holds after the run
    bool ready;
    const char* why;  // a part of the message, for a refused file
  };
  const std::string whole = "0123456789";
  // Checks the size limits. A part longer than the listed size is cut at that size. A FileSize
  // above 256 MiB (268435456 bytes) is refused, even when it is over by a single byte at
  // 268435457. A listed size the data never reaches ends the run with an error naming that size.
  // Each file gets at most three requests.
  const std::vector<Case> cases = {
      {"a chunk longer than the listed size is cut there", Chunk(10, whole + "XXXXX", true), whole,
       true, ""},
      {"ten gigabytes",
       Item("FileSize", "10000000000") + Item("DataLength", "10") + Item("Finished", "0") +
           Item("Data", whole),
       "", false, "256 MiB"},
      {"just over 256 MiB", Chunk(268435457, whole, false), "", false, "256 MiB"},
      {"a size never reached", Chunk(20, "", true), "", false, "20"},
      {"a size never reached, not finished", Chunk(20, "", false), "", false, "20"},
  };
  int version = 950;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Standin().Reset();
    updateDir = kurk3test::MakeTempDir("update");
    ++version;
    Offer(version, {{"f.bin", whole}}, "f.bin;", "?;");
    ScriptedReply r;
    r.path = kDownload;
    r.body = c.reply;
    r.times = 0;  // every time, the signature's request included
    // In the ready case the answer is used once, so later requests, the signature's among them,
    // get the normal reply.
    if (c.ready) r.times = 1;
    ASSERT_TRUE(Standin().Script(r));
    TNUpdate u(Okoli());
    int passes = 0;
    // Cekej allows at most 99 pauses, which bounds the cases that would otherwise retry without
    // end.
    u.Okoli().Cekej = [&passes](int32_t) { return ++passes < 100; };
    EXPECT_EQ(TAktualizace::HledejAktualizaci(u), c.ready);
    EXPECT_EQ(kurk3test::ReadFileBytes(updateDir + std::to_string(version) + "/f.bin"), c.file);
    EXPECT_LE(Froms("f.bin").size(), 3u);
    // In the ready case why is empty and find returns 0.
    EXPECT_NE(u.Chyba.find(c.why), std::string::npos) << u.Chyba;
    if (!c.ready) {
      EXPECT_NE(u.Chyba.find("\"f.bin\""), std::string::npos) << u.Chyba;
    }
  }
}

TEST_F(UpdateTest, WithoutAnUpdateKeyNothingIsFetchedOrInstalled) {
  // With no public key, the update asks the server nothing and creates no version folder. It still
  // gives the notice and logs the skip.
  Offer(960, {{"kurk3", Bytes(1000, 3)}}, "kurk3;", "?;");
  TNUpdateOkoli o = Okoli();
  o.verejnyKlic.clear();
  TNUpdate u(o);
  EXPECT_FALSE(TAktualizace::HledejAktualizaci(u));
  EXPECT_TRUE(Standin().RequestsFor(kGetUpdate).empty());
  EXPECT_TRUE(Standin().RequestsFor(kDownload).empty());
  EXPECT_FALSE(std::filesystem::exists(updateDir + "960"));
  // The user still hears of the newer version, to fetch it by hand.
  EXPECT_EQ(Count("notice"), 1);
  const std::string logged = LogText();
  const std::string line = "Update skipped: no update key in the deployment";
  ASSERT_NE(logged.find(line), std::string::npos) << logged;
  // Searching again after the first occurrence proves the line is logged only once.
  EXPECT_EQ(logged.find(line, logged.find(line) + 1), std::string::npos);

  // An update downloaded under a key that is gone is neither run nor copied, and no box asks
  // about it at every close.
  Offer(961, {{"kurk3", Bytes(1000, 4)}}, "kurk3;", "?;");
  TNUpdate signedEarlier(Okoli());
  ASSERT_TRUE(TAktualizace::HledejAktualizaci(signedEarlier));
  // The download was made with the key, but the closing object uses the environment without it.
  TNUpdate closing(o);
  ASSERT_TRUE(closing.Nacti());
  const auto programBefore = Snapshot(programDir);
  RecordingSink sink;
  // Without the key, the installation refuses silently: no message, nothing copied, and the state
  // removed.
  EXPECT_FALSE(closing.NainstalujAktualizaci());
  EXPECT_TRUE(sink.shown.empty());
  EXPECT_EQ(Snapshot(programDir), programBefore);
  EXPECT_FALSE(StateExists());

  // The command line says why.
  Standin().Reset();
  // Passing false strips update_public_key from the deployment, and the error then names that key.
  CliRun cli(Standin(), programDir, false);
  std::string out, err;
  EXPECT_EQ(cli({"update"}, out, err), 1) << out << err;
  EXPECT_NE(err.find("update_public_key"), std::string::npos) << err;
  EXPECT_TRUE(Standin().RequestsFor(kDownload).empty());
  EXPECT_FALSE(std::filesystem::exists(cli.updates + "961"));
}

TEST_F(UpdateTest, TheServersErrorTextReachesTheTerminalEscaped) {
  CliRun run(Standin(), programDir, true);
  // The server's error text carries an escape sequence, a bell and a carriage return. None of
  // these raw bytes may reach either stream: they must appear as \x1B, \x07 and \r, while the
  // newline stays. The line after them, which imitates the success text, must not appear on
  // stdout.
  Set("update.error", "Chyba\x1b]0;kurk3 je v poradku\x07\r\nPodpisy všech souborů jsou platné.");
  std::string out, err;
  EXPECT_EQ(run({"update"}, out, err), 1) << out << err;
  EXPECT_EQ((out + err).find_first_of("\x1b\x07\r"), std::string::npos) << err;
  EXPECT_NE(err.find("Chyba\\x1B]0;kurk3 je v poradku\\x07\\r\n"), std::string::npos) << err;
  EXPECT_EQ(out.find("Podpisy"), std::string::npos) << out;
}

}  // namespace
