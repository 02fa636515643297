// Composition rules of the composer, driven through the scripted window.
#include <gtest/gtest.h>

#include "FakePort.h"
#include "core/TNText.h"
#include "online/TNGlobal.h"
#include "online/TNKontext.h"
#include "sending/TNOdesilanaZprava.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"

namespace {

class Composer : public ::testing::Test {
 protected:
  void SetUp() override {
    g().SetPort(&port);
    g().PrvniZmenaPrijemce = false;
  }
  void TearDown() override { g().SetPort(nullptr); }
  TNGlobal& g() { return *k.global; }
  TNSetup& s() { return *k.setup; }
  void Contact(const char* name, const char* number, int brana) {
    int32_t i = k.kontakty->Pridej(TNText::FromUtf8(name));
    (*k.kontakty)[i].mobil = number;
    (*k.kontakty)[i].brana = brana;
  }
  TNKontext k;
  FakePort port;
};

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

TEST_F(Composer, StatusLineCountsPartsAndPrice) {
  struct Case {
    int brana;
    std::string text;
    const char* expected;
  } cases[] = {
      {2, Repeat('a', 56), "Napsáno znaků: 56 | Počet zpráv: 1 | Zbývá v této: 4 | Cena: 0,00 Kč"},
      {2, Repeat('a', 60), "Napsáno znaků: 60 | Počet zpráv: 1 | Zbývá v této: 0 | Cena: 0,00 Kč"},
      {2, Repeat('a', 61), "Napsáno znaků: 61 | Počet zpráv: 2 | Zbývá v této: 51 | Cena: 0,00 Kč"},
      {2, Repeat('a', 112), "Napsáno znaků: 112 | Počet zpráv: 2 | Zbývá v této: 56 | Cena: 0,00 Kč"},
      {4, Repeat('a', 161), "Napsáno znaků: 161 | Počet zpráv: 2 | Zbývá v této: 159 | Cena: 3,20 Kč"},
      {4, Repeat('a', 320), "Napsáno znaků: 320 | Počet zpráv: 2 | Zbývá v této: 160 | Cena: 3,20 Kč"},
      {4, "", "Napsáno znaků: 0 | Počet zpráv: 1 | Zbývá v této: 160 | Cena: 1,60 Kč"},
      {3, Repeat('a', 161), "Napsáno znaků: 161 | Počet zpráv: 2 | Zbývá v této: 151 | Cena: 0,00 Kč"},
      {5, "ab\r\ncd", "Napsáno znaků: 6 | Počet zpráv: 1 | Zbývá v této: 154 | Cena: 0,00 Kč"},
      // A bare line feed from a window still counts as the two characters it is sent as.
      {6, "ab\ncd", "Napsáno znaků: 6 | Počet zpráv: 1 | Zbývá v této: 154 | Cena: 0,00 Kč"},
      // Czech letters are one character each.
      {1, "čřž", "Napsáno znaků: 3 | Počet zpráv: 1 | Zbývá v této: 157 | Cena: 0,00 Kč"},
  };
  s().SetInt("SMSPayment", 160, kSetupInt16);
  for (const Case& c : cases) {
    port.brana = c.brana;
    port.text = c.text;
    g().ZmenaBrany();
    EXPECT_EQ(port.status, c.expected) << "gateway " << c.brana << " length " << c.text.size();
  }
}

TEST_F(Composer, GatewayChangeSetsLimitsTitleAndSenderBox) {
  struct Case {
    int brana;
    int p, s, m;
    const char* title;
  } cases[] = {
      {1, 160, 160, 160, "Psát zprávu"},
      {2, 56, 60, 112, "Psát zprávu"},
      {3, 156, 160, 160, "Psát zprávu"},
      {4, 160, 160, 780, "Psát zprávu"},
      {5, 160, 160, 780,
       "Psát zprávu - přes SMSmanager [Kvalitní] za 0,75 Kč bez DPH s Vaším číslem odesílatele"},
      {6, 160, 160, 780, "Psát zprávu - přes SMSmanager [Levné] za 0,25 Kč bez DPH"},
  };
  for (const Case& c : cases) {
    port.brana = c.brana;
    port.odeslanoProuzek = true;
    g().ZmenaBrany();
    EXPECT_EQ(g().VelikostCasti.load(), c.p) << c.brana;
    EXPECT_EQ(g().MaxJedna.load(), c.s) << c.brana;
    EXPECT_EQ(port.maxLength, c.m) << c.brana;
    EXPECT_EQ(port.nadpis, c.title);
    EXPECT_FALSE(port.odeslanoProuzek);
  }
  // Gateway 0 changes the part size and the box, not the single maximum.
  port.brana = 0;
  g().ZmenaBrany();
  EXPECT_EQ(g().VelikostCasti.load(), 152);
  EXPECT_EQ(g().MaxJedna.load(), 160);
  EXPECT_EQ(port.maxLength, 760);
}

TEST_F(Composer, OutageOfTheChosenFreeGatewayPricesAsPaid) {
  s().SetBool("PriVypadkuOdeslatPlacenouSMS", true);
  s().SetInt("SMSPayment", 150, kSetupInt16);
  g().VypadekO2.store(true);
  port.text = "ahoj";
  port.brana = 2;
  EXPECT_TRUE(g().BranaMimoProvoz());
  g().ZmenaBrany();
  EXPECT_EQ(port.maxLength, 780);
  EXPECT_EQ(port.status, "Napsáno znaků: 4 | Počet zpráv: 1 | Zbývá v této: 156 | Cena: 1,50 Kč");
  // Another gateway, or the setting off, is not affected by the O2 flag.
  port.brana = 1;
  EXPECT_FALSE(g().BranaMimoProvoz());
  port.brana = 2;
  s().SetBool("PriVypadkuOdeslatPlacenouSMS", false);
  EXPECT_FALSE(g().BranaMimoProvoz());
  // The paid gateway's own outage flag plays no part.
  s().SetBool("PriVypadkuOdeslatPlacenouSMS", true);
  g().VypadekO2.store(false);
  g().VypadekPlacene.store(true);
  EXPECT_FALSE(g().BranaMimoProvoz());
}

TEST_F(Composer, PrefixChoosesTheGateway) {
  struct Case {
    const char* number;
    int before;
    int after;
  } cases[] = {
      {"777123456", 0, 5}, {"608123456", 0, 5}, {"601123456", 0, 2}, {"729000000", 1, 2},
      {"730123456", 0, 3}, {"603", 0, 3},       {"123456789", 6, 6}, {"60", 4, 4},
      {"6", 4, 4},         {"", 3, 0},
  };
  s().SetBool("AutomatickeNastaveniOperatoraPodlePredvolby", true);
  for (const Case& c : cases) {
    port.brana = c.before;
    g().VyberOperatora(c.number);
    EXPECT_EQ(port.brana, c.after) << c.number;
  }
  s().SetBool("AutomatickeNastaveniOperatoraPodlePredvolby", false);
  port.brana = 1;
  g().VyberOperatora("777123456");
  EXPECT_EQ(port.brana, 1);
}

TEST_F(Composer, RecipientChangeFollowsContactThenPrefix) {
  s().SetBool("AutomatickeNastaveniOperatoraPodlePredvolby", true);
  Contact("Jana Nováková", "601111222", 3);
  Contact("Petr", "777000111", 0);

  port.prijemce = "601111222";  // contact's gateway wins over the O2 prefix
  port.brana = 0;
  g().ZmenaPrijemce();
  EXPECT_EQ(port.brana, 3);
  EXPECT_EQ(port.jmenoCaption, "[Jana Nováková]");
  EXPECT_EQ(port.jmenoHint, "Upravit tento kontakt");
  EXPECT_EQ(port.jmenoTag, 0);
  EXPECT_TRUE(port.upravitEnabled);

  port.prijemce = "777000111";  // a contact without a gateway: the prefix decides
  g().ZmenaPrijemce();
  EXPECT_EQ(port.brana, 5);
  EXPECT_EQ(port.jmenoCaption, "[Petr]");
  EXPECT_EQ(port.jmenoTag, 1);

  port.prijemce = "730000000";
  g().ZmenaPrijemce();
  EXPECT_EQ(port.brana, 3);
  EXPECT_EQ(port.jmenoCaption, "[Uložit]");
  EXPECT_EQ(port.jmenoHint, "Uložit do adresáře kontaktů");
  EXPECT_EQ(port.jmenoTag, -2);
  EXPECT_FALSE(port.upravitEnabled);

  port.prijemce = "";
  g().ZmenaPrijemce();
  EXPECT_EQ(port.brana, 0);
  EXPECT_EQ(port.jmenoCaption, "[Nový kontakt]");
  EXPECT_EQ(port.jmenoHint, "");
  EXPECT_FALSE(port.upravitEnabled);  // keeps its state
}

TEST_F(Composer, FirstRecipientChangeKeepsTheRestoredGateway) {
  s().SetBool("AutomatickeNastaveniOperatoraPodlePredvolby", true);
  Contact("Jana", "601111222", 3);
  g().PrvniZmenaPrijemce = true;
  port.prijemce = "601111222";
  port.brana = 6;
  g().ZmenaPrijemce();
  EXPECT_EQ(port.brana, 6);
  EXPECT_EQ(port.jmenoCaption, "[Jana]");
  EXPECT_FALSE(g().PrvniZmenaPrijemce);
  g().ZmenaPrijemce();
  EXPECT_EQ(port.brana, 3);
}

TEST_F(Composer, SenderBoxPerGateway) {
  struct Case {
    int brana;
    const char* vodafone;
    const char* smsmanager;
    std::vector<std::string> items;
    int selected;
    bool enabled;
  } cases[] = {
      {1, "420777123456", "", {"1) 420777123456"}, 0, true},
      {1, "", "", {"1) NENASTAVENO"}, 0, true},
      {5, "", "420606000000", {"Nezasílat příjemci", "1) 420606000000"}, 1, true},
      {5, "", "", {"Nezasílat příjemci", "1) NEAUTORIZOVÁNO"}, 1, true},
      {6, "420777123456", "420606000000", {"Není podporováno"}, 0, false},
      {4, "", "", {"Není podporováno"}, 0, false},
  };
  s().SetInt("SMSmanagerSenderID", 1, kSetupInt8);
  s().SetInt("VodafoneSenderID", 0, kSetupInt8);
  for (const Case& c : cases) {
    s().SetText("VodafoneSender", c.vodafone);
    s().SetText("SMSmanagerSender", c.smsmanager);
    port.brana = c.brana;
    g().NaplnOdesilatele();
    EXPECT_EQ(port.odesilatele, c.items) << c.brana;
    EXPECT_EQ(port.odesilatelIndex, c.selected) << c.brana;
    EXPECT_EQ(port.odesilateleEnabled, c.enabled) << c.brana;
  }
}

TEST_F(Composer, SenderChoiceIsStoredForItsGateway) {
  struct Case {
    int brana;
    const char* key;
  } cases[] = {{1, "VodafoneSenderID"}, {5, "SMSmanagerSenderID"}, {4, "SmsUcet_NastaveniOdesilatele"},
               {0, "SmsUcet_NastaveniOdesilatele"}};
  int value = 1;
  for (const Case& c : cases) {
    port.brana = c.brana;
    port.odesilatelIndex = value;
    g().ZmenaOdesilatele();
    EXPECT_EQ(s().GetInt(c.key), value) << c.key;
    value = value == 1 ? 2 : 1;
  }
}

TEST_F(Composer, NewTextPutsTheSignatureOnTheSecondLine) {
  port.prijemce = "777123456";
  port.text = "stary text";
  s().SetBool("Podpis_Vkladat", true);
  s().SetText("Podpis_Text", TNText::FromUtf8("Zdraví Jirka"));
  g().NovyText();
  EXPECT_EQ(port.text, "\r\nZdraví Jirka");
  EXPECT_TRUE(port.odeslaniPovoleno);
  s().SetBool("Podpis_Vkladat", false);
  g().NovyText();
  EXPECT_EQ(port.text, "");
  EXPECT_FALSE(port.odeslaniPovoleno);
}

TEST_F(Composer, SendingNeedsTextAndRecipient) {
  struct Case {
    const char* prijemce;
    const char* text;
    bool enabled;
  } cases[] = {{"", "", false}, {"7", "", false}, {"", "x", false}, {"7", "x", true}};
  for (const Case& c : cases) {
    port.prijemce = c.prijemce;
    port.text = c.text;
    g().ZmenaTextu();
    EXPECT_EQ(port.odeslaniPovoleno, c.enabled) << c.prijemce << "/" << c.text;
  }
}

TEST_F(Composer, GatewayNamesAndPrefixText) {
  k.homeServiceLabel = "Domácí služba";
  const char* names[] = {"Operátor není nastaven", "Vodafone", "O2", "T-Mobile", "Placená SMS",
                         "Domácí služba", "", ""};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(TNText::ToUtf8(g().NazevBrany(i)), names[i]) << i;
  EXPECT_EQ(TNText::ToUtf8(TNGlobal::TextPredvolby(0)), "+420");
  EXPECT_EQ(TNText::ToUtf8(TNGlobal::TextPredvolby(1)), "");
}

TEST_F(Composer, CreditPanels) {
  s().SetBool("CreditOK", false);
  s().SetInt("Kredit", 250);
  s().SetInt("SMSmanagerCredit", -1);
  g().ZobrazKredit();
  EXPECT_EQ(port.credit, "Kredit");
  EXPECT_EQ(port.creditHint, "Klikněte pro nastavení účtu");
  EXPECT_EQ(port.smsmanagerPanel, "SMSmanager");
  s().SetBool("CreditOK", true);
  s().SetInt("SMSmanagerCredit", 999950);
  g().ZobrazKredit();
  EXPECT_EQ(port.credit, "2,50 Kč");
  EXPECT_EQ(port.smsmanagerPanel, "9999,50 Kč");
}

}  // namespace

