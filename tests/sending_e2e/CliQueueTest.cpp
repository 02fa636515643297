// SPDX-License-Identifier: GPL-3.0-or-later
// Messages sent later through kurk3-cli against the stand-in: `send --at` queues them, `queue
// run` sends those that are due (on the program's clock, replaced here by its stand-in).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "E2EFixture.h"
#include "cli/CliSend.h"
#include "common/CliRun.h"
#include "core/TNDirs.h"
#include "platform/TNClock.h"
#include "platform/TNInstanceLock.h"
#include "sending/TNTMobileSMS.h"
#include "stores/TNFronta.h"
#include "stores/TNKontakty.h"
#include "stores/TNSkupiny.h"

namespace {

using kurk3standin::ReplyAction;
using kurk3standin::ScriptedReply;
using kurk3test::RunCli;

// Archiving is on and an empty archive is on disk, so Archived() can load before any send. The
// program's clock is pinned to 10:00:30, and TearDown removes that clock so later tests see the
// real one.
class CliQueue : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    s().SetBool("Archivovat", true);
    ASSERT_TRUE(k->UlozNastaveni());
    // Archived() expects Nacti to succeed, so the archive must exist even when nothing was
    // delivered yet.
    ASSERT_TRUE(k->archiv->Uloz(*k->dirs));  // an empty archive on disk
    // Second 30 puts the clock inside the minute 10:00. This is what lets a message due at 10:00
    // still count as not past, and 09:59 count as past.
    Clock("16.12.2026 10:00", 30);
  }
  void TearDown() override {
    TNClock::StandIn(nullptr);
    StandinTest::TearDown();
  }
  // The program's clock shows this minute and second.
  void Clock(const char* minute, uint16_t second = 0) {
    // The minute is parsed in the program's own "DD.MM.RRRR HH:MM" form, and its fields are
    // copied. The second is set on its own because that form has none.
    TNTermin t;
    ASSERT_TRUE(TNTermin::Precti(minute, t));
    TNClockFields f;
    f.year = t.rok;
    f.month = t.mesic;
    f.day = t.den;
    f.hour = t.hodina;
    f.minute = t.minuta;
    f.second = second;
    TNClock::StandIn(&f);
  }
  std::string QueueFile() { return k->dirs->ToContactsFolder() + "queue.xml"; }
  // A fresh TNFronta is loaded from disk on each call, so it shows what the last CLI run wrote and
  // not a cached copy.
  TNFronta Queue() {
    TNFronta f;
    f.Nacti(*k->dirs);
    return f;
  }
  // The numbers the SMSmanager requests went to, in order.
  std::vector<std::string> SentTo() {
    std::vector<std::string> numbers;
    // Each /Send query gives the 12 characters after "&number=", which is the number with its 420
    // prefix, for example "420777000001". A query without that parameter gives "".
    for (const auto& r : Requests("/Send")) {
      const size_t at = r.query.find("&number=");
      numbers.push_back(at == std::string::npos ? "" : r.query.substr(at + 8, 12));
    }
    return numbers;
  }
  // The archive as "number name" per message, sorted.
  std::vector<std::string> Archived() {
    // The entries are sorted, so the comparison does not depend on the order of delivery. A
    // contact without a name leaves a trailing space, as in "777000001 ".
    TNArchiv a;
    EXPECT_TRUE(a.Nacti(*k->dirs));
    std::vector<std::string> entries;
    for (int32_t i = 0; i < a.Pocet(); ++i)
      entries.push_back(TNText::ToUtf8(a[i].mobil) + " " + TNText::ToUtf8(a[i].jmeno));
    std::sort(entries.begin(), entries.end());
    return entries;
  }
};

