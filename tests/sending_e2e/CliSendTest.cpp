// SPDX-License-Identifier: GPL-3.0-or-later
// `kurk3-cli send` in-process against the stand-in.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "E2EFixture.h"
#include "cli/Cli.h"
#include "cli/CliSend.h"
#include "core/TNDirs.h"
#include "platform/TNFileSystem.h"
#include "platform/TNInstanceLock.h"
#include "sending/TNCaptcha.h"
#include "sending/TNTMobileSMS.h"
#include "stores/TNKontakty.h"
#include "stores/TNSkupiny.h"

namespace {

using kurk3standin::ReplyAction;
using kurk3standin::ScriptedReply;

// End-to-end tests of the `send` subcommand, run in-process against the Standin() service. The
// CliSend fixture switches archiving on and stores an empty archive. Its Run builds a C-style argv
// and calls kurk3cli::RunSend with string streams and an interrupt flag. Each test then checks the
// exit status, the printed text, the requests the service recorded and the archive re-read from
// disk. CliFreeSend adds a fixed picture code and no send delay for the free gateways.
// CliSendSeveral adds helpers for contacts, the numbers requests went to, and the archive entries.
class CliSend : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    // Archiving is switched on and stored, so that a delivered message shows up in the archive the
    // tests later load from disk.
    s().SetBool("Archivovat", true);
    ASSERT_TRUE(k->UlozNastaveni());
    ASSERT_TRUE(k->archiv->Uloz(*k->dirs));  // an empty archive on disk
  }
  // Exit status comes straight from RunSend. Only the output streams are reset per call; the
  // service's recorded requests keep piling up across runs, which is why Query looks at the last
  // one and some tests call Standin().Reset().
  int Run(std::vector<std::string> args, const std::string& input = "", bool terminal = false) {
    std::vector<char*> argv;
    // data() gives writable char pointers into the strings of the by-value copy args, which lives
    // until RunSend returns.
    for (std::string& a : args) argv.push_back(a.data());
    // The argv is null-terminated, as a real main receives it, while argc counts only the
    // arguments.
    argv.push_back(nullptr);
    std::istringstream in(input);
    out.str("");
    err.str("");
    kurk3cli::SendOptions o;
    o.interrupt = &interrupt;
    o.terminal = terminal;
    return kurk3cli::RunSend(static_cast<int>(args.size()), argv.data(), in, out, err, o);
  }
  // The query of the latest /Send request, or an empty string when none went out, so a find on it
  // simply fails the expectation instead of reading past an empty vector.
  std::string Query() {
    auto req = Requests("/Send");
    return req.empty() ? std::string() : req.back().query;
  }
  std::ostringstream out, err;
  // Atomic because a helper thread sets it while RunSend polls it on the test thread.
  std::atomic<bool> interrupt{false};
};

// Gateway 6 shows up in the query as gateway=lowcost, and the text loses its diacritics there
// ("Dobrý" becomes "Dobry"). The archive still keeps the original UTF-8 text.
TEST_F(CliSend, DeliversAndPrintsTheProgress) {
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "6", "--text", "Dobrý den"}), 0)
      << err.str();
  EXPECT_EQ(out.str(),
            "Příjemce: +420 777123456\nOdesílám SMS...\nZpráva byla úspěšně odeslána.\n");
  EXPECT_NE(Query().find("&message=Dobry+den&gateway=lowcost"), std::string::npos) << Query();
  // A fresh TNArchiv read from disk proves the entry was saved, not just held in memory.
  TNArchiv a;
  ASSERT_TRUE(a.Nacti(*k->dirs));
  ASSERT_EQ(a.Pocet(), 1);
  EXPECT_EQ(TNText::ToUtf8(a[0].text), "Dobrý den");
}

TEST_F(CliSend, TextFromInputOrFileKeepsItsLines) {
  // Text read from the input gets each line break sent as CRLF (%0D%0A), and the final newline is
  // dropped: the query has "Radek+2&", with no break before the ampersand.
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "5"}, "Řádek 1\nŘádek 2\n"), 0);
  EXPECT_NE(Query().find("&message=Radek+1%0D%0ARadek+2&"), std::string::npos) << Query();
  const std::string file = kurk3test::MakeTempDir("text") + "zprava.txt";
  // A file that already has CRLF keeps one CRLF, not two, and a missing file gives status 1.
  kurk3test::WriteFileBytes(file, "Ahoj\r\nsvete");
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "5", "--text-file", file}), 0);
  EXPECT_NE(Query().find("&message=Ahoj%0D%0Asvete&"), std::string::npos) << Query();
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "5", "--text-file", file + ".no"}), 1);
}

