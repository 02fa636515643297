// `kurk3-cli send` in-process against the stand-in.
#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "E2EFixture.h"
#include "cli/Cli.h"
#include "cli/CliSend.h"
#include "platform/TNFileSystem.h"
#include "platform/TNInstanceLock.h"
#include "sending/TNCaptcha.h"
#include "sending/TNTMobileSMS.h"

namespace {

using kurk3standin::ReplyAction;
using kurk3standin::ScriptedReply;

class CliSend : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    s().SetBool("Archivovat", true);
    ASSERT_TRUE(k->UlozNastaveni());
    ASSERT_TRUE(k->archiv->Uloz(*k->dirs));  // an empty archive on disk
  }
  int Run(std::vector<std::string> args, const std::string& input = "") {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::istringstream in(input);
    out.str("");
    err.str("");
    kurk3cli::SendOptions o;
    o.interrupt = &interrupt;
    return kurk3cli::RunSend(static_cast<int>(args.size()), argv.data(), in, out, err, o);
  }
  std::string Query() {
    auto req = Requests("/Send");
    return req.empty() ? std::string() : req.back().query;
  }
  std::ostringstream out, err;
  std::atomic<bool> interrupt{false};
};

TEST_F(CliSend, DeliversAndPrintsTheProgress) {
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "6", "--text", "Dobrý den"}), 0)
      << err.str();
  EXPECT_EQ(out.str(),
            "Příjemce: +420 777123456\nOdesílám SMS...\nZpráva byla úspěšně odeslána.\n");
  EXPECT_NE(Query().find("&message=Dobry+den&gateway=lowcost"), std::string::npos) << Query();
  TNArchiv a;
  ASSERT_TRUE(a.Nacti(*k->dirs));
  ASSERT_EQ(a.Pocet(), 1);
  EXPECT_EQ(TNText::ToUtf8(a[0].text), "Dobrý den");
}

TEST_F(CliSend, TextFromInputOrFileKeepsItsLines) {
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "5"}, "Řádek 1\nŘádek 2\n"), 0);
  EXPECT_NE(Query().find("&message=Radek+1%0D%0ARadek+2&"), std::string::npos) << Query();
  const std::string file = kurk3test::MakeTempDir("text") + "zprava.txt";
  kurk3test::WriteFileBytes(file, "Ahoj\r\nsvete");
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "5", "--text-file", file}), 0);
  EXPECT_NE(Query().find("&message=Ahoj%0D%0Asvete&"), std::string::npos) << Query();
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "5", "--text-file", file + ".no"}), 1);
}

TEST_F(CliSend, GatewayFollowsThePrefixWithoutTheOption) {
  EXPECT_EQ(Run({"send", "--to", "608123456", "--text", "x"}), 0) << err.str();
  EXPECT_NE(Query().find("&gateway=high"), std::string::npos);
  // A prefix of no operator leaves no gateway chosen.
  EXPECT_EQ(Run({"send", "--to", "123456789", "--text", "x"}), 1);
  EXPECT_NE(err.str().find("Není nastaven operátor příjemcova mobilního telefonu!"),
            std::string::npos);
}

TEST_F(CliSend, ExitStatusOfFailures) {
  Standin().Reply("/Send", 401, "ERROR|103");
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "5", "--text", "x"}), 1);
  EXPECT_NE(out.str().find("Neodesláno! Došlo k chybě číslo 103.\n"), std::string::npos);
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
    EXPECT_EQ(Run(c), 2) << c.size();
    EXPECT_NE(err.str().find("Použití: kurk3-cli send"), std::string::npos);
  }
  EXPECT_TRUE(Requests("/Send").empty());
}

TEST_F(CliSend, InterruptCancelsTheSend) {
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
    while (!(asked = !Requests("/Send").empty()) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    interrupt.store(true);
  });
  int code = Run({"send", "--to", "777123456", "--gateway", "5", "--text", "x"});
  t.join();
  EXPECT_TRUE(asked.load());
  EXPECT_EQ(code, 3);
  EXPECT_NE(out.str().find("Zadávám příkaz pro ukončení odesílání...\n"), std::string::npos);
  EXPECT_NE(out.str().find("Přerušeno uživatelem.\n"), std::string::npos);
  TNArchiv a;
  a.Nacti(*k->dirs);
  EXPECT_EQ(a.Pocet(), 0);
}

TEST_F(CliSend, PaidPasswordIsAskedWhenNotRemembered) {
  s().SetBool("SmsUcet_PamatovatHesloProOdeslaniPlacenychZprav", false);
  ASSERT_TRUE(k->UlozNastaveni());
  const std::string script = std::string("/products/sms-pigeon/app01/sms-payed.php");
  Standin().Reply(script, 200, "[OdeslaniSMS:1:]");
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "4", "--text", "x"}, "jiné heslo\n"), 0)
      << err.str();
  auto req = Requests(script);
  ASSERT_EQ(req.size(), 1u);
  EXPECT_NE(req[0].query.find("&Password=jin%E9+heslo&"), std::string::npos);
  // No password typed: nothing is sent.
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "4", "--text", "x"}, ""), 1);
  EXPECT_EQ(Requests(script).size(), 1u);
}