// This is the queue table's header as written for exactly one queued message, because its row
// count is fixed at 1.
const char kQueueHead[] =
    "<table name=\"Queue\" rows=\"1\">\n<col>\n"
    "<item name=\"Number\" type=\"50\">Number</item>\n"
    "<item name=\"Due\" type=\"50\">Due</item>\n"
    "<item name=\"Queued\" type=\"50\">Queued</item>\n"
    "<item name=\"Gateway\" type=\"50\">Gateway</item>\n"
    "<item name=\"Archive\" type=\"50\">Archive</item>\n"
    "<item name=\"ClearText\" type=\"50\">ClearText</item>\n"
    "<item name=\"ClearNumber\" type=\"50\">ClearNumber</item>\n"
    "<item name=\"Text\" type=\"50\">Text</item>\n</col>\n";
// The "%" stands for the recipients table's row count, which RecipientsHead fills in.
const char kRecipientsHead[] =
    "<table name=\"QueueRecipients\" rows=\"%\">\n<col>\n"
    "<item name=\"Number\" type=\"50\">Number</item>\n"
    "<item name=\"Phone\" type=\"50\">Phone</item>\n"
    "<item name=\"Name\" type=\"50\">Name</item>\n"
    "<item name=\"Error\" type=\"50\">Error</item>\n</col>\n";

// For example, RecipientsHead(2) replaces the single '%' to give rows="2".
std::string RecipientsHead(int rows) {
  std::string s = kRecipientsHead;
  return s.replace(s.find('%'), 1, std::to_string(rows));
}