TEST_F(CliSend, GatewayFollowsThePrefixWithoutTheOption) {
  // With no --gateway, the 608 prefix chooses the gateway that appears as gateway=high.
  EXPECT_EQ(Run({"send", "--to", "608123456", "--text", "x"}), 0) << err.str();
  EXPECT_NE(Query().find("&gateway=high"), std::string::npos);
  // A prefix of no operator leaves no gateway chosen.
  EXPECT_EQ(Run({"send", "--to", "123456789", "--text", "x"}), 1);
  EXPECT_NE(err.str().find("Není nastaven operátor příjemcova mobilního telefonu!"),
            std::string::npos);
}

TEST_F(CliSend, ExitStatusOfFailures) {
  // An HTTP 401 with ERROR|103 is reported by its number on the output, and the status is 1.
  Standin().Reply("/Send", 401, "ERROR|103");
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "5", "--text", "x"}), 1);
  EXPECT_NE(out.str().find("Neodesláno! Došlo k chybě číslo 103.\n"), std::string::npos);
  // Eight digits are one short of the required nine, so the run is refused with status 1.
  EXPECT_EQ(Run({"send", "--to", "77712345", "--gateway", "5", "--text", "x"}), 1);
  EXPECT_NE(err.str().find("[Chyba] Telefonní číslo příjemce musí obsahovat přesně 9 číslic!"),
            std::string::npos);
}

TEST_F(CliSend, TextMustFitWhatTheWindowTakesForTheGateway) {
  struct Case {
    const char* gateway;
    int length;
    int status;
  } cases[] = {{"6", 780, 0}, {"6", 781, 1}, {"4", 781, 1}, {"5", 780, 0}, {"2", 113, 1}};
  for (const Case& c : cases) {
    // The request count before the run lets a refused case prove that no request went out.
    const size_t before = Requests("/Send").size();
    EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", c.gateway, "--text",
                   std::string(static_cast<size_t>(c.length), 'a')}),
              c.status)
        << c.gateway << "/" << c.length << err.str();
    if (c.status != 0) {
      EXPECT_EQ(err.str(), "Text zprávy má " + std::to_string(c.length) +
                               " znaků, zvolená brána jich dovoluje nejvýše " +
                               (c.gateway[0] == '2' ? "112" : "780") + ".\n");
      EXPECT_EQ(Requests("/Send").size(), before);  // nothing went out
    }
  }
  // A line break counts two, as on the window.
  std::string text(778, 'a');
  text += "\n";
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "6", "--text", text + "b"}), 1);
}

TEST_F(CliSend, BadUsage) {
  // Each case is a usage error: no recipient or text, no recipient, gateway 7 out of range, a
  // gateway that is not a number, a gateway with no value, both --text and --text-file, or an
  // unknown option.
  const std::vector<std::vector<std::string>> cases = {
      {"send"},
      {"send", "--text", "x"},
      {"send", "--to", "777123456", "--gateway", "7", "--text", "x"},
      {"send", "--to", "777123456", "--gateway", "x", "--text", "x"},
      {"send", "--to", "777123456", "--gateway"},
      {"send", "--to", "777123456", "--text", "x", "--text-file", "f"},
      {"send", "--to", "777123456", "--bogus"},
  };
  for (const auto& c : cases) {
    // Usage errors get status 2, unlike the status 1 of a refused or failed send.
    EXPECT_EQ(Run(c), 2) << c.size();
    EXPECT_NE(err.str().find("Použití: kurk3-cli send"), std::string::npos);
  }
  EXPECT_TRUE(Requests("/Send").empty());
}