namespace {

TEST_F(Composer, ArchivedMessageStartsANewOne) {
  s().SetBool("AutomatickeNastaveniOperatoraPodlePredvolby", true);
  k.archiv->Pridej(0, "601000111", true, TNText::FromUtf8("Stará zpráva"), "", 6);
  struct Case {
    bool useNumber;
    int32_t index;
    const char* prijemce;
    int brana;
    const char* text;
  } cases[] = {
      // The archived gateway is set, then the recipient's prefix rule runs as on any change.
      {true, 0, "601000111", 2, "Stará zpráva"},
      {false, 0, "777123456", 5, "Stará zpráva"},
      {true, 3, "777123456", 5, "rozepsaná"},  // an invalid index changes nothing but refreshes
  };
  for (const Case& c : cases) {
    s().SetBool("DoNoveZpravyPouzitCisloPrijemce", c.useNumber);
    port.prijemce = "777123456";
    port.brana = 5;
    port.text = "rozepsaná";
    port.status.clear();
    g().PouzijArchivovanou(c.index);
    EXPECT_EQ(port.prijemce, c.prijemce) << c.index << c.useNumber;
    EXPECT_EQ(port.brana, c.brana) << c.index << c.useNumber;
    EXPECT_EQ(port.text, c.text);
    EXPECT_FALSE(port.status.empty());
    EXPECT_EQ(port.jmenoCaption, "[Uložit]");
  }
}

}  // namespace
