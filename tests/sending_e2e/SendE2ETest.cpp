// SPDX-License-Identifier: GPL-3.0-or-later
// Gateways 4, 5 and 6 end to end: the worker, the flows and the result handling against the
// stand-in servers.
#include <string>
#include <vector>

#include "E2EFixture.h"
#include "sending/TNSMSmanager.h"

namespace {

using Lines = std::vector<std::string>;
using kurk3standin::ReplyAction;
using kurk3standin::ScriptedReply;

// Path prefix of the home-server scripts, used here for the paid gateway and the account and
// outage requests.
const char* const kHomeBase = "/products/sms-pigeon/app01/";

// SMSmanagerSend covers gateways 5 and 6 and the account request of the same service; PaidSend
// covers gateway 4 and the home requests that follow it.
class SMSmanagerSend : public StandinTest {};
class PaidSend : public StandinTest {};

TEST_F(SMSmanagerSend, DeliveredWithTheExactRequest) {
  // Gateway 5 sends gateway=high and 6 sends gateway=lowcost; the sender parameter is present only
  // when SMSmanagerSenderID is 1 and the stored sender is not empty.
  struct Case {
    int brana;
    int senderId;
    const char* sender;
    const char* query;
  } cases[] = {
      {5, 1, "420777000111",
       "username=jan%2Enovak%40example%2Ecz&password=6e6c97a44389f4e07f55961de95700403748b27c"
       "&number=420777123456&message=Prilis+zlutoucky+kun&sender=420777000111&gateway=high"},
      {5, 0, "420777000111",
       "username=jan%2Enovak%40example%2Ecz&password=6e6c97a44389f4e07f55961de95700403748b27c"
       "&number=420777123456&message=Prilis+zlutoucky+kun&gateway=high"},
      {5, 1, "",
       "username=jan%2Enovak%40example%2Ecz&password=6e6c97a44389f4e07f55961de95700403748b27c"
       "&number=420777123456&message=Prilis+zlutoucky+kun&gateway=high"},
      {6, 1, "420777000111",
       "username=jan%2Enovak%40example%2Ecz&password=6e6c97a44389f4e07f55961de95700403748b27c"
       "&number=420777123456&message=Prilis+zlutoucky+kun&gateway=lowcost"},
  };
  for (const Case& c : cases) {
    // Each case starts with no recorded requests and an empty archive, so the counts below belong
    // to that case.
    Standin().Reset();
    k->archiv->Vymaz();
    s().SetInt("SMSmanagerSenderID", c.senderId, kSetupInt8);
    s().SetText("SMSmanagerSender", c.sender);
    // Send returns 1 for a delivery; the sent message has its diacritics removed and its spaces as
    // "+".
    EXPECT_EQ(Send(c.brana, "Příliš žluťoučký kůň"), 1) << c.query;
    auto req = Requests("/Send");
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].method, "GET");
    // The request goes over TLS as a GET.
    EXPECT_TRUE(req[0].tls);
    EXPECT_EQ(req[0].query, c.query);
    EXPECT_EQ(port.progress, (Lines{"Odesílám SMS...", "Zpráva byla úspěšně odeslána."}));
    // A delivery plays sound 3 and then 1; the failures below end with 2 instead.
    EXPECT_EQ(port.sounds, (std::vector<int>{3, 1}));
    ASSERT_EQ(k->archiv->Pocet(), 1);
    // The archive keeps the text as written, diacritics included.
    EXPECT_EQ(TNText::ToUtf8((*k->archiv)[0].text), "Příliš žluťoučký kůň");
    EXPECT_EQ((*k->archiv)[0].brana, c.brana);
    // smsmanagerCheck is set by the fixture during the send.
    EXPECT_TRUE(smsmanagerCheck);
  }
}