TEST_F(CliSend, InterruptCancelsTheSend) {
  // The service holds the reply for 8 s, so the send is still waiting when the interrupt arrives.
  ScriptedReply r;
  r.path = "/Send";
  r.action = ReplyAction::Hang;
  r.delayMs = 8000;
  Standin().Script(r);
  // The interrupt comes once the request is out; a send that never asks is interrupted too
  // when the deadline passes, so that the test ends and fails instead of waiting for ever.
  std::atomic<bool> asked{false};
  std::thread t([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Each pass stores in asked whether a request has arrived. The loop ends either on the first
    // request or at the deadline, and after that the flag is raised either way.
    while (!(asked = !Requests("/Send").empty()) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    interrupt.store(true);
  });
  int code = Run({"send", "--to", "777123456", "--gateway", "5", "--text", "x"});
  t.join();
  EXPECT_TRUE(asked.load());
  // Status 3 marks a run cut short by the user. The empty archive shows that an interrupted send
  // is not recorded.
  EXPECT_EQ(code, 3);
  EXPECT_NE(out.str().find("Zadávám příkaz pro ukončení odesílání...\n"), std::string::npos);
  EXPECT_NE(out.str().find("Přerušeno uživatelem.\n"), std::string::npos);
  TNArchiv a;
  a.Nacti(*k->dirs);
  EXPECT_EQ(a.Pocet(), 0);
}

TEST_F(CliSend, PaidPasswordIsAskedWhenNotRemembered) {
  // With the paid-account password not remembered, the command reads it from the input.
  s().SetBool("SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav", false);
  ASSERT_TRUE(k->UlozNastaveni());
  const std::string script = std::string("/products/sms-pigeon/app01/sms-payed.php");
  // A status-200 reply on the paid script, which the test treats as a delivery.
  Standin().Reply(script, 200, "[OdeslaniSMS:1:]");
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "4", "--text", "x"}, "jiné heslo\n"), 0)
      << err.str();
  auto req = Requests(script);
  ASSERT_EQ(req.size(), 1u);
  // The typed "jiné heslo" goes out with é as the single byte %E9, not as its two UTF-8 bytes, and
  // with the space as "+".
  EXPECT_NE(req[0].query.find("&Password=jin%E9+heslo&"), std::string::npos);
  // No password typed: nothing is sent.
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "4", "--text", "x"}, ""), 1);
  // Empty input gives no password, so no second request reaches the paid script.
  EXPECT_EQ(Requests(script).size(), 1u);
}

TEST_F(CliSend, QuestionsAnsweredByOption) {
  // The smiley is not supported. With --no the notice is printed, status is 1, and nothing is
  // sent.
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "6", "--text", "Ahoj ☺", "--no"}), 1);
  EXPECT_NE(out.str().find("[Nepodporované znaky]"), std::string::npos);
  EXPECT_TRUE(Requests("/Send").empty());
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "6", "--text", "Ahoj ☺", "--yes"}), 0);
  // With --yes the unsupported character is replaced by "?" (%3F). Without either option, the
  // answer "a" read from the input agrees to the same.
  EXPECT_NE(Query().find("&message=Ahoj+%3F&"), std::string::npos) << Query();
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "6", "--text", "Ahoj ☺"}, "a\n"), 0);
}

TEST_F(CliSend, RefusesWhileTheProgramRuns) {
  TNDirs dirs;
  // The lock is taken on the lock file of a default TNDirs, with no holder set. That counts as the
  // program itself running, so send refuses with a message that mentions "běží".
  TNInstanceLock lock(dirs.ToLockFile());
  ASSERT_TRUE(lock.Acquire());
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "6", "--text", "x"}), 1);
  EXPECT_NE(err.str().find("běží"), std::string::npos);
  EXPECT_TRUE(Requests("/Send").empty());
}

TEST_F(CliSend, AHugeTextIsRefusedWithoutBeingReadWhole) {
  // Three million bytes on the input exceed the 780 limit of gateway 6. The run is refused before
  // any request is made.
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "6"}, std::string(3000000, 'x')), 1);
  // Only the part of the message naming the limit is checked. The substr keeps a failure print
  // short.
  EXPECT_NE(err.str().find("zvolená brána jich dovoluje nejvýše 780"), std::string::npos)
      << err.str().substr(0, 200);
  EXPECT_TRUE(Requests("/Send").empty());
}

TEST_F(CliSend, WaitsForAnotherCommandHoldingTheLock) {
  TNDirs dirs;
  TNInstanceLock other(dirs.ToLockFile());
  // With the holder named kurk3-cli, the lock counts as another CLI command rather than the
  // running program, so send waits instead of refusing at once.
  other.SetHolder("kurk3-cli");
  ASSERT_TRUE(other.Acquire());
  // --wait 0.2 gives up after 0.2 s while the lock is still held, with status 1.
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "6", "--text", "x", "--wait", "0.2"}),
            1);
  EXPECT_NE(err.str().find("Jiný příkaz kurk3-cli právě mění data"), std::string::npos)
      << err.str();
  EXPECT_TRUE(Requests("/Send").empty());
  // The lock is freed after 300 ms. The second run, without --wait, is expected to wait long
  // enough to get it and deliver.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.Release();
  });
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "6", "--text", "x"}), 0) << err.str();
  release.join();
  EXPECT_EQ(Requests("/Send").size(), 1u);
}