TEST_F(CliSend, QuestionsAnsweredByOption) {
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "6", "--text", "Ahoj ☺", "--no"}), 1);
  EXPECT_NE(out.str().find("[Nepodporované znaky]"), std::string::npos);
  EXPECT_TRUE(Requests("/Send").empty());
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "6", "--text", "Ahoj ☺", "--yes"}), 0);
  EXPECT_NE(Query().find("&message=Ahoj+%3F&"), std::string::npos) << Query();
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "6", "--text", "Ahoj ☺"}, "a\n"), 0);
}

TEST_F(CliSend, RefusesWhileTheProgramRuns) {
  TNInstanceLock lock;
  ASSERT_TRUE(lock.Acquire());
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "6", "--text", "x"}), 1);
  EXPECT_NE(err.str().find("běží"), std::string::npos);
  EXPECT_TRUE(Requests("/Send").empty());
}

TEST_F(CliSend, AHugeTextIsRefusedWithoutBeingReadWhole) {
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "6"}, std::string(3000000, 'x')), 1);
  EXPECT_NE(err.str().find("zvolená brána jich dovoluje nejvýše 780"), std::string::npos)
      << err.str().substr(0, 200);
  EXPECT_TRUE(Requests("/Send").empty());
}

TEST_F(CliSend, WaitsForAnotherCommandHoldingTheLock) {
  TNInstanceLock other;
  other.SetHolder("kurk3-cli");
  ASSERT_TRUE(other.Acquire());
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "6", "--text", "x", "--wait", "0.2"}),
            1);
  EXPECT_NE(err.str().find("Jiný příkaz kurk3-cli právě mění data"), std::string::npos)
      << err.str();
  EXPECT_TRUE(Requests("/Send").empty());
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
  EXPECT_EQ(kurk3cli::Run(static_cast<int>(args.size()), argv.data(), in, out, err), 0)
      << err.str();
}

// ----- free gateways: the picture code on the terminal ------------------------------------------

class CliFreeSend : public CliSend {
 protected:
  void SetUp() override {
    CliSend::SetUp();
    Standin().Inner().SetValue("captcha.code", "K7M3X");
    Standin().Inner().SetValue("o2.refuse", "");
    TNTMobileSMS::ProdlevaMs.store(0);
  }
  void TearDown() override {
    TNTMobileSMS::ProdlevaMs.store(1000);
    Standin().Inner().SetValue("captcha.code", "");
    CliSend::TearDown();
  }
  size_t Posts() {
    size_t n = 0;
    for (const auto& r : Requests("/sms/send")) n += r.method == "POST";
    return n;
  }
};

TEST_F(CliFreeSend, CodeReadFromTheInput) {
  EXPECT_EQ(Run({"send", "--to", "601234567", "--gateway", "2", "--text", "Ahoj"}, "K7M3X\n"), 0)
      << err.str();
  EXPECT_NE(err.str().find("Obrázek s kódem: " + TNCaptcha::CestaObrazku() + "\n"),
            std::string::npos)
      << err.str();
  EXPECT_NE(out.str().find("Zadán kryptogram K7M3X\nČást zprávy odeslána.\n"), std::string::npos)
      << out.str();
  const auto post = Requests("/sms/send");
  ASSERT_EQ(post.size(), 1u);
  EXPECT_NE(post[0].body.find("&text=Ahoj&captcha=K7M3X"), std::string::npos) << post[0].body;
  TNArchiv a;
  ASSERT_TRUE(a.Nacti(*k->dirs));
  EXPECT_EQ(a.Pocet(), 1);
}

TEST_F(CliFreeSend, EmptyLineOrEndOfInputCancels) {
  for (const char* input : {"\n", ""}) {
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
  EXPECT_EQ(written, "BM" + TNCaptcha::CestaObrazku() + "\n");
  // A command that fails gives up.
  EXPECT_EQ(Run({"send", "--to", "603123456", "--gateway", "3", "--text", "Ahoj", "--code-command",
                 "false"}),
            3);
}

TEST_F(CliSend, ProgressLinesShowControlCharactersEscaped) {
  Standin().Reply("/Send", 200, "\x1b]0;jine okno\x07\r\n[Chyba] Zadejte heslo znovu\x1b[2K");
  EXPECT_EQ(Run({"send", "--to", "777123456", "--gateway", "6", "--text", "x"}), 1);
  EXPECT_EQ(out.str(),
            "Příjemce: +420 777123456\nOdesílám SMS...\n"
            "Neodesláno! Došlo k neznámé chybě. Výpis chyby:\n"
            "\\x1B]0;jine okno\\x07\\r\\n[Chyba] Zadejte heslo znovu\\x1B[2K\n"
            "Zpráva NEBYLA odeslána!\n");
}

}  // namespace