TEST_F(CliQueue, AMessageForTheNextMinutesIsSentWhenDueAndLeavesTheQueue) {
  // The two numbers are typed in two forms. The file stores both as nine digits, "777000001" and
  // "777000002". The text's newline is stored as "&cr;&br;" and listed as "\r\n".
  auto r = RunCli({"send", "--to", "777000001", "--to", "+420 777 000 002", "--gateway", "6",
                   "--text", "Sraz v sedm\n2. radek", "--at", "16.12.2026 10:05"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The first message gets number 1, and the file records next="2". The queued time is the clock's
  // minute without its second.
  EXPECT_EQ(r.out, "Zpráva je ve frontě pod číslem 1, odešle se 16.12.2026 10:05.\n");
  EXPECT_TRUE(Requests("/Send").empty());
  EXPECT_EQ(kurk3test::ReadFileBytes(QueueFile()),
            "<queue version=\"1\" next=\"2\">\n" + std::string(kQueueHead) +
                "<row><item>1</item><item>2026-12-16 10:05</item><item>2026-12-16 10:00</item>"
                "<item>6</item><item>1</item><item>1</item><item>0</item>"
                "<item>Sraz v sedm&cr;&br;2. radek</item></row>\n</table>\n" +
                RecipientsHead(2) +
                "<row><item>1</item><item>777000001</item><item></item><item></item></row>\n"
                "<row><item>1</item><item>777000002</item><item></item><item></item></row>\n"
                "</table>\n</queue>\n");
  r = RunCli({"queue", "list"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1\t16.12.2026 10:05\t6\t777000001, 777000002\tSraz v sedm\\r\\n2. radek\t\n");

  // Before its time nothing goes out and the message stays.
  Clock("16.12.2026 10:04", 59);
  r = RunCli({"queue", "run"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Ve frontě není žádná zpráva, na kterou přišla řada.\n");
  EXPECT_TRUE(Requests("/Send").empty());
  EXPECT_EQ(Queue().Pocet(), 1);

  // At its time each recipient gets one message, each delivery is one archive entry, and the
  // message leaves the queue.
  Clock("16.12.2026 10:05");
  r = RunCli({"queue", "run"});
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  // Recipients are sent in the order they were given, each in the 12-digit form.
  EXPECT_EQ(SentTo(), (std::vector<std::string>{"420777000001", "420777000002"}));
  EXPECT_EQ(
      r.out.rfind("Zpráva z fronty číslo 1 (16.12.2026 10:05):\nPříjemce: +420 777000001\n", 0), 0u)
      << r.out;
  // The run ends with the delivery count and then the note that the queue is now empty.
  const std::string end = "\nOdesláno 2 z 2\n\nFronta zpráv je prázdná.\n";
  ASSERT_GE(r.out.size(), end.size());
  EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end) << r.out;
  EXPECT_EQ(Archived(), (std::vector<std::string>{"777000001 ", "777000002 "}));
  EXPECT_EQ(Queue().Pocet(), 0);
  // The next number stays 2 after the queue empties, so the number of a sent message is not handed
  // out again.
  EXPECT_EQ(Queue().DalsiCislo(), 2);

  // Nothing is sent twice.
  Clock("16.12.2026 11:00");
  r = RunCli({"queue", "run"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Requests("/Send").size(), 2u);
  EXPECT_EQ(Archived().size(), 2u);
}

TEST_F(CliQueue, UndeliveredRecipientsStayWithTheFailureAndAreTriedAgain) {
  ASSERT_EQ(RunCli({"send", "--to", "777000001", "--to", "777000002", "--to", "777000003",
                    "--gateway", "5", "--text", "x", "--at", "16.12.2026 10:00"})
                .status,
            0);
  ASSERT_EQ(RunCli({"send", "--to", "777000004", "--gateway", "5", "--text", "y", "--at",
                    "16.12.2026 12:00"})
                .status,
            0);
  // With the checks below, these scripted replies mean the first recipient gets the OK, the second
  // gets the 401 with error 103, and the third is sent normally.
  Standin().Reply("/Send", 200, "OK|1|420777000001", {}, 1);
  Standin().Reply("/Send", 401, "ERROR|103", {}, 1);
  // At 10:02 message 1 (due 10:00) is due, while message 2 (due 12:00) waits.
  Clock("16.12.2026 10:02");
  auto r = RunCli({"queue", "run"});
  // Status 1 reports that a recipient was not delivered, even though the others went out.
  EXPECT_EQ(r.status, 1) << r.err << r.out;
  EXPECT_EQ(SentTo(), (std::vector<std::string>{"420777000001", "420777000002", "420777000003"}));
  EXPECT_NE(r.out.find("\nOdesláno 2 z 3\nNeodesláno:\n  +420 777000002\n\nVe frontě zůstávají 2 "
                       "zprávy.\n"),
            std::string::npos)
      << r.out;
  // Only the delivered recipients get archive entries.
  EXPECT_EQ(Archived(), (std::vector<std::string>{"777000001 ", "777000003 "}));
  // Only the failed recipient stays, with why; the later message is untouched.
  const std::string file = kurk3test::ReadFileBytes(QueueFile());
  // The failed recipient's row keeps the run's minute and the gateway's error text. Message 2's
  // row is unchanged.
  const std::string recipients =
      RecipientsHead(2) +
      "<row><item>1</item><item>777000002</item><item></item><item>16.12.2026 10:02: "
      "Neodesláno! Došlo k chybě číslo 103. Text chyby: Neplatné uživatelské jméno nebo heslo."
      "</item></row>\n"
      "<row><item>2</item><item>777000004</item><item></item><item></item></row>\n"
      "</table>\n</queue>\n";
  ASSERT_GE(file.size(), recipients.size());
  EXPECT_EQ(file.substr(file.size() - recipients.size()), recipients) << file;
  r = RunCli({"queue", "list"});
  EXPECT_NE(r.out.find("\t777000002: 16.12.2026 10:02: Neodesláno! Došlo k chybě číslo 103. "
                       "Text chyby: Neplatné uživatelské jméno nebo heslo.\n"),
            std::string::npos)
      << r.out;

  // The next run sends it again, and only it.
  r = RunCli({"queue", "run"});
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_EQ(SentTo().back(), "420777000002");
  EXPECT_EQ(Requests("/Send").size(), 4u);
  EXPECT_EQ(Archived(), (std::vector<std::string>{"777000001 ", "777000002 ", "777000003 "}));
  // Message 2, due at 12:00, is the only one left.
  ASSERT_EQ(Queue().Pocet(), 1);
  EXPECT_EQ(Queue().Zpravy()[0].cislo, 2);
}

// Run with nobody at the terminal (cron): a free portal's message waits for its picture code in
// vain and stays queued, the message after it still goes out.
TEST_F(CliQueue, AMessageThatNeedsAPersonDoesNotHoldUpTheRest) {
  Standin().Inner().SetValue("captcha.code", "K7M3X");
  Standin().Inner().SetValue("o2.refuse", "");
  TNTMobileSMS::ProdlevaMs.store(0);
  // The gateway 2 message is due at 10:00 and the gateway 6 message at 10:01. The clock at 10:02
  // makes both due in one run.
  ASSERT_EQ(RunCli({"send", "--to", "601000001", "--gateway", "2", "--text", "Ahoj", "--at",
                    "16.12.2026 10:00"})
                .status,
            0);
  ASSERT_EQ(RunCli({"send", "--to", "777000001", "--gateway", "6", "--text", "Ahoj", "--at",
                    "16.12.2026 10:01"})
                .status,
            0);
  Clock("16.12.2026 10:02");
  const auto r = RunCli({"queue", "run"});
  TNTMobileSMS::ProdlevaMs.store(1000);
  Standin().Inner().SetValue("captcha.code", "");
  // Status 1 because the gateway 2 message could not go out and stays queued.
  EXPECT_EQ(r.status, 1) << r.err << r.out;
  // No /sms/send request may be a POST, so without an entered code nothing is submitted to that
  // portal.
  for (const auto& q : Requests("/sms/send")) EXPECT_NE(q.method, "POST");  // no code, no send
  EXPECT_EQ(SentTo(), (std::vector<std::string>{"420777000001"}));
  EXPECT_EQ(Archived(), (std::vector<std::string>{"777000001 "}));
  const TNFronta f = Queue();
  ASSERT_EQ(f.Pocet(), 1);
  ASSERT_EQ(f.Zpravy()[0].prijemci.size(), 1u);
  EXPECT_EQ(f.Zpravy()[0].prijemci[0].cislo, "601000001");
  // Waiting for the picture code without anyone at the terminal ends as an interruption, and is
  // stamped with the run's minute.
  EXPECT_EQ(f.Zpravy()[0].prijemci[0].chyba, "16.12.2026 10:02: Přerušeno uživatelem.");
}

TEST_F(CliQueue, AGroupIsQueuedWithItsContactsNames) {
  TNKontakty& kontakty = *k->kontakty;
  // Pridej returns the contact's index. The group is joined by the contact's cislo, not by that
  // index.
  const int32_t i = kontakty.Pridej(TNText::FromUtf8("Jana Malá"));
  kontakty[i].mobil = TNText::FromUtf8("777111222");
  kontakty[i].brana = 6;
  const int32_t j = kontakty.Pridej(TNText::FromUtf8("Petr Velký"));
  kontakty[j].mobil = TNText::FromUtf8("777333444");
  kontakty[j].brana = 6;
  ASSERT_GE(k->skupiny->Pridej(TNText::FromUtf8("Rodina")), 0);
  ASSERT_TRUE(k->skupiny->PridejClena(kontakty[i].cislo, TNText::FromUtf8("Rodina")));
  ASSERT_TRUE(k->skupiny->PridejClena(kontakty[j].cislo, TNText::FromUtf8("Rodina")));
  // Contacts and groups are saved to disk so the CLI run can find the group "Rodina".
  ASSERT_TRUE(k->UlozKontakty());
  auto r = RunCli({"send", "--group", "Rodina", "--text", "Ahoj", "--at", "17.12.2026 7:00"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Without --gateway a group send is queued with gateway 0. Each recipient carries the name from
  // the contacts.
  r = RunCli({"queue", "list", "--json"});
  EXPECT_EQ(r.out,
            "[{\"number\":1,\"due\":\"17.12.2026 07:00\",\"queued\":\"16.12.2026 10:00\","
            "\"gateway\":0,\"text\":\"Ahoj\",\"archive\":true,\"recipients\":["
            "{\"number\":\"777111222\",\"name\":\"Jana Malá\",\"error\":\"\"},"
            "{\"number\":\"777333444\",\"name\":\"Petr Velký\",\"error\":\"\"}]}]\n");
  Clock("17.12.2026 07:00");
  r = RunCli({"queue", "run"});
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_EQ(SentTo(), (std::vector<std::string>{"420777111222", "420777333444"}));
  // The archive entries carry the contacts' names, taken from the queue.
  EXPECT_EQ(Archived(), (std::vector<std::string>{"777111222 Jana Malá", "777333444 Petr Velký"}));
  EXPECT_EQ(Queue().Pocet(), 0);
}

TEST_F(CliQueue, RefusedTimesAndMessagesAreNotQueued) {
  // There are 101 recipients, one more than the limit of 100.
  std::vector<std::string> many = {"send", "--gateway",       "6", "--text", "x",
                                   "--at", "17.12.2026 07:00"};
  for (int i = 0; i < 101; ++i) {
    many.push_back("--to");
    many.push_back("777" + std::to_string(100000 + i));
  }
  // at() puts the time first. Its default rest is a valid recipient, gateway and text, so only the
  // time can be refused.
  auto at = [](const char* time, std::vector<std::string> rest = {"--to", "777000001", "--gateway",
                                                                  "6", "--text", "x"}) {
    std::vector<std::string> args = {"send", "--at", time};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
  };
  // The cases refuse, in order: a date without a time, a day that does not exist, a minute already
  // past, a number that is not nine digits, too many recipients, an unknown group, a number with
  // no operator and no gateway, an empty text, and 200 characters over the gateway's 112.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {at("17.12.2026"),
       "Čas odeslání \"17.12.2026\" nemá tvar DD.MM.RRRR HH:MM (například 24.12.2026 18:00) nebo "
       "takový den či čas neexistuje.\n"},
      {at("31.02.2027 10:00"),
       "Čas odeslání \"31.02.2027 10:00\" nemá tvar DD.MM.RRRR HH:MM (například 24.12.2026 "
       "18:00) nebo takový den či čas neexistuje.\n"},
      {at("16.12.2026 09:59"), "Čas odeslání 16.12.2026 09:59 už uplynul.\n"},
      {at("15.12.2027 11:00", {"--to", "7770x0002", "--text", "x"}),
       "Číslo \"7770x0002\" není devítimístné číslo mobilního telefonu.\n"
       "Zpráva nebyla zařazena do fronty.\n"},
      {many,
       "Zprávu lze najednou poslat nejvýše 100 příjemcům, zadáno jich je 101.\n"
       "Zpráva nebyla zařazena do fronty.\n"},
      {at("17.12.2026 07:00", {"--group", "Není", "--text", "x"}),
       "Skupina \"Není\" neexistuje.\n"},
      {at("17.12.2026 07:00", {"--to", "123456789", "--text", "x"}),
       "Není nastaven operátor příjemcova mobilního telefonu!\n"},
      {at("17.12.2026 07:00", {"--to", "777000001", "--gateway", "6", "--text", ""}),
       "Není vyplněn text SMS zprávy, který chcete odeslat!\n"},
      {at("17.12.2026 07:00", {"--to", "601000002", "--text", std::string(200, 'a')}),
       "Text zprávy má 200 znaků, zvolená brána jich dovoluje nejvýše 112.\n"},
  };
  // Every refusal exits with 1, writes only to err, and leaves out empty.
  for (const Case& c : cases) {
    const auto r = RunCli(c.args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  // No refused send creates the queue file.
  EXPECT_FALSE(std::filesystem::exists(QueueFile()));
  // The minute that runs now is not past: the message is due at once.
  const auto r = RunCli(at("16.12.2026 10:00"));
  EXPECT_EQ(r.status, 0) << r.err;
  // The message is due at once but not sent: queuing only stores it.
  EXPECT_EQ(Queue().NaRade(TNTermin::Ted()), (std::vector<int32_t>{1}));
  EXPECT_TRUE(Requests("/Send").empty());
}

TEST_F(CliQueue, RemovedNumbersAreNotGivenAgain) {
  // These sends queue messages 1, 2 and 3.
  for (const char* time : {"17.12.2026 07:00", "17.12.2026 08:00", "17.12.2026 09:00"})
    ASSERT_EQ(
        RunCli({"send", "--to", "777000001", "--gateway", "6", "--text", "x", "--at", time}).status,
        0);
  // This snapshot is the file from before the refused commands, to compare with after them.
  const std::string before = kurk3test::ReadFileBytes(QueueFile());
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } refused[] = {
      {{"queue", "remove", "1", "7"}, 1, "Ve frontě není zpráva číslo 7, nic se nezměnilo.\n"},
      {{"queue", "remove", "x"}, 1, "\"x\" není číslo zprávy ve frontě.\n"},
      {{"queue", "remove"}, 2, "Použití: kurk3-cli queue list [--json] | remove ČÍSLO... | run\n"},
      {{"queue", "list", "1"},
       2,
       "Použití: kurk3-cli queue list [--json] | remove ČÍSLO... | run\n"},
      {{"queue", "rerun"}, 2, "Použití: kurk3-cli queue list [--json] | remove ČÍSLO... | run\n"},
      {{"queue", "run", "--bogus"}, 2, "Neznámá volba: --bogus\n"},
  };
  // Exit status 1 means a bad message number, and 2 means a usage error.
  for (const Case& c : refused) {
    const auto r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status) << c.err;
    EXPECT_EQ(r.err, c.err);
  }
  // "remove 1 7" changes nothing even though 1 exists, because one unknown number refuses the
  // whole removal.
  EXPECT_EQ(kurk3test::ReadFileBytes(QueueFile()), before);
  // The numbers may come in any order. Messages 3 and 1 go, and 2 stays.
  auto r = RunCli({"queue", "remove", "3", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(Queue().Pocet(), 1);
  EXPECT_EQ(Queue().Zpravy()[0].cislo, 2);
  r = RunCli(
      {"send", "--to", "777000001", "--gateway", "6", "--text", "x", "--at", "17.12.2026 07:00"});
  // The next message gets number 4, although 3 was removed, because removed numbers are not
  // reused.
  EXPECT_EQ(r.out, "Zpráva je ve frontě pod číslem 4, odešle se 17.12.2026 07:00.\n");
}

TEST_F(CliQueue, NothingChangesOrIsSentWhileTheProgramRuns) {
  ASSERT_EQ(RunCli({"send", "--to", "777000001", "--gateway", "6", "--text", "x", "--at",
                    "16.12.2026 10:00"})
                .status,
            0);
  const std::string before = kurk3test::ReadFileBytes(QueueFile());
  TNDirs dirs;
  // Holding the data folder's lock file as the window program does, for as long as window is in
  // scope.
  TNInstanceLock window(dirs.ToLockFile());
  ASSERT_TRUE(window.Acquire());  // as the window program
  // A queued send is refused with status 1. Running or changing the queue is refused with status
  // 3.
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"send", "--to", "777000002", "--gateway", "6", "--text", "x", "--at", "17.12.2026 07:00"},
       1,
       "Zprávu zařaďte do fronty v něm"},
      {{"queue", "run"}, 3, "zprávy z fronty odešle sám"},
      {{"queue", "remove", "1"}, 3, "proto se nic nezměnilo"},
  };
  for (const Case& c : cases) {
    const auto r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // Nothing was written to the queue and nothing was sent while the lock was held.
  EXPECT_EQ(kurk3test::ReadFileBytes(QueueFile()), before);
  EXPECT_TRUE(Requests("/Send").empty());
  // Listing reads only.
  EXPECT_EQ(RunCli({"queue", "list"}).status, 0);
}

// The window keeps the numbers as the user typed them: one number in two forms gets one message,
// and both leave the queue with it.
TEST_F(CliQueue, NumbersAsTypedAreSentOnceEach) {
  // The queue is written straight to disk, as the window does, with one number in two typed forms
  // and a third number with dashes.
  TNFronta f;
  TNZpravaFronty z;
  ASSERT_TRUE(TNTermin::Precti("16.12.2026 10:00", z.kdy));
  z.zarazeno = z.kdy;
  z.brana = 6;
  z.text = "Ahoj";
  z.archivovat = true;
  z.prijemci = {{"777000001", "", ""}, {"+420 777 000 001", "", ""}, {"777-000-002", "Jana", ""}};
  // The first message in an empty queue gets number 1.
  ASSERT_EQ(f.Pridej(z), 1);
  ASSERT_TRUE(f.Uloz(*k->dirs));
  const auto r = RunCli({"queue", "run"});
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  // Both forms of 777000001 come out as 420777000001 and are sent once, so there are only two
  // /Send requests.
  EXPECT_EQ(SentTo(), (std::vector<std::string>{"420777000001", "420777000002"}));
  EXPECT_EQ(Queue().Pocet(), 0);
  // There are two archive entries: one per number delivered, not one per queued form.
  EXPECT_EQ(Archived().size(), 2u);
}

// A running send holds the data folder's lock as a command, not as the window: another command
// waits for it and, when it gives up, says so rather than that the program is running.
TEST_F(CliQueue, ARunHoldsTheLockAsACommand) {
  ASSERT_EQ(RunCli({"send", "--to", "777000001", "--gateway", "5", "--text", "x", "--at",
                    "16.12.2026 10:00"})
                .status,
            0);
  ScriptedReply hang;
  hang.path = "/Send";
  hang.action = ReplyAction::Hang;
  hang.delayMs = 8000;
  Standin().Script(hang);
  std::atomic<bool> interrupt{false};
  kurk3test::CliResult other{};
  // The other thread waits up to 30 s for the first /Send request, which shows the run holds the
  // lock. It then removes with a 0.2 s wait, and then sets interrupt so the hanging run ends.
  std::thread t([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Requests("/Send").empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    other = RunCli({"queue", "remove", "1", "--wait", "0.2"});
    interrupt.store(true);
  });
  std::istringstream in;
  std::ostringstream out, err;
  kurk3cli::SendOptions o;
  o.interrupt = &interrupt;
  // The queue run is started directly with the interrupt flag, so it can be stopped while /Send
  // hangs. Status 3 reports the interruption.
  const int status = kurk3cli::RunQueueSend({}, in, out, err, o);
  t.join();
  EXPECT_EQ(status, 3) << err.str() << out.str();
  // The removal gave up after its wait with status 3. Its message names another command, not the
  // window program.
  EXPECT_EQ(other.status, 3);
  EXPECT_NE(other.err.find("Jiný příkaz kurk3-cli právě mění data"), std::string::npos)
      << other.err;
  // The interrupted recipient stays, with why.
  const TNFronta f = Queue();
  ASSERT_EQ(f.Pocet(), 1);
  // The interrupted recipient stays in the queue with the run's minute and the reason, and nothing
  // is archived.
  EXPECT_EQ(f.Zpravy()[0].prijemci[0].chyba, "16.12.2026 10:00: Přerušeno uživatelem.");
  EXPECT_TRUE(Archived().empty());
}

}  // namespace