TEST_F(CliSend, DispatchedFromTheCommandLine) {
  std::vector<std::string> args = {"kurk3-cli", "send", "--to",   "777123456",
                                   "--gateway", "6",    "--text", "x"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::istringstream in;
  // Here argv[0] is the program name, and kurk3cli::Run passes the work on to send by the first
  // word after it.
  EXPECT_EQ(kurk3cli::Run(static_cast<int>(args.size()), argv.data(), in, out, err), 0)
      << err.str();
}

// ----- free gateways: the picture code on the terminal ------------------------------------------

class CliFreeSend : public CliSend {
 protected:
  void SetUp() override {
    CliSend::SetUp();
    // Every picture on the service reads K7M3X, so that is the code to type.
    Standin().Inner().SetValue("captcha.code", "K7M3X");
    Standin().Inner().SetValue("o2.refuse", "");
    // ProdlevaMs is a static shared by every test. It is set to 0 to drop the delay here, and
    // TearDown puts back 1000 and clears the code so later tests are unaffected.
    TNTMobileSMS::ProdlevaMs.store(0);
  }
  void TearDown() override {
    TNTMobileSMS::ProdlevaMs.store(1000);
    Standin().Inner().SetValue("captcha.code", "");
    CliSend::TearDown();
  }
  // Only POSTs to /sms/send count as sends; other requests on that path are left out.
  size_t Posts() {
    size_t n = 0;
    for (const auto& r : Requests("/sms/send")) n += r.method == "POST";
    return n;
  }
};

TEST_F(CliFreeSend, CodeReadFromTheInput) {
  // The code comes from the input. The path of the saved picture is printed on the error stream so
  // that the user can open it.
  EXPECT_EQ(Run({"send", "--to", "601234567", "--gateway", "2", "--text", "Ahoj"}, "K7M3X\n"), 0)
      << err.str();
  EXPECT_NE(err.str().find("Obrázek s kódem: " + TNCaptcha::CestaObrazku() + "\n"),
            std::string::npos)
      << err.str();
  EXPECT_NE(out.str().find("Zadán kryptogram K7M3X\nČást zprávy odeslána.\n"), std::string::npos)
      << out.str();
  const auto post = Requests("/sms/send");
  ASSERT_EQ(post.size(), 1u);
  // The form body carries both the text and the typed code.
  EXPECT_NE(post[0].body.find("&text=Ahoj&captcha=K7M3X"), std::string::npos) << post[0].body;
  TNArchiv a;
  ASSERT_TRUE(a.Nacti(*k->dirs));
  EXPECT_EQ(a.Pocet(), 1);
}

TEST_F(CliFreeSend, EmptyLineOrEndOfInputCancels) {
  // Both an empty line and the end of input give up on the code: status 3, no POST, nothing
  // archived.
  for (const char* input : {"\n", ""}) {
    // Reset clears the service's records, so Posts counts only this round.
    Standin().Reset();
    EXPECT_EQ(Run({"send", "--to", "601234567", "--gateway", "2", "--text", "Ahoj"}, input), 3)
        << err.str();
    EXPECT_EQ(Posts(), 0u);
    EXPECT_NE(out.str().find("Odesílání SMS bylo ukončeno uživatelem.\nPřerušeno uživatelem.\n"),
              std::string::npos)
        << out.str();
    TNArchiv a;
    ASSERT_TRUE(a.Nacti(*k->dirs));
    EXPECT_EQ(a.Pocet(), 0);
  }
}

TEST_F(CliFreeSend, CodeCommandGetsThePicturePath) {
  const std::string dir = kurk3test::MakeTempDir("cmd");
  const std::string seen = dir + "seen.txt";
  // Writes down the path it got and whether a bitmap is there, then prints the code.
  const std::string command = "f() { head -c 2 \"$1\" > '" + seen + "'; echo \"$1\" >> '" + seen +
                              "'; printf 'K7M3X\\nignored\\n'; }; f";
  EXPECT_EQ(Run({"send", "--to", "603123456", "--gateway", "3", "--text", "Ahoj", "--code-command",
                 command}),
            0)
      << err.str() << out.str();
  std::string written;
  ASSERT_TRUE(TNFileSystem::ReadAll(seen, written));
  // "BM" as the first two bytes shows a bitmap was written at that path before the command ran.
  EXPECT_EQ(written, "BM" + TNCaptcha::CestaObrazku() + "\n");
  // A command that fails gives up.
  EXPECT_EQ(Run({"send", "--to", "603123456", "--gateway", "3", "--text", "Ahoj", "--code-command",
                 "false"}),
            3);
}

// A wrong code is no delivery: Vodafone asks for a new one three times, the command fails and
// nothing is archived; the send log holding the number and the text is the user's alone.
TEST_F(CliFreeSend, VodafoneWrongCodeFailsAndArchivesNothing) {
  Standin().Inner().SetValue("captcha.code", "");
  Standin().Inner().SetValue("vodafone.delivered", "");
  s().SetText("VodafoneSender", "420777000111");
  ASSERT_TRUE(k->UlozNastaveni());
  // "SPATNY" does not match the service's code. After the repeated requests for a new code, the
  // run ends with status 1.
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "1", "--text", "Ahoj", "--code-command",
                 "echo SPATNY"}),
            1)
      << err.str() << out.str();
  EXPECT_NE(out.str().find("Opsaný kód nesouhlasí.\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Ukončuji odesílání. Odešlete SMS znovu.\n"), std::string::npos);
  EXPECT_EQ(out.str().find("odeslány"), std::string::npos) << out.str();
  // The service's delivery record stays empty, so no message reached it.
  EXPECT_EQ(Standin().Inner().GetValue("vodafone.delivered"), "");
  TNArchiv a;
  ASSERT_TRUE(a.Nacti(*k->dirs));
  EXPECT_EQ(a.Pocet(), 0);
  struct stat st {};
  // lstat rather than stat, so a symlink at the log path would fail S_ISREG instead of being
  // followed.
  ASSERT_EQ(::lstat(k->CestaLogu().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The log is stored in CP1250, so the expected line is converted before searching.
  EXPECT_NE(kurk3test::ReadFileBytes(k->CestaLogu())
                .find(TNText::Utf8ToCp1250("Ukončuji odesílání. Odešlete SMS znovu.")),
            std::string::npos);
}

TEST_F(CliSend, ProgressLinesShowControlCharactersEscaped) {
  // The reply carries ESC, BEL and CR. They must come out as \x1B, \x07 and \r, so the reply
  // cannot move the cursor or change the terminal.
  Standin().Reply("/Send", 200, "\x1b]0;jine okno\x07\r[Chyba] Zadejte heslo znovu\x1b[2K");
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "6", "--text", "x"}), 1);
  EXPECT_EQ(out.str(),
            "Příjemce: +420 777123456\nOdesílám SMS...\n"
            "Neodesláno! Došlo k neznámé chybě. Výpis chyby:\n"
            "\\x1B]0;jine okno\\x07\\r[Chyba] Zadejte heslo znovu\\x1B[2K\n"
            "Zpráva NEBYLA odeslána!\n");
}