TEST_F(SMSmanagerSend, PasswordDigestIsOverWindows1250Bytes) {
  // The password digest is computed from the stored text; the same digest must then appear in the
  // query.
  s().SetText("SMSmanagerPass", TNText::FromUtf8("žluťoučký kůň"));
  EXPECT_EQ(TNSMSmanager::HesloOtisk(s().GetText("SMSmanagerPass")),
            "70096a3fa04b0b4adadfbafaa738aee561154c24");
  EXPECT_EQ(TNSMSmanager::HesloOtisk(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  Send(6, "x");
  auto req = Requests("/Send");
  ASSERT_EQ(req.size(), 1u);
  // The digest is searched between "&password=" and the next "&", so the whole field must match,
  // not a prefix.
  EXPECT_NE(req[0].query.find("&password=70096a3fa04b0b4adadfbafaa738aee561154c24&"),
            std::string::npos);
}

TEST_F(SMSmanagerSend, EveryErrorNumberHasItsLines) {
  // The error texts for codes 105 and 900 quote these two addresses, read from the same object as
  // the send.
  const std::string web = k->smsmanagerWeb;
  const std::string support = k->smsmanagerSupport;
  struct Case {
    const char* body;
    int status;
    int32_t code;
    std::string text;
  } cases[] = {
      {"ERROR|101", 400, 101,
       "Text chyby: Neexistující data požadavku (chybí XMLDATA parametr u XML API)."},
      {"ERROR|102", 400, 102, "Text chyby: Metoda neexistuje."},
      {"ERROR|103", 401, 103, "Text chyby: Neplatné uživatelské jméno nebo heslo."},
      {"ERROR|104", 400, 104, "Text chyby: Neplatný parametr 'brána'."},
      {"ERROR|105", 402, 105, "Text chyby: Nedostatek kreditu. Dobijte kredit na " + web},
      {"ERROR|201", 400, 201, "Text chyby: Žádná platná telefonní čísla v požadavku."},
      {"ERROR|202", 400, 202, "Text chyby: Text zprávy neexistuje nebo je příliš dlouhý."},
      {"ERROR|203", 400, 203,
       "Text chyby: Neplatný parametr 'číslo odesílatele' (odesílatele nejprve nastavte ve "
       "webovém rozhraní)."},
      {"ERROR|150", 200, 150, "Text chyby: NEZNÁMÁ CHYBA."},
      {"ERROR|900", 500, 900, "Text chyby: Systémová chyba (informujte se na " + support + ")."},
      {"xx ERROR|9a9x9 and more", 200, 999,
       "Text chyby: Systémová chyba (informujte se na " + support + ")."},
  };
  for (const Case& c : cases) {
    Standin().Reset();
    Standin().Reply("/Send", c.status, c.body);
    // Send returns the error number read from the body.
    EXPECT_EQ(Send(5, "Ahoj"), c.code) << c.body;
    EXPECT_EQ(
        port.progress,
        (Lines{"Odesílám SMS...", "Neodesláno! Došlo k chybě číslo " + std::to_string(c.code) + ".",
               c.text, "Zpráva NEBYLA odeslána!"}))
        << c.body;
    EXPECT_EQ(port.sounds, (std::vector<int>{3, 2}));
    // A failure with an error number leaves the failure buttons shown, and nothing is archived.
    EXPECT_TRUE(port.failureButtons);
    EXPECT_EQ(k->archiv->Pocet(), 0);
  }
}

TEST_F(SMSmanagerSend, UnrecognisedRepliesAreShownWhole) {
  struct Case {
    const char* body;
    Lines lines;
  } cases[] = {
      {"<html>Service Unavailable</html>",
       {"Odesílám SMS...", "Neodesláno! Došlo k neznámé chybě. Výpis chyby:",
        "<html>Service Unavailable</html>", "Zpráva NEBYLA odeslána!"}},
      {"ERROR|",
       {"Odesílám SMS...", "Neodesláno! Došlo k chybě číslo 0.", "Text chyby: NEZNÁMÁ CHYBA.",
        "Neodesláno! Došlo k neznámé chybě. Výpis chyby:", "ERROR|", "Zpráva NEBYLA odeslána!"}},
      // Exact letter case: "ok|" is no success.
      {"ok|1|420777123456",
       {"Odesílám SMS...", "Neodesláno! Došlo k neznámé chybě. Výpis chyby:", "ok|1|420777123456",
        "Zpráva NEBYLA odeslána!"}},
  };
  for (const Case& c : cases) {
    Standin().Reset();
    Standin().Reply("/Send", 200, c.body);
    // Every reply here counts as not sent, with the result 0.
    EXPECT_EQ(Send(6, "Ahoj"), 0) << c.body;
    EXPECT_EQ(port.progress, c.lines) << c.body;
  }
}

// The service's reply form: a delivery is a reply whose first line begins with "OK|"; an "OK|"
// anywhere else (a page of a proxy or a portal) is none, and its first line is shown, read in
// the charset the reply declares.
TEST_F(SMSmanagerSend, OnlyAFirstLineBeginningWithOkIsADelivery) {
  struct Case {
    std::string body;
    const char* contentType;
    int result;
    std::string shown;  // the line after "Výpis chyby:"
  } cases[] = {
      {"OK|1|420777123456\r\n", "text/plain", 1, ""},
      {"<html><body>OK|1|420777123456</body></html>", "text/html", 0,
       "<html><body>OK|1|420777123456</body></html>"},
      {"Stav: OK|1", "text/plain", 0, "Stav: OK|1"},
      {"<p>Služba je nedostupná</p>\r\nOK|1|420777123456", "text/html; charset=utf-8", 0,
       "<p>Služba je nedostupná</p> … (zkráceno, celkem 46 bajtů)"},
  };
  for (const Case& c : cases) {
    Standin().Reset();
    ScriptedReply r;
    r.path = "/Send";
    r.body = c.body;
    r.contentType = c.contentType;
    // Script is used instead of Reply so that the content type can be set.
    Standin().Script(r);
    EXPECT_EQ(Send(6, "Ahoj"), c.result) << c.body;
    if (c.result == 1) {
      EXPECT_EQ(port.progress, (Lines{"Odesílám SMS...", "Zpráva byla úspěšně odeslána."}));
      EXPECT_EQ(k->archiv->Pocet(), 1);
    } else {
      EXPECT_EQ(port.progress, (Lines{"Odesílám SMS...",
                                      "Neodesláno! Došlo k neznámé chybě. Výpis chyby:", c.shown,
                                      "Zpráva NEBYLA odeslána!"}))
          << c.body;
    }
  }
}

TEST_F(SMSmanagerSend, DroppedConnectionFails) {
  ScriptedReply r;
  r.path = "/Send";
  r.action = ReplyAction::Drop;
  // The connection drops before the body ends, so even a body that begins with OK| is reported as
  // an incomplete reply.
  r.body = "OK|1|420777123456 and much more that never arrives";
  Standin().Script(r);
  EXPECT_EQ(Send(5, "Ahoj"), 0);
  EXPECT_EQ(port.progress, (Lines{"Odesílám SMS...", "Neodesláno! Chyba spojení se serverem.",
                                  "Příčina: server ukončil spojení bez úplné odpovědi.",
                                  "Zpráva NEBYLA odeslána!"}));
  EXPECT_EQ(k->archiv->Pocet(), 0);
}

// An answer that is not 2xx is never a delivery, whatever its body says.
TEST_F(SMSmanagerSend, ErrorStatusesAreFailuresWithTheirCause) {
  struct Case {
    int status;
    const char* body;
  } cases[] = {{500, "OK|1|420777123456"}, {999, "OK|1"}, {404, "<html>OK|</html>"}, {302, "OK|1"}};
  for (const Case& c : cases) {
    Standin().Reset();
    Standin().Reply("/Send", c.status, c.body);
    EXPECT_EQ(Send(6, "Ahoj"), 0) << c.status;
    EXPECT_EQ(port.progress, (Lines{"Odesílám SMS...", "Neodesláno! Chyba spojení se serverem.",
                                    "Příčina: server odpověděl stavem HTTP " +
                                        std::to_string(c.status) + " místo úspěšné odpovědi.",
                                    "Zpráva NEBYLA odeslána!"}))
        << c.status;
    EXPECT_EQ(k->archiv->Pocet(), 0) << c.status;
  }
}

// A server may answer with anything of any length: only the start of an unexpected page is
// shown, and an answer beyond the gateway's bound is not read at all.
TEST_F(SMSmanagerSend, LargeRepliesAreCutOrRefused) {
  // A page of at least 20000 bytes that does not start with OK|.
  std::string page = "<html>\n<title>Chyba</title>\n";
  while (page.size() < 20000) page += "<p>Lorem ipsum dolor sit amet.</p>\n";
  Standin().Reply("/Send", 200, page);
  EXPECT_EQ(Send(6, "Ahoj"), 0);
  ASSERT_EQ(port.progress.size(), 4u);
  EXPECT_EQ(port.progress[1], "Neodesláno! Došlo k neznámé chybě. Výpis chyby:");
  const std::string note = " … (zkráceno, celkem " + std::to_string(page.size()) + " bajtů)";
  const std::string& shown = port.progress[2];
  ASSERT_GT(shown.size(), note.size());
  // The shown line ends with the note giving the page's full size.
  EXPECT_EQ(shown.substr(shown.size() - note.size()), note);
  const std::string start = shown.substr(0, shown.size() - note.size());
  // At most 300 bytes of the page are shown, and they are its own first bytes.
  EXPECT_LE(start.size(), 300u);
  EXPECT_EQ(page.compare(0, start.size(), start), 0) << start;

  Standin().Reset();
  // 65 * 1024 = 66560 bytes plus "OK|1" is over the 65536-byte bound, so the reply is refused as
  // too large and its ending is never looked at.
  Standin().Reply("/Send", 200, std::string(65 * 1024, 'x') + "OK|1");
  EXPECT_EQ(Send(6, "Ahoj"), 0);
  EXPECT_EQ(port.progress, (Lines{"Odesílám SMS...", "Neodesláno! Chyba spojení se serverem.",
                                  "Příčina: odpověď serveru je větší než 65536 bajtů.",
                                  "Zpráva NEBYLA odeslána!"}));
  EXPECT_EQ(k->archiv->Pocet(), 0);
}

TEST_F(SMSmanagerSend, CancelDuringTheRequest) {
  ScriptedReply r;
  r.path = "/Send";
  r.action = ReplyAction::Hang;
  r.delayMs = 8000;
  Standin().Script(r);
  // Compose prepares the message and OdeslatZpravu sends it on the worker; handled is cleared
  // first so the wait below sees only this send.
  Compose("777123456", 5, "Ahoj");
  handled = false;
  g().OdeslatZpravu();
  // Cancelling waits until "Odesílám SMS..." is the last line, so the request is already in
  // flight.
  ASSERT_TRUE(port.RunUntil(
      [&] { return !port.progress.empty() && port.progress.back() == "Odesílám SMS..."; }));
  g().ZrusitOdesilani();
  ASSERT_TRUE(port.RunUntil([&] { return handled; }));
  // 3997 is the result for a send the user interrupted; it plays the failure sounds and archives
  // nothing.
  EXPECT_EQ(result, 3997);
  EXPECT_EQ(port.progress,
            (Lines{"Odesílám SMS...", "Zadávám příkaz pro ukončení odesílání...",
                   "Odesílání SMS bylo ukončeno uživatelem.", "Přerušeno uživatelem."}));
  EXPECT_EQ(port.sounds, (std::vector<int>{3, 2}));
  EXPECT_EQ(k->archiv->Pocet(), 0);
}

TEST_F(SMSmanagerSend, SuccessArrivingAfterCancelCountsAsInterrupted) {
  ScriptedReply r;
  r.path = "/Send";
  r.body = "OK|77|420777123456";
  // The success reply arrives 1500 ms after the request, which is after the cancel below.
  r.delayMs = 1500;
  Standin().Script(r);
  Compose("777123456", 6, "Ahoj");
  handled = false;
  g().OdeslatZpravu();
  ASSERT_TRUE(port.RunUntil(
      [&] { return !port.progress.empty() && port.progress.back() == "Odesílám SMS..."; }));
  g().ZrusitOdesilani();
  ASSERT_TRUE(port.RunUntil([&] { return handled; }));
  // A success that comes after the cancel still ends as interrupted, and nothing is archived.
  EXPECT_EQ(result, 3997);
  EXPECT_EQ(k->archiv->Pocet(), 0);
  EXPECT_EQ(port.progress.back(), "Přerušeno uživatelem.");
}

TEST_F(SMSmanagerSend, AccountRequestReadsCreditAndSender) {
  struct Case {
    const char* body;
    const char* storedSender;
    int32_t credit;
    const char* sender;
    int32_t senderId;
  } cases[] = {
      {"9999.50|420777123456|high", "", 999950, "420777123456", 1},
      {"12.50|420777123456|high", "420606000000", 1250, "420606000000", 0},
      {"0|", "", 0, "", 0},
      {"no separator 77", "", -1, "", 0},
  };
  for (const Case& c : cases) {
    Standin().Reset();
    s().SetInt("SMSmanagerCredit", -1);
    s().SetText("SMSmanagerSender", c.storedSender);
    s().SetInt("SMSmanagerSenderID", 0, kSetupInt8);
    Standin().Reply("/GetUserInfo", 200, c.body);
    TNSMSmanager m;
    // ZjistiUcet returns true in every case here, even for the reply with no separator.
    EXPECT_TRUE(m.ZjistiUcet(k->OdesilaciKontext())) << c.body;
    EXPECT_EQ(s().GetInt("SMSmanagerCredit"), c.credit) << c.body;
    EXPECT_EQ(s().GetText("SMSmanagerSender").Str(), c.sender) << c.body;
    EXPECT_EQ(s().GetInt("SMSmanagerSenderID"), c.senderId) << c.body;
    auto req = Requests("/GetUserInfo");
    ASSERT_EQ(req.size(), 1u);
    // The account request sends only the user name and the password digest.
    EXPECT_EQ(
        req[0].query,
        "username=jan%2Enovak%40example%2Ecz&password=6e6c97a44389f4e07f55961de95700403748b27c");
  }
}

TEST_F(SMSmanagerSend, AccountRequestIsRepeatedWhileItFails) {
  ScriptedReply r;
  r.path = "/GetUserInfo";
  r.action = ReplyAction::Drop;
  // The first two requests are dropped; the third gets the Reply registered below.
  r.times = 2;
  Standin().Script(r);
  Standin().Reply("/GetUserInfo", 200, "250.00|420777123456|high");
  g().PozadejUcetSMSmanager();
  // The flag stays set while the request is repeated and clears once a reply is applied, after
  // three requests.
  ASSERT_TRUE(port.RunUntil([&] { return !g().PozadavekUcetSMSmanager.load(); }));
  EXPECT_EQ(Requests("/GetUserInfo").size(), 3u);
  EXPECT_EQ(s().GetInt("SMSmanagerCredit"), 25000);
  // The stored 25000 is shown as "250,00 Kč".
  ASSERT_TRUE(port.RunUntil([&] { return port.smsmanagerPanel == "250,00 Kč"; }));
}

TEST_F(SMSmanagerSend, RefusedAccountRequestKeepsTheCreditAndFails) {
  struct Case {
    int status;
    const char* body;
  } cases[] = {{200, "ERROR|103"}, {400, "ERROR|103"}, {200, "12.50|ERROR|103"}};
  for (const Case& c : cases) {
    Standin().Reset();
    s().SetInt("SMSmanagerCredit", 25000);
    s().SetText("SMSmanagerSender", "");
    s().SetInt("SMSmanagerSenderID", 0, kSetupInt8);
    Standin().Reply("/GetUserInfo", c.status, c.body);
    TNSMSmanager m;
    EXPECT_FALSE(m.ZjistiUcet(k->OdesilaciKontext())) << c.body;
    // A refused request keeps the stored credit and sender.
    EXPECT_EQ(s().GetInt("SMSmanagerCredit"), 25000) << c.body;
    EXPECT_EQ(s().GetText("SMSmanagerSender").Str(), "") << c.body;
    EXPECT_EQ(s().GetInt("SMSmanagerSenderID"), 0) << c.body;
  }
}

TEST_F(SMSmanagerSend, RefusedAccountRequestIsRepeatedLessOften) {
  s().SetInt("SMSmanagerCredit", 25000);
  Standin().Reply("/GetUserInfo", 200, "ERROR|103");
  g().PozadejUcetSMSmanager();
  // A refused request is repeated, so at least two arrive.
  ASSERT_TRUE(port.RunUntil([&] { return Requests("/GetUserInfo").size() >= 2; }));
  // A refused request waits a second or more before the next.
  port.RunUntil([] { return false; }, std::chrono::milliseconds(600));
  EXPECT_EQ(Requests("/GetUserInfo").size(), 2u);
  // The request stays pending and the panel keeps showing the stored credit.
  EXPECT_TRUE(g().PozadavekUcetSMSmanager.load());
  EXPECT_EQ(s().GetInt("SMSmanagerCredit"), 25000);
  EXPECT_EQ(port.smsmanagerPanel, "250,00 Kč");
}

TEST_F(SMSmanagerSend, NoAccountMeansNoRequest) {
  s().SetText("SMSmanagerLogin", "");
  TNSMSmanager m;
  // Without a login name ZjistiUcet returns true and sends nothing.
  EXPECT_TRUE(m.ZjistiUcet(k->OdesilaciKontext()));
  EXPECT_TRUE(Requests("/GetUserInfo").empty());
}

TEST_F(PaidSend, DeliveredWithTheExactRequest) {
  s().SetInt("SmsUcet_NastaveniOdesilatele", 1);
  s().SetBool("SmsUcet_OdesilatelAutorizovan", true);
  s().SetText("SmsUcet_CisloOdesilatele", "420777000111");
  // The reply field is found even inside other markup.
  Standin().Reply(std::string(kHomeBase) + "sms-payed.php", 200, "<p>[OdeslaniSMS:1:]</p>");
  EXPECT_EQ(Send(4, "Příliš žluťoučký kůň"), 1);
  auto req = Requests(std::string(kHomeBase) + "sms-payed.php");
  ASSERT_EQ(req.size(), 1u);
  // The query holds the text without diacritics, the stored sender and the home-account
  // credentials.
  EXPECT_EQ(req[0].query,
            "Recipient=777123456&Text=Prilis+zlutoucky+kun&AppID=5&AppPrefix=kurk3&InstID=0"
            "&Username=pepa%2Enovak&UserID=&Password=tajn%E9+heslo&Sender=420777000111");
  // The paid gateway first reports that diacritics were removed, then starts the send.
  EXPECT_EQ(port.progress, (Lines{"Diakritika z textu odstraněna.", "Zahajuji odesílání zprávy...",
                                  "Odesílám SMS...", "Zpráva byla úspěšně odeslána."}));
  EXPECT_EQ(k->archiv->Pocet(), 1);
  // After a paid message the outages and the home credit are read anew.
  ASSERT_TRUE(port.RunUntil(
      [&] { return !Requests(std::string(kHomeBase) + "get-user-account-info.php").empty(); }));
  EXPECT_FALSE(Requests(std::string(kHomeBase) + "get-failures.php").empty());
}

TEST_F(PaidSend, EmptySenderIsStillSent) {
  s().SetInt("SmsUcet_NastaveniOdesilatele", 0);
  Standin().Reply(std::string(kHomeBase) + "sms-payed.php", 200, "[OdeslaniSMS:1:]");
  Send(4, "x");
  auto req = Requests(std::string(kHomeBase) + "sms-payed.php");
  ASSERT_EQ(req.size(), 1u);
  // With SmsUcet_NastaveniOdesilatele at 0 the query still ends with an empty Sender parameter;
  // "&Sender=" is 8 characters.
  EXPECT_EQ(req[0].query.substr(req[0].query.size() - 8), "&Sender=");
}

TEST_F(PaidSend, ServerCodesAndOutage) {
  // A text without diacritics is sent as it is, without a line about removing them.
  const Lines head = {"Zahajuji odesílání zprávy...", "Odesílám SMS..."};
  const std::string retry = "Ukončuji odesílání. Odešlete SMS znovu.";
  const std::string notSent = "Zpráva NEBYLA odeslána!";
  struct Case {
    const char* body;
    int32_t code;
    Lines tail;
  } cases[] = {
      {"[OdeslaniSMS:0:]", 0, {"Neodesláno! Chyba spojení s databází na serveru.", retry, notSent}},
      {"[OdeslaniSMS:2:]",
       2,
       {"Neodesláno! Došlo k chybě požadavku při komunikaci se serverem.", retry, notSent}},
      {"[OdeslaniSMS:3:]",
       3,
       {"Neodesláno! Došlo k chybě požadavku při zadávání SMS do fronty na serveru.", retry,
        notSent}},
      {"[OdeslaniSMS:4:]",
       4,
       {"Neodesláno! Špatné heslo Uživatelského účtu!",
        "Zadejte správné heslo. Nastavení naleznete v menu \"Nastavení - Uživatelský účet\"",
        notSent}},
      {"[OdeslaniSMS:5:]",
       5,
       {"Neodesláno! Uživatelské jméno neexistuje!",
        "Nastavte správný Uživatelský účet. Nastavení naleznete v menu \"Nastavení - Uživatelský "
        "účet\"",
        notSent}},
      {"[OdeslaniSMS:6:]",
       6,
       {"Neodesláno! Nemáte dostatečný kredit pro odeslání placené SMS!",
        "Dobijte si kredit. Informace naleznete v menu \"SMS - Kredit\"", notSent}},
      {"[VypadekPlacene:1:][OdeslaniSMS:1:]",
       -99,
       {"Neodesláno! Došlo k výpadku služby na serveru.",
        "Server má pravděpodobně technické potíže.", "Zkuste SMS odeslat za několik minut.",
        "Omlouváme se za výpadek na jehož odstranění pracujeme.", notSent}},
      {"<html>bez polozek</html>", 0, {retry, notSent}},
      {"[OdeslaniSMS:9:]", 0, {"9", retry, notSent}},
      {"[ChybaPricteniOdeslaneSms:1:][OdeslaniSMS:1:]",
       1,
       {"Přičtení odeslané SMS k Vašemu účtu se nezdařilo.", "Zpráva byla úspěšně odeslána."}},
  };
  for (const Case& c : cases) {
    Standin().Reset();
    k->archiv->Vymaz();
    Standin().Reply(std::string(kHomeBase) + "sms-payed.php", 200, c.body);
    EXPECT_EQ(Send(4, "Ahoj"), c.code) << c.body;
    Lines expected = head;
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(port.progress, expected) << c.body;
    // Only the result 1 archives the message.
    EXPECT_EQ(k->archiv->Pocet(), c.code == 1 ? 1 : 0) << c.body;
  }
}

TEST_F(PaidSend, DroppedConnection) {
  ScriptedReply r;
  r.path = std::string(kHomeBase) + "sms-payed.php";
  r.action = ReplyAction::Drop;
  // A dropped connection is a failure even though the partial body begins with a success field.
  r.body = "[OdeslaniSMS:1:] and the rest";
  Standin().Script(r);
  EXPECT_EQ(Send(4, "Ahoj"), 0);
  EXPECT_EQ(port.progress,
            (Lines{"Zahajuji odesílání zprávy...", "Odesílám SMS...",
                   "Neodesláno! Chyba spojení se serverem.",
                   "Příčina: server ukončil spojení bez úplné odpovědi.",
                   "Ukončuji odesílání. Odešlete SMS znovu.", "Zpráva NEBYLA odeslána!"}));
}

TEST_F(PaidSend, ErrorStatusIsNoDelivery) {
  // Status 500 is no delivery even with OdeslaniSMS:1 in the body.
  Standin().Reply(std::string(kHomeBase) + "sms-payed.php", 500, "[OdeslaniSMS:1:]");
  EXPECT_EQ(Send(4, "Ahoj"), 0);
  EXPECT_EQ(port.progress,
            (Lines{"Zahajuji odesílání zprávy...", "Odesílám SMS...",
                   "Neodesláno! Chyba spojení se serverem.",
                   "Příčina: server odpověděl stavem HTTP 500 místo úspěšné odpovědi.",
                   "Ukončuji odesílání. Odešlete SMS znovu.", "Zpráva NEBYLA odeslána!"}));
  EXPECT_EQ(k->archiv->Pocet(), 0);
}

TEST_F(PaidSend, CancelDuringTheRequest) {
  ScriptedReply r;
  r.path = std::string(kHomeBase) + "sms-payed.php";
  r.action = ReplyAction::Hang;
  r.delayMs = 8000;
  Standin().Script(r);
  Compose("777123456", 4, "Ahoj");
  handled = false;
  g().OdeslatZpravu();
  ASSERT_TRUE(port.RunUntil(
      [&] { return !port.progress.empty() && port.progress.back() == "Odesílám SMS..."; }));
  g().ZrusitOdesilani();
  ASSERT_TRUE(port.RunUntil([&] { return handled; }));
  // Cancelling a paid send gives the same 3997 and the same user-interrupted lines as the other
  // gateway.
  EXPECT_EQ(result, 3997);
  EXPECT_EQ(port.progress,
            (Lines{"Zahajuji odesílání zprávy...", "Odesílám SMS...",
                   "Zadávám příkaz pro ukončení odesílání...",
                   "Odesílání SMS bylo ukončeno uživatelem.", "Přerušeno uživatelem."}));
  EXPECT_EQ(k->archiv->Pocet(), 0);
}

TEST_F(PaidSend, OutageRequestSetsTheFlags) {
  Standin().Reply(std::string(kHomeBase) + "get-failures.php", 200,
                  "[VypadekVodafone:1:][VypadekO2:0:][VypadekTMobile:1:]");
  // Preset flags show that a reply sets only the flags it carries: O2 is cleared by its 0, and
  // VypadekPlacene, absent here, stays true.
  g().VypadekO2.store(true);
  g().VypadekPlacene.store(true);
  g().NactiVypadky();
  EXPECT_TRUE(g().VypadekVodafone.load());
  EXPECT_FALSE(g().VypadekO2.load());
  EXPECT_TRUE(g().VypadekTMobile.load());
  EXPECT_TRUE(g().VypadekPlacene.load());  // absent: unchanged
  EXPECT_TRUE(g().ServerDostupny.load());
  auto req = Requests(std::string(kHomeBase) + "get-failures.php");
  ASSERT_EQ(req.size(), 1u);
  // The outage query carries the application ids and the version, with no account data.
  EXPECT_EQ(req[0].query, "AppID=5&AppPrefix=kurk3&InstID=0&Version=315&sul=kvt");

  ScriptedReply drop;
  drop.path = std::string(kHomeBase) + "get-failures.php";
  drop.action = ReplyAction::Drop;
  Standin().Reset();
  // Reset first, so that the drop is the only reply for the script.
  Standin().Script(drop);
  g().NactiVypadky();
  // A failed outage request clears ServerDostupny but keeps the flags it had set.
  EXPECT_FALSE(g().ServerDostupny.load());
  EXPECT_TRUE(g().VypadekVodafone.load());
}

TEST_F(PaidSend, AccountRequestFillsTheSettings) {
  // A second sender number is stored before the request; the reply does not mention it.
  s().SetText("SmsUcet_CisloOdesilatele2", "420111222333");
  Standin().Reply(std::string(kHomeBase) + "get-user-account-info.php", 200,
                  "[UserID:42:][Credit:250:][PhoneNo1:420777000111:][Email:pepa\\@example.cz:]");
  // NactiUcet returns after the reply has been applied, so the settings and the credit panel are
  // checked at once.
  g().NactiUcet(false, true);
  EXPECT_EQ(s().GetInt("SmsUcet_ID"), 42);
  EXPECT_EQ(s().GetInt("Kredit"), 250);
  EXPECT_TRUE(s().GetBool("CreditOK"));
  EXPECT_EQ(s().GetText("SmsUcet_CisloOdesilatele").Str(), "420777000111");
  // PhoneNo1 becomes the first sender and marks it as authorized; the second sender keeps its
  // number but is not authorized.
  EXPECT_TRUE(s().GetBool("SmsUcet_OdesilatelAutorizovan"));
  EXPECT_FALSE(s().GetBool("SmsUcet_Odesilatel2Autorizovan"));
  EXPECT_EQ(s().GetText("SmsUcet_CisloOdesilatele2").Str(), "420111222333");
  // The backslash before "@" is removed, as the one before ":" is for login fields.
  EXPECT_EQ(s().GetText("SmsUcet_Email").Str(), "pepa@example.cz");
  EXPECT_EQ(port.credit, "2,50 Kč");
  EXPECT_TRUE(port.boxes.empty());
  auto req = Requests(std::string(kHomeBase) + "get-user-account-info.php");
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].query,
            "Username=pepa%2Enovak&Password=tajn%E9+heslo&UserID=&AppPrefix=kurk3&InstID=0"
            "&Version=315&sul=kvt");

  // An error reply is shown when asked and clears the account data.
  Standin().Reset();
  Standin().Reply(std::string(kHomeBase) + "get-user-account-info.php", 200,
                  "[ErrorCode:4:][ErrorText:Spatne heslo:]");
  g().NactiUcet(false, true);
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].caption, "Chyba nastavení Uživatelského účtu [4]");
  EXPECT_EQ(port.boxes[0].text,
            "Spatne heslo\nPro nastavení Uživatelského účtu klikněte na menu Nastavení - "
            "Uživatelský účet.");
  // The error also clears the account: the ID and credit go back to -1, the sender is no longer
  // authorized, and the panel shows only "Kredit".
  EXPECT_EQ(s().GetInt("SmsUcet_ID"), -1);
  EXPECT_EQ(s().GetInt("Kredit"), -1);
  EXPECT_FALSE(s().GetBool("CreditOK"));
  EXPECT_FALSE(s().GetBool("SmsUcet_OdesilatelAutorizovan"));
  EXPECT_EQ(port.credit, "Kredit");
  // With the second argument false the same error opens no box.
  g().NactiUcet(false, false);
  EXPECT_EQ(port.boxes.size(), 1u);
}

TEST_F(PaidSend, ServerOutageFallbackSendsPaid) {
  // With the fallback on and its question off, an outage of the free gateway moves the message to
  // the paid gateway.
  s().SetBool("PriVypadkuOdeslatPlacenouSMS", true);
  s().SetBool("Dotaz_PriVypadkuOdeslatPlacenouSMS", false);
  g().VypadekO2.store(true);
  Standin().Reply(std::string(kHomeBase) + "sms-payed.php", 200, "[OdeslaniSMS:1:]");
  // Send(2, ...) is sent through sms-payed.php with one box shown, and the archive records gateway
  // 4, not 2.
  EXPECT_EQ(Send(2, "Ahoj", "601123456"), 1);
  EXPECT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(Requests(std::string(kHomeBase) + "sms-payed.php").size(), 1u);
  EXPECT_EQ(port.progress.front(), "Bezplatná SMS brána není k dispozici.");
  EXPECT_EQ((*k->archiv)[0].brana, 4);
}

}  // namespace