// ----- several recipients: one message each -----------------------------------------------------

class CliSendSeveral : public CliSend {
 protected:
  // A contact of the address book with its own gateway; its ID.
  int32_t AddContact(const std::string& name, const std::string& mobile, int gateway) {
    TNKontakty& kontakty = *k->kontakty;
    // Pridej returns an index. The ID returned below is the contact's cislo, which is what group
    // membership uses. Contacts reach disk only when a test calls UlozKontakty.
    const int32_t i = kontakty.Pridej(TNText::FromUtf8(name));
    kontakty[i].mobil = TNText::FromUtf8(mobile);
    kontakty[i].brana = gateway;
    return kontakty[i].cislo;
  }
  // The numbers the SMSmanager requests went to, in order.
  std::vector<std::string> SentTo() {
    std::vector<std::string> numbers;
    for (const auto& r : Requests("/Send")) {
      const size_t at = r.query.find("&number=");
      // 12 characters are the country code 420 and nine digits. A request with no number field
      // gives an empty entry.
      numbers.push_back(at == std::string::npos ? "" : r.query.substr(at + 8, 12));
    }
    return numbers;
  }
  // The archive as "number name gateway" per message, in the order they were added.
  std::vector<std::string> Archived() {
    TNArchiv a;
    EXPECT_TRUE(a.Nacti(*k->dirs));
    std::vector<std::string> entries;
    for (int32_t i = 0; i < a.Pocet(); ++i)
      entries.push_back(TNText::ToUtf8(a[i].mobil) + " " + TNText::ToUtf8(a[i].jmeno) + " " +
                        std::to_string(a[i].brana));
    // Sorted, so comparisons do not depend on the order in which the archive holds its entries.
    std::sort(entries.begin(), entries.end());
    return entries;
  }
};

TEST_F(CliSendSeveral, TwoNumbersGetOneMessageEach) {
  // The same number in another form is the same recipient.
  EXPECT_EQ(Run({"send", "--to", "777000001", "--to", "777000002", "--to", "+420 777 000 001",
                 "--gateway", "6", "--text", "Sraz v sedm"}),
            0)
      << err.str();
  // "+420 777 000 001" is the same number as the first --to, so only two requests go out. Entries
  // made from bare numbers have no name, hence the double space in the archive lines.
  EXPECT_EQ(SentTo(), (std::vector<std::string>{"420777000001", "420777000002"}));
  EXPECT_EQ(out.str(),
            "Příjemce: +420 777000001\nOdesílám SMS...\nZpráva byla úspěšně odeslána.\n\n"
            "Příjemce: +420 777000002\nOdesílám SMS...\nZpráva byla úspěšně odeslána.\n\n"
            "Odesláno 2 z 2\n");
  EXPECT_EQ(Archived(), (std::vector<std::string>{"777000001  6", "777000002  6"}));
}

TEST_F(CliSendSeveral, OneFailingInTheMiddleIsListedAndTheRestSent) {
  // The first /Send gets the OK reply and the second the 401. The third falls back to the
  // service's usual reply, so recipients 1 and 3 are delivered.
  Standin().Reply("/Send", 200, "OK|1|420777000001", {}, 1);
  Standin().Reply("/Send", 401, "ERROR|103", {}, 1);
  EXPECT_EQ(Run({"send", "--to", "777000001", "--to", "777000002", "--to", "777000003", "--gateway",
                 "5", "--text", "x"}),
            1);
  EXPECT_EQ(SentTo(), (std::vector<std::string>{"420777000001", "420777000002", "420777000003"}));
  EXPECT_NE(out.str().find("Neodesláno! Došlo k chybě číslo 103.\n"), std::string::npos);
  // Nobody to ask: the command that sends to the failed one only.
  const std::string end =
      "\nOdesláno 2 z 3\nNeodesláno:\n  +420 777000002\n"
      "Znovu jen neodeslaným: kurk3-cli send --to 777000002 --gateway 5 --text 'x'\n";
  ASSERT_GE(out.str().size(), end.size());
  // Only the tail of the output is compared, since it holds the summary and the retry command.
  EXPECT_EQ(out.str().substr(out.str().size() - end.size()), end) << out.str();
  EXPECT_EQ(Archived(), (std::vector<std::string>{"777000001  5", "777000003  5"}));
}

TEST_F(CliSendSeveral, OnATerminalTheFailedOnesAreOfferedAgain) {
  struct Case {
    const char* answer;
    std::vector<std::string> options;
    int status;
    std::vector<std::string> sent;
    std::string end;
  } cases[] = {
      {"a\n",
       {},
       0,
       {"420777000001", "420777000002", "420777000003", "420777000002"},
       "\nOdesláno 2 z 3\nNeodesláno:\n  +420 777000002\n"
       "[Neodeslané zprávy] Přejete si zprávu odeslat znovu jen neodeslaným příjemcům?\n"
       "Ano/Ne? [a/n] \n"
       "Příjemce: +420 777000002\nOdesílám SMS...\nZpráva byla úspěšně odeslána.\n"
       "\nOdesláno 1 z 1\n"},
      {"n\n",
       {},
       1,
       {"420777000001", "420777000002", "420777000003"},
       "\nOdesláno 2 z 3\nNeodesláno:\n  +420 777000002\n"
       "[Neodeslané zprávy] Přejete si zprávu odeslat znovu jen neodeslaným příjemcům?\n"
       "Ano/Ne? [a/n] "},
      // --yes answers the send's questions, not this one: the command is printed instead.
      {"",
       {"--yes"},
       1,
       {"420777000001", "420777000002", "420777000003"},
       "\nOdesláno 2 z 3\nNeodesláno:\n  +420 777000002\n"
       "Znovu jen neodeslaným: kurk3-cli send --to 777000002 --gateway 5 --text 'Sraz '\\''U "
       "Lípy'\\'''\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Reset clears only the service's records; the archive keeps growing over the three rounds.
    Standin().Reset();
    Standin().Reply("/Send", 200, "OK|1|420777000001", {}, 1);
    Standin().Reply("/Send", 401, "ERROR|103", {}, 1);
    // Commas, semicolons and spaces inside one --to value separate three recipients.
    std::vector<std::string> args = {"send",         "--to", "777000001, 777000002; 777000003",
                                     "--gateway",    "5",    "--text",
                                     "Sraz 'U Lípy'"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // terminal=true lets the command offer the retry as a question. "a" resends to 777000002 only,
    // and status becomes 0. "n" leaves status 1.
    EXPECT_EQ(Run(args, c.answer, true), c.status) << err.str();
    EXPECT_EQ(SentTo(), c.sent);
    ASSERT_GE(out.str().size(), c.end.size()) << out.str();
    EXPECT_EQ(out.str().substr(out.str().size() - c.end.size()), c.end) << out.str();
  }
  // Every delivery is one archive entry: 2 in each round and 1 more after the "a".
  const auto archived = Archived();
  // Three rounds with 001 and 003 delivered in each give 3 apiece, and the single accepted retry
  // gives 002 its 1.
  EXPECT_EQ(std::count(archived.begin(), archived.end(), "777000001  5"), 3);
  EXPECT_EQ(std::count(archived.begin(), archived.end(), "777000002  5"), 1);
  EXPECT_EQ(std::count(archived.begin(), archived.end(), "777000003  5"), 3);
}

TEST_F(CliSendSeveral, AGroupGetsOneMessagePerContactThroughItsOwnGateway) {
  // Jana is added first and gets the lower ID. Even though Petr joins the group first, she is sent
  // to first.
  const int32_t jana = AddContact("Jana Malá", "777111222", 6);
  const int32_t petr = AddContact("Petr Velký", "608111222", 5);
  AddContact("Mimo Skupinu", "777333444", 6);
  TNSkupiny& g = *k->skupiny;
  ASSERT_GE(g.Pridej(TNText::FromUtf8("Rodina")), 0);
  ASSERT_TRUE(g.PridejClena(petr, TNText::FromUtf8("Rodina")));
  ASSERT_TRUE(g.PridejClena(jana, TNText::FromUtf8("Rodina")));
  ASSERT_TRUE(k->UlozKontakty());
  EXPECT_EQ(Run({"send", "--group", "Rodina", "--text", "Ahoj"}), 0) << err.str();
  // In the order of the IDs, each through its contact's gateway.
  const auto req = Requests("/Send");
  ASSERT_EQ(req.size(), 2u);
  EXPECT_NE(req[0].query.find("&number=420777111222&"), std::string::npos) << req[0].query;
  // Jana's gateway 6 appears as lowcost and Petr's gateway 5 as high. The contact outside the
  // group gets nothing.
  EXPECT_NE(req[0].query.find("&gateway=lowcost"), std::string::npos) << req[0].query;
  EXPECT_NE(req[1].query.find("&number=420608111222&"), std::string::npos) << req[1].query;
  EXPECT_NE(req[1].query.find("&gateway=high"), std::string::npos) << req[1].query;
  EXPECT_NE(out.str().find("Příjemce: Jana Malá [+420 777111222]\n"), std::string::npos);
  EXPECT_NE(out.str().find("\nOdesláno 2 z 2\n"), std::string::npos) << out.str();
  EXPECT_EQ(Archived(),
            (std::vector<std::string>{"608111222 Petr Velký 5", "777111222 Jana Malá 6"}));
  // A chosen gateway serves every contact; a number beside the group gets its message too.
  Standin().Reset();
  // --gateway 6 overrides both contacts' own gateways, and the extra --to number is sent after the
  // group members.
  EXPECT_EQ(
      Run({"send", "--group", "Rodina", "--to", "777555666", "--gateway", "6", "--text", "Ahoj"}),
      0)
      << err.str();
  EXPECT_EQ(SentTo(), (std::vector<std::string>{"420777111222", "420608111222", "420777555666"}));
  for (const auto& r : Requests("/Send"))
    EXPECT_NE(r.query.find("&gateway=lowcost"), std::string::npos) << r.query;
}

TEST_F(CliSendSeveral, RefusedBeforeAnythingIsSent) {
  const int32_t bad = AddContact("Bez Čísla", "12345", 6);
  AddContact("Prázdná", "", 6);
  AddContact("Na O2", "601000002", 2);
  TNSkupiny& g = *k->skupiny;
  ASSERT_GE(g.Pridej(TNText::FromUtf8("Špatná")), 0);
  ASSERT_TRUE(g.PridejClena(bad, TNText::FromUtf8("Špatná")));
  ASSERT_GE(g.Pridej(TNText::FromUtf8("Prázdná")), 0);
  ASSERT_TRUE(k->UlozKontakty());
  std::vector<std::string> many = {"send", "--gateway", "6", "--text", "x"};
  // 101 distinct valid numbers, 777100000 to 777100100, one over the limit of 100.
  for (int i = 0; i < 101; ++i) {
    many.push_back("--to");
    many.push_back("777" + std::to_string(100000 + i));
  }
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {many,
       "Zprávu lze najednou poslat nejvýše 100 příjemcům, zadáno jich je 101.\n"
       "Nebyla odeslána žádná zpráva.\n"},
      {{"send", "--to", "777000001", "--to", "7770x0002", "--to", "60123", "--text", "x"},
       "Číslo \"7770x0002\" není devítimístné číslo mobilního telefonu.\n"
       "Číslo \"60123\" není devítimístné číslo mobilního telefonu.\n"
       "Nebyla odeslána žádná zpráva.\n"},
      {{"send", "--to", "777000001", "--group", "Špatná", "--text", "x"},
       "Bez Čísla: Číslo \"12345\" není devítimístné číslo mobilního telefonu.\n"
       "Nebyla odeslána žádná zpráva.\n"},
      {{"send", "--group", "Není", "--text", "x"}, "Skupina \"Není\" neexistuje.\n"},
      {{"send", "--group", "Prázdná", "--text", "x"}, "Skupina \"Prázdná\" nemá žádné kontakty.\n"},
      // The text must fit every message's gateway.
      {{"send", "--to", "777000001", "--to", "601000002", "--text", std::string(200, 'a')},
       "+420 601000002: Text zprávy má 200 znaků, zvolená brána jich dovoluje nejvýše 112.\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 1) << c.err;
    EXPECT_EQ(err.str(), c.err);
    // The refusals appear only on the error stream; the output stays empty.
    EXPECT_EQ(out.str(), "");
  }
  EXPECT_TRUE(Requests("/Send").empty());
  EXPECT_TRUE(Requests("/sms/send").empty());
  EXPECT_TRUE(Archived().empty());
}

TEST_F(CliSendSeveral, InterruptStopsTheRest) {
  ScriptedReply r;
  r.path = "/Send";
  r.action = ReplyAction::Hang;
  r.delayMs = 8000;
  Standin().Script(r);
  // The first request hangs, so the interrupt lands while recipient 1 is still in flight.
  std::thread t([&] {
    while (Requests("/Send").empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    interrupt.store(true);
  });
  const int code = Run({"send", "--to", "777000001", "--to", "777000002", "--to", "777000003",
                        "--gateway", "5", "--text", "x"});
  t.join();
  EXPECT_EQ(code, 3);
  // One request, then the interrupt stops the rest, so all three are listed as not sent and the
  // status is 3.
  EXPECT_EQ(Requests("/Send").size(), 1u);
  EXPECT_NE(out.str().find("Přerušeno uživatelem.\n"), std::string::npos);
  EXPECT_NE(out.str().find("\nOdesláno 0 z 3\nNeodesláno:\n  +420 777000001\n  +420 777000002\n"
                           "  +420 777000003\n"),
            std::string::npos)
      << out.str();
  EXPECT_TRUE(Archived().empty());
}

// A free portal asks for a picture code per message; giving up at one stops the rest.
TEST_F(CliFreeSend, SeveralRecipientsAnswerOneCodeEach) {
  EXPECT_EQ(
      Run({"send", "--to", "601000001", "--to", "601000002", "--gateway", "2", "--text", "Ahoj"},
          "K7M3X\nK7M3X\n"),
      0)
      << err.str() << out.str();
  EXPECT_EQ(Posts(), 2u);
  size_t asked = 0;
  // Each match is searched for again from one character past it, counting the picture prompts; two
  // recipients give two.
  for (size_t at = err.str().find("Obrázek s kódem: "); at != std::string::npos;
       at = err.str().find("Obrázek s kódem: ", at + 1))
    ++asked;
  EXPECT_EQ(asked, 2u) << err.str();
  TNArchiv a;
  ASSERT_TRUE(a.Nacti(*k->dirs));
  EXPECT_EQ(a.Pocet(), 2);

  // The first code delivers 601000001, and the empty line gives up on 601000002, so 601000003 is
  // never tried.
  EXPECT_EQ(Run({"send", "--to", "601000001", "--to", "601000002", "--to", "601000003", "--gateway",
                 "2", "--text", "Ahoj"},
                "K7M3X\n\n"),
            3)
      << err.str() << out.str();
  // Requests were not reset, so 2 POSTs from the first run plus 1 make 3. The archive likewise
  // holds 2 + 1.
  EXPECT_EQ(Posts(), 3u);
  EXPECT_NE(out.str().find("\nOdesláno 1 z 3\nNeodesláno:\n  +420 601000002\n  +420 601000003\n"),
            std::string::npos)
      << out.str();
  TNArchiv b;
  ASSERT_TRUE(b.Nacti(*k->dirs));
  EXPECT_EQ(b.Pocet(), 3);
}

}  // namespace
