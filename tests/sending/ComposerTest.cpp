// SPDX-License-Identifier: GPL-3.0-or-later
// Composition rules of the composer model, on the model alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TNText.h"
#include "online/TNKontext.h"
#include "sending/TNComposer.h"
#include "stores/TNArchiv.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"

namespace {

namespace C = TNComposerCmd;

// Fixture that gives each test a fresh composer over the setup, contact and archive stores of its
// own TNKontext. Members are built in declaration order, so `k` must stay declared above `c`,
// whose initializer dereferences `k`'s stores.
class Composer : public ::testing::Test {
 protected:
  // Settings written through this reach the composer, which was handed the same setup object. Some
  // keys only take effect after a later command, such as SettingsChanged or SetGateway.
  TNSetup& s() { return *k.setup; }
  // Adds a contact and fills in its number and gateway through the index `Pridej` returns. The
  // tests below expect the first contact added at index 0 and the second at 1.
  void Contact(const char* name, const char* number, int brana) {
    int32_t i = k.kontakty->Pridej(TNText::FromUtf8(name));
    (*k.kontakty)[i].mobil = number;
    (*k.kontakty)[i].brana = brana;
  }
  const TNComposerState& st() const { return c.Stav(); }
  TNKontext k;  // only for its stores
  // The composer borrows the setup by reference and the contact and archive stores by pointer, so
  // they must outlive it; being members of `k`, they do.
  TNComposer c{*k.setup, k.kontakty.get(), k.archiv.get()};
};

// Builds texts of an exact length so that part and limit boundaries can be hit precisely.
std::string Repeat(char ch, int n) {
  return std::string(static_cast<size_t>(n), ch);
}

// Gateway 0 starts with parts of 152, a single maximum of 152 and a total of 760, which is five
// parts. A `kontakt` of -2 is the value these tests show whenever no contact matches the
// recipient.
TEST_F(Composer, StartsWithoutGatewayAndEmpty) {
  EXPECT_EQ(st().brana, 0);
  EXPECT_EQ(st().velikostCasti, 152);
  EXPECT_EQ(st().maxJedna, 152);
  EXPECT_EQ(st().maxDelka, 760);
  EXPECT_EQ(st().stavovyRadek,
            "Napsáno znaků: 0 | Počet zpráv: 1 | Zbývá v této: 152 | Cena: 0,00 Kč");
  EXPECT_EQ(st().nadpis, "Psát zprávu");
  EXPECT_EQ(st().jmenoPopisek, "[Nový kontakt]");
  EXPECT_EQ(st().kontakt, -2);
  EXPECT_EQ(st().odesilatele, std::vector<std::string>{"Není podporováno"});
  EXPECT_FALSE(st().odesilatelePovoleno);
  EXPECT_FALSE(st().odeslaniPovoleno);
}

// The rows share one rule. Up to the single maximum, the remainder is that maximum minus the
// length. Beyond it, the count is the length divided by the part size, rounded up, and the
// remainder is the part size minus the length modulo the part size. For example, gateway 2 with 61
// characters gives 2 messages and 56−5=51 left, while 112 characters leaves a whole part of 56
// rather than 0. The price is the per-message amount times the count, even for empty text.
TEST_F(Composer, StatusLineCountsPartsAndPrice) {
  struct Case {
    int brana;
    std::string text;
    const char* expected;
    int32_t pocet, zbyva, cena;
  } cases[] = {
      {2, Repeat('a', 56), "Napsáno znaků: 56 | Počet zpráv: 1 | Zbývá v této: 4 | Cena: 0,00 Kč",
       1, 4, 0},
      {2, Repeat('a', 60), "Napsáno znaků: 60 | Počet zpráv: 1 | Zbývá v této: 0 | Cena: 0,00 Kč",
       1, 0, 0},
      {2, Repeat('a', 61), "Napsáno znaků: 61 | Počet zpráv: 2 | Zbývá v této: 51 | Cena: 0,00 Kč",
       2, 51, 0},
      {2, Repeat('a', 112),
       "Napsáno znaků: 112 | Počet zpráv: 2 | Zbývá v této: 56 | Cena: 0,00 Kč", 2, 56, 0},
      {4, Repeat('a', 161),
       "Napsáno znaků: 161 | Počet zpráv: 2 | Zbývá v této: 159 | Cena: 3,20 Kč", 2, 159, 320},
      {4, Repeat('a', 320),
       "Napsáno znaků: 320 | Počet zpráv: 2 | Zbývá v této: 160 | Cena: 3,20 Kč", 2, 160, 320},
      {4, "", "Napsáno znaků: 0 | Počet zpráv: 1 | Zbývá v této: 160 | Cena: 1,60 Kč", 1, 160, 160},
      {3, Repeat('a', 161),
       "Napsáno znaků: 161 | Počet zpráv: 2 | Zbývá v této: 151 | Cena: 0,00 Kč", 2, 151, 0},
      // A line break counts two.
      // The SMSmanager routes cost what their names say: 0,75 and 0,25 Kč a message.
      {5, "ab\r\ncd", "Napsáno znaků: 6 | Počet zpráv: 1 | Zbývá v této: 154 | Cena: 0,75 Kč", 1,
       154, 75},
      {5, Repeat('a', 161),
       "Napsáno znaků: 161 | Počet zpráv: 2 | Zbývá v této: 159 | Cena: 1,50 Kč", 2, 159, 150},
      // A bare line feed still counts as the two characters it is sent as.
      {6, "ab\ncd", "Napsáno znaků: 6 | Počet zpráv: 1 | Zbývá v této: 154 | Cena: 0,25 Kč", 1, 154,
       25},
      {6, "\r\n\r\n", "Napsáno znaků: 4 | Počet zpráv: 1 | Zbývá v této: 156 | Cena: 0,25 Kč", 1,
       156, 25},
      {6, Repeat('a', 500),
       "Napsáno znaků: 500 | Počet zpráv: 4 | Zbývá v této: 140 | Cena: 1,00 Kč", 4, 140, 100},
      // Czech letters are one character each.
      {1, "čřž", "Napsáno znaků: 3 | Počet zpráv: 1 | Zbývá v této: 157 | Cena: 0,00 Kč", 1, 157,
       0},
  };
  // The price is kept in hundredths of a crown, so 160 shows as "1,60 Kč". It applies per message
  // on gateway 4 only.
  s().SetInt("SMSPayment", 160, kSetupInt16);
  for (const Case& t : cases) {
    // The gateway is set before the text so that the row's text is counted against that gateway's
    // limits.
    c.Apply(C::SetGateway{t.brana});
    c.Apply(C::SetText{t.text});
    // The stream shows the byte size, so the "čřž" row prints 6 although three characters are
    // counted.
    EXPECT_EQ(st().stavovyRadek, t.expected)
        << "gateway " << t.brana << " length " << t.text.size();
    EXPECT_EQ(st().pocetZprav, t.pocet);
    EXPECT_EQ(st().zbyva, t.zbyva);
    EXPECT_EQ(st().cena, t.cena);
  }
}

// Each row prices as payment times message count on gateway 4. For example, 150×2 for 161
// characters gives "3,00 Kč", and 5×5 for 800 characters gives "0,25 Kč". The count still rises
// past the 780 limit.
TEST_F(Composer, PricesFollowTheSetting) {
  struct Case {
    int32_t payment;
    int length;
    const char* price;
  } cases[] = {{150, 10, "1,50 Kč"},
               {150, 161, "3,00 Kč"},
               {5, 800, "0,25 Kč"},
               {0, 1, "0,00 Kč"},
               {99999, 1, "999,99 Kč"}};
  c.Apply(C::SetGateway{4});
  for (const Case& t : cases) {
    // The payment is stored as 32 bits here because the 99999 row does not fit the 16-bit type
    // used elsewhere.
    s().SetInt("SMSPayment", t.payment, kSetupInt32);
    c.Apply(C::SetText{Repeat('x', t.length)});
    const std::string line = st().stavovyRadek;
    // The price is taken from the text after the last "Cena: ", whose six characters are skipped.
    EXPECT_EQ(line.substr(line.rfind("Cena: ") + 6), t.price) << t.payment << "/" << t.length;
  }
  // Amounts are signed hundredths: -250 formats as "-2,50 Kč".
  EXPECT_EQ(TNSkladani::Castka(-250), "-2,50 Kč");
}

// Each gateway is given its part size, single maximum and total. Gateway 2's total of 112 is two
// parts of 56. Only gateways 5 and 6 add the route and price to the title.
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
  for (const Case& t : cases) {
    // The strip is raised first, so the check after SetGateway proves that a gateway change lowers
    // it.
    c.Apply(C::Delivered{});
    ASSERT_TRUE(st().odeslanoProuzek);
    c.Apply(C::SetGateway{t.brana});
    EXPECT_EQ(st().velikostCasti, t.p) << t.brana;
    EXPECT_EQ(st().maxJedna, t.s) << t.brana;
    EXPECT_EQ(st().maxDelka, t.m) << t.brana;
    EXPECT_EQ(st().nadpis, t.title);
    EXPECT_FALSE(st().odeslanoProuzek);
  }
  // Gateway 0 changes the part size and the box, not the single maximum.
  c.Apply(C::SetGateway{0});
  // Coming from gateway 6, gateway 0 resets the part size and total but keeps the single maximum
  // of 160. This differs from the fresh state's 152.
  EXPECT_EQ(st().velikostCasti, 152);
  EXPECT_EQ(st().maxJedna, 160);
  EXPECT_EQ(st().maxDelka, 760);
  EXPECT_EQ(st().nadpis, "Psát zprávu");
}

// With the paid-fallback setting on and the second outage flag set, gateway 2 counts as out of
// service. It takes the 780 total and is priced from SMSPayment.
TEST_F(Composer, OutageOfTheChosenFreeGatewayPricesAsPaid) {
  s().SetBool("PriVypadkuOdeslatPlacenouSMS", true);
  s().SetInt("SMSPayment", 150, kSetupInt16);
  // The flags arrive before SetGateway, so the gateway change already applies the fallback limits.
  c.Apply(C::SetOutages{false, true, false});
  c.Apply(C::SetText{"ahoj"});
  c.Apply(C::SetGateway{2});
  EXPECT_TRUE(st().mimoProvoz);
  EXPECT_EQ(st().maxDelka, 780);
  EXPECT_EQ(st().nadpis, "Psát zprávu");
  EXPECT_EQ(st().stavovyRadek,
            "Napsáno znaků: 4 | Počet zpráv: 1 | Zbývá v této: 156 | Cena: 1,50 Kč");
  // Another gateway, or the setting off, is not affected by the O2 flag.
  c.Apply(C::SetGateway{1});
  EXPECT_FALSE(st().mimoProvoz);
  c.Apply(C::SetGateway{2});
  s().SetBool("PriVypadkuOdeslatPlacenouSMS", false);
  // Turning the setting off does nothing until SettingsChanged makes the composer read it again.
  c.Apply(C::SettingsChanged{});
  EXPECT_FALSE(st().mimoProvoz);
  EXPECT_EQ(st().cena, 0);
  // The paid gateway's own outage flag plays no part.
  s().SetBool("PriVypadkuOdeslatPlacenouSMS", true);
  // Only the second flag matters for gateway 2. The first and third being set leaves it in
  // service.
  c.Apply(C::SetOutages{true, false, true});
  EXPECT_FALSE(st().mimoProvoz);
  // Flags that arrive later price the text at once; the limits wait for the next gateway change.
  c.Apply(C::SetOutages{false, false, false});
  c.Apply(C::SetGateway{2});
  // This is the ordinary gateway 2 total, confirming that no fallback is in force before the flags
  // flip.
  ASSERT_EQ(st().maxDelka, 112);
  c.Apply(C::SetOutages{false, true, false});
  EXPECT_TRUE(st().mimoProvoz);
  EXPECT_EQ(st().cena, 150);
  // The price followed the new flags at once, but the total stays at 112 until the next gateway
  // change.
  EXPECT_EQ(st().maxDelka, 112);
}

// The first three digits choose the gateway: 777, 775 and 608 give 5, 601 and 729 give 2, and 730
// and 603 give 3. An unknown prefix (123, 740) or fewer than three digits keeps the current
// gateway. An empty number gives 0.
TEST_F(Composer, PrefixChoosesTheGateway) {
  struct Case {
    const char* number;
    int before;
    int after;
  } cases[] = {
      {"777123456", 0, 5}, {"608123456", 0, 5}, {"601123456", 0, 2}, {"729000000", 1, 2},
      {"730123456", 0, 3}, {"603", 0, 3},       {"123456789", 6, 6}, {"60", 4, 4},
      {"6", 4, 4},         {"", 3, 0},          {"775", 1, 5},       {"740123456", 2, 2},
  };
  s().SetBool("AutomatickeNastaveniOperatoraPodlePredvolby", true);
  for (const Case& t : cases) {
    // The free function and the composer must agree on every row.
    EXPECT_EQ(TNSkladani::VyberOperatora(t.number, t.before, true), t.after) << t.number;
    // The "before" gateway is set first, so rows that keep it show that nothing overwrote it.
    c.Apply(C::SetGateway{t.before});
    c.Apply(C::SetRecipient{t.number});
    EXPECT_EQ(st().brana, t.after) << t.number;
  }
  // With the setting off the box is left alone, empty number included.
  s().SetBool("AutomatickeNastaveniOperatoraPodlePredvolby", false);
  // With automatic choice off, even an empty number keeps gateway 1. With it on, an empty number
  // gives 0.
  for (const char* number : {"777123456", ""}) {
    c.Apply(C::SetGateway{1});
    c.Apply(C::SetRecipient{number});
    EXPECT_EQ(st().brana, 1) << number;
  }
}

// A contact's own gateway is tried before the prefix rule, and a contact with gateway 0 leaves the
// choice to the prefix.
TEST_F(Composer, RecipientChangeFollowsContactThenPrefix) {
  s().SetBool("AutomatickeNastaveniOperatoraPodlePredvolby", true);
  Contact("Jana Nováková", "601111222", 3);
  Contact("Petr", "777000111", 0);

  c.Apply(C::SetRecipient{"601111222"});  // contact's gateway wins over the O2 prefix
  EXPECT_EQ(st().brana, 3);
  EXPECT_EQ(st().jmenoPopisek, "[Jana Nováková]");
  EXPECT_EQ(st().jmenoHint, "Upravit tento kontakt");
  EXPECT_EQ(st().kontakt, 0);
  EXPECT_TRUE(st().upravitPrijemce);
  // 160 is gateway 3's total, so limits are recomputed when a contact picks the gateway too.
  EXPECT_EQ(st().maxDelka, 160);  // the gateway's rules followed

  c.Apply(C::SetRecipient{"777000111"});  // a contact without a gateway: the prefix decides
  EXPECT_EQ(st().brana, 5);
  EXPECT_EQ(st().jmenoPopisek, "[Petr]");
  EXPECT_EQ(st().kontakt, 1);

  c.Apply(C::SetRecipient{"730000000"});
  EXPECT_EQ(st().brana, 3);
  EXPECT_EQ(st().jmenoPopisek, "[Uložit]");
  EXPECT_EQ(st().jmenoHint, "Uložit do adresáře kontaktů");
  EXPECT_EQ(st().kontakt, -2);
  EXPECT_FALSE(st().upravitPrijemce);

  // An empty recipient resets gateway and label but leaves `upravitPrijemce` as it was, as the
  // next lines show from both sides.
  c.Apply(C::SetRecipient{""});
  EXPECT_EQ(st().brana, 0);
  EXPECT_EQ(st().jmenoPopisek, "[Nový kontakt]");
  EXPECT_EQ(st().jmenoHint, "");
  EXPECT_FALSE(st().upravitPrijemce);  // keeps its state
  c.Apply(C::SetRecipient{"601111222"});
  c.Apply(C::SetRecipient{""});
  EXPECT_TRUE(st().upravitPrijemce);  // keeps its state

  // Picking a contact is choosing its number; an index out of range changes nothing.
  c.Apply(C::ChooseContact{1});
  // Choosing contact 1 sets the recipient to that contact's number, and the lookup then finds the
  // same contact.
  EXPECT_EQ(st().prijemce, "777000111");
  EXPECT_EQ(st().kontakt, 1);
  // Index 7 is past the two contacts, so the recipient stays.
  c.Apply(C::ChooseContact{7});
  EXPECT_EQ(st().prijemce, "777000111");
}

// Spaces, dashes, parentheses and slashes are dropped, and a +420 or 00420 prefix is removed.
// Exactly nine digits must remain. Any other country code, a letter, eight digits after 00420, or
// ten digits fails.
TEST_F(Composer, ANumberInACopiedFormBecomesItsNineDigits) {
  struct Case {
    const char* text;
    const char* devet;  // nullptr: not a mobile number
  } cases[] = {
      {"601234567", "601234567"},
      {"+420 601 234 567", "601234567"},
      {"+420601234567", "601234567"},
      {"00420601234567", "601234567"},
      {"00420 601 234 567", "601234567"},
      {"601-234-567", "601234567"},
      {"(601) 234/567", "601234567"},
      {"12345", nullptr},
      {"+421 601 234 567", nullptr},
      {"0042060123456", nullptr},
      {"60123456a", nullptr},
      {"", nullptr},
      {"+420 601 234 5678", nullptr},
  };
  for (const Case& t : cases) {
    // This sentinel proves that a failed parse leaves the output untouched.
    std::string devet = "beze změny";
    EXPECT_EQ(TNSkladani::DevetCislic(t.text, devet), t.devet != nullptr) << t.text;
    EXPECT_EQ(devet, t.devet ? t.devet : "beze změny") << t.text;
  }
  EXPECT_EQ(TNSkladani::ChybaCisla("12345"),
            "Číslo \"12345\" není devítimístné číslo mobilního telefonu.");
  // The recipient takes the nine digits, and the gateway follows their prefix.
  s().SetBool("AutomatickeNastaveniOperatoraPodlePredvolby", true);
  // The recipient is normalized first and the prefix rule then reads the nine digits, so 777 gives
  // gateway 5.
  c.Apply(C::SetRecipient{"+420 777 123 456"});
  EXPECT_EQ(st().prijemce, "777123456");
  EXPECT_EQ(st().brana, 5);
  c.Apply(C::SetRecipient{"00420 603 000 111"});
  EXPECT_EQ(st().prijemce, "603000111");
  EXPECT_EQ(st().brana, 3);
  // Typing on: a number not yet whole stays as typed.
  c.Apply(C::SetRecipient{"+420 60"});
  // "+420 60" does not reduce to nine digits, so it stays exactly as typed.
  EXPECT_EQ(st().prijemce, "+420 60");
}

// ContactsChanged re-reads the matching contact for the label. It does not re-run the gateway
// choice, so the manually chosen 5 survives a contact whose gateway is 0.
TEST_F(Composer, AChangedContactRenamesTheRecipientAndKeepsTheGateway) {
  Contact("Jana", "601111222", 0);
  c.Apply(C::SetRecipient{"601111222"});
  c.Apply(C::SetGateway{5});
  ASSERT_EQ(st().jmenoPopisek, "[Jana]");
  (*k.kontakty)[0].jmeno = TNText::FromUtf8("Jana Nová");
  c.Apply(C::ContactsChanged{});
  EXPECT_EQ(st().jmenoPopisek, "[Jana Nová]");
  EXPECT_EQ(st().brana, 5);
  // Renumbered: no contact has the recipient's number now.
  (*k.kontakty)[0].mobil = TNText::FromUtf8("601111333");
  c.Apply(C::ContactsChanged{});
  EXPECT_EQ(st().jmenoPopisek, "[Uložit]");
  // After the number changes in the contact, the recipient matches nobody and falls back to the
  // save label and -2.
  EXPECT_EQ(st().kontakt, -2);
}

// Restore takes the saved gateway as given, even where the contact (3) would choose otherwise with
// automatic choice on.
TEST_F(Composer, RestoredMessageKeepsItsGateway) {
  s().SetBool("AutomatickeNastaveniOperatoraPodlePredvolby", true);
  Contact("Jana", "601111222", 3);
  c.Apply(C::Restore{"601111222", 6, "rozepsaná"});
  EXPECT_EQ(st().brana, 6);
  EXPECT_EQ(st().jmenoPopisek, "[Jana]");
  EXPECT_EQ(st().nadpis, "Psát zprávu - přes SMSmanager [Levné] za 0,25 Kč bez DPH");
  EXPECT_EQ(st().text, "rozepsaná");
  // Sending is enabled because the restore filled in both recipient and text.
  EXPECT_TRUE(st().odeslaniPovoleno);
  // The next change of the recipient follows the contact again.
  c.Apply(C::SetRecipient{"601111222"});
  // A later SetRecipient, even with the same number, applies the contact rule again.
  EXPECT_EQ(st().brana, 3);
  // A number unknown and without a known prefix keeps the restored gateway too.
  c.Apply(C::Restore{"123456789", 2, ""});
  EXPECT_EQ(st().brana, 2);
  EXPECT_EQ(st().jmenoPopisek, "[Uložit]");
}

// Gateway 1 lists the Vodafone sender, or NENASTAVENO when it is empty. Gateway 5 puts "Nezasílat
// příjemci" first. Gateways 0, 4 and 6 show one disabled entry, whatever senders are set.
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
      {0, "", "", {"Není podporováno"}, 0, false},
  };
  // The IDs are list positions: SMSmanager 1 picks the numbered entry after "Nezasílat příjemci",
  // and Vodafone 0 picks the first.
  s().SetInt("SMSmanagerSenderID", 1, kSetupInt8);
  s().SetInt("VodafoneSenderID", 0, kSetupInt8);
  for (const Case& t : cases) {
    s().SetText("VodafoneSender", t.vodafone);
    s().SetText("SMSmanagerSender", t.smsmanager);
    c.Apply(C::SetGateway{t.brana});
    EXPECT_EQ(st().odesilatele, t.items) << t.brana;
    EXPECT_EQ(st().odesilatel, t.selected) << t.brana;
    EXPECT_EQ(st().odesilatelePovoleno, t.enabled) << t.brana;
  }
  // Settings that change under the box (an account dialog) show after SettingsChanged.
  c.Apply(C::SetGateway{5});
  s().SetText("SMSmanagerSender", "420606999999");
  // The list is rebuilt only once SettingsChanged reports the new sender.
  c.Apply(C::SettingsChanged{});
  EXPECT_EQ(st().odesilatele, (std::vector<std::string>{"Nezasílat příjemci", "1) 420606999999"}));
}

// Gateway 1 stores the choice under VodafoneSenderID, gateway 5 under SMSmanagerSenderID, and
// every other gateway shown under SmsUcet_NastaveniOdesilatele.
TEST_F(Composer, SenderChoiceIsStoredForItsGateway) {
  struct Case {
    int brana;
    const char* key;
  } cases[] = {{1, "VodafoneSenderID"},
               {5, "SMSmanagerSenderID"},
               {4, "SmsUcet_NastaveniOdesilatele"},
               {0, "SmsUcet_NastaveniOdesilatele"}};
  int value = 1;
  for (const Case& t : cases) {
    c.Apply(C::SetGateway{t.brana});
    c.Apply(C::ChooseSender{value});
    EXPECT_EQ(s().GetInt(t.key), value) << t.key;
    EXPECT_EQ(st().odesilatel, value);
    // The value alternates so that successive writes to the shared key differ, and a stale value
    // cannot pass.
    value = value == 1 ? 2 : 1;
  }
  // A key stored as a byte stays a byte.
  s().SetInt("VodafoneSenderID", 0, kSetupInt8);
  c.Apply(C::SetGateway{1});
  c.Apply(C::ChooseSender{1});
  // The write keeps the key's existing byte type instead of widening it.
  EXPECT_EQ(s().GetType("VodafoneSenderID"), kSetupInt8);
}

TEST_F(Composer, NewTextPutsTheSignatureOnTheSecondLine) {
  c.Apply(C::SetRecipient{"777123456"});
  c.Apply(C::SetText{"stary text"});
  s().SetBool("Podpis_Vkladat", true);
  s().SetText("Podpis_Text", TNText::FromUtf8("Zdraví Jirka"));
  c.Apply(C::NewText{});
  // The text is a line break, counted as two, followed by the 12-character signature, giving the
  // length of 14.
  EXPECT_EQ(st().text, "\r\nZdraví Jirka");
  EXPECT_EQ(st().delka, 14);
  EXPECT_TRUE(st().odeslaniPovoleno);
  s().SetBool("Podpis_Vkladat", false);
  c.Apply(C::NewText{});
  EXPECT_EQ(st().text, "");
  EXPECT_FALSE(st().odeslaniPovoleno);
  // Both NewText calls leave the recipient in place.
  EXPECT_EQ(st().prijemce, "777123456");
}

TEST_F(Composer, NewMessageClearsRecipientAndGateway) {
  s().SetBool("AutomatickeNastaveniOperatoraPodlePredvolby", true);
  Contact("Jana", "601111222", 3);
  c.Apply(C::SetRecipient{"601111222"});
  c.Apply(C::SetText{"text"});
  c.Apply(C::NewMessage{});
  EXPECT_EQ(st().prijemce, "");
  EXPECT_EQ(st().brana, 0);
  EXPECT_EQ(st().text, "");
  EXPECT_EQ(st().jmenoPopisek, "[Nový kontakt]");
  EXPECT_EQ(st().kontakt, -2);
  // 760 is gateway 0's total, so clearing the gateway also reset the limits.
  EXPECT_EQ(st().maxDelka, 760);
  EXPECT_FALSE(st().odeslaniPovoleno);
}

TEST_F(Composer, SendingNeedsTextAndRecipient) {
  struct Case {
    const char* prijemce;
    const char* text;
    bool enabled;
  } cases[] = {
      {"", "", false}, {"7", "", false}, {"", "x", false}, {"7", "x", true}, {"7", "\r\n", true}};
  for (const Case& t : cases) {
    c.Apply(C::SetRecipient{t.prijemce});
    c.Apply(C::SetText{t.text});
    EXPECT_EQ(st().odeslaniPovoleno, t.enabled) << t.prijemce << "/" << t.text;
    EXPECT_EQ(TNSkladani::PovolOdeslani(t.prijemce, t.text), t.enabled);
  }
}

TEST_F(Composer, GatewayNamesAndPrefixText) {
  const char* names[] = {"Operátor není nastaven",
                         "Vodafone",
                         "O2",
                         "T-Mobile",
                         "Placená SMS",
                         "SMSmanager [High Quality]",
                         "SMSmanager [Lowcost]",
                         ""};
  // Indexes 0 to 6 have names, and 7 gives an empty string.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(TNSkladani::NazevBrany(i), names[i]) << i;
  EXPECT_EQ(TNSkladani::TextPredvolby(0), "+420");
  EXPECT_EQ(TNSkladani::TextPredvolby(1), "");
}

TEST_F(Composer, ArchivedMessageStartsANewOne) {
  s().SetBool("AutomatickeNastaveniOperatoraPodlePredvolby", true);
  // One archived entry whose number and text the rows expect, stored with gateway 6.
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
      {true, -1, "777123456", 5, "rozepsaná"},
  };
  for (const Case& t : cases) {
    // The setting is read when UseArchived runs. Off, the archived text is taken but the typed
    // recipient stays, so its prefix gives 5.
    s().SetBool("DoNoveZpravyPouzitCisloPrijemce", t.useNumber);
    c.Apply(C::SetRecipient{"777123456"});
    c.Apply(C::SetText{"rozepsaná"});
    // The strip is raised so that every row, invalid index included, shows UseArchived lowering
    // it.
    c.Apply(C::Delivered{});
    c.Apply(C::UseArchived{t.index});
    EXPECT_EQ(st().prijemce, t.prijemce) << t.index << t.useNumber;
    EXPECT_EQ(st().brana, t.brana) << t.index << t.useNumber;
    EXPECT_EQ(st().text, t.text);
    EXPECT_EQ(st().jmenoPopisek, "[Uložit]");
    EXPECT_FALSE(st().odeslanoProuzek);
  }
}

TEST_F(Composer, DeliveryRenewsAsTheMessageAsked) {
  s().SetBool("AutomatickeNastaveniOperatoraPodlePredvolby", true);
  s().SetBool("Podpis_Vkladat", true);
  s().SetText("Podpis_Text", "Jirka");
  struct Case {
    bool vymazatText, vymazatCislo;
    const char* prijemce;
    int brana;
    const char* text;
  } cases[] = {
      {false, false, "777123456", 5, "ahoj"},
      {true, false, "777123456", 5, "\r\nJirka"},
      {false, true, "", 0, "ahoj"},
      {true, true, "", 0, "\r\nJirka"},
  };
  for (const Case& t : cases) {
    c.Apply(C::SetRecipient{"777123456"});
    c.Apply(C::SetText{"ahoj"});
    // Clearing the text leaves the same line-break-and-signature start as NewText. Clearing the
    // number drops the gateway to 0 and resets the label.
    c.Apply(C::Delivered{t.vymazatText, t.vymazatCislo});
    EXPECT_EQ(st().prijemce, t.prijemce);
    EXPECT_EQ(st().brana, t.brana);
    EXPECT_EQ(st().text, t.text);
    EXPECT_TRUE(st().odeslanoProuzek);
    if (t.vymazatCislo) {
      EXPECT_EQ(st().jmenoPopisek, "[Nový kontakt]");
    }
  }
  // Any edit hides the strip; so does its close button.
  c.Apply(C::SetText{"x"});
  EXPECT_FALSE(st().odeslanoProuzek);
  c.Apply(C::Delivered{});
  c.Apply(C::HideSentStrip{});
  EXPECT_FALSE(st().odeslanoProuzek);
}

TEST_F(Composer, SubscribersGetOneStatePerChange) {
  std::vector<TNComposerState> seen;
  const int id = c.Subscribe([&](const TNComposerState& s) { seen.push_back(s); });
  s().SetBool("AutomatickeNastaveniOperatoraPodlePredvolby", true);
  // Recipient, gateway, limits and title change in one Apply and reach the subscriber as a single
  // state equal to the current one.
  c.Apply(C::SetRecipient{"777123456"});  // recipient, gateway, limits, title: one state
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].brana, 5);
  EXPECT_EQ(seen[0].jmenoPopisek, "[Uložit]");
  EXPECT_EQ(seen[0], c.Stav());
  c.Apply(C::SetText{"a"});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].stavovyRadek,
            "Napsáno znaků: 1 | Počet zpráv: 1 | Zbývá v této: 159 | Cena: 0,75 Kč");
  c.Apply(C::SetText{"a"});  // nothing changed: nothing published
  EXPECT_EQ(seen.size(), 2u);
  c.Unsubscribe(id);
  c.Apply(C::SetText{"ab"});
  EXPECT_EQ(seen.size(), 2u);
}

// A command issued from inside a subscriber is deferred until every subscriber has seen the
// current state, then runs and publishes again. The echo stops because "xy" no longer matches "x".
TEST_F(Composer, ACommandFromASubscriberRunsAfterTheOthersSawTheState) {
  std::vector<std::string> seen;
  c.Subscribe([&](const TNComposerState& s) {
    seen.push_back("a:" + s.text);
    if (s.text == "x") c.Apply(C::SetText{"xy"});  // a control echoing what it was given
  });
  c.Subscribe([&](const TNComposerState& s) { seen.push_back("b:" + s.text); });
  c.Apply(C::SetText{"x"});
  EXPECT_EQ(seen, (std::vector<std::string>{"a:x", "b:x", "a:xy", "b:xy"}));
  EXPECT_EQ(st().text, "xy");
}

TEST_F(Composer, MessageAsComposed) {
  Contact("Jana", "601111222", 2);
  c.Apply(C::SetRecipient{"601111222"});
  c.Apply(C::SetText{"Ahoj\r\nJano"});
  // The flags are archive, clear text and clear number, in that order, judging by the fields
  // expected below.
  c.Apply(C::SetFlags{true, false, true});
  TNSlozenaZprava expected;
  expected.prijemce = "601111222";
  expected.brana = 2;
  expected.text = "Ahoj\r\nJano";
  expected.jmenoKontaktu = "Jana";
  expected.archivovat = true;
  expected.vymazatText = false;
  expected.vymazatCislo = true;
  // The contact's gateway 2 and name are carried into the message.
  EXPECT_EQ(c.ToMessage(), expected);
  c.Apply(C::SetRecipient{"777123456"});
  // For a number that matches no contact, the contact name is empty.
  EXPECT_EQ(c.ToMessage().jmenoKontaktu, "");
}

TEST_F(Composer, TextLongerThanTheGatewayAllowsIsReported) {
  struct Case {
    int brana;
    int length;
    bool fits;
  } cases[] = {{6, 780, true},  {6, 781, false}, {2, 112, true},
               {2, 113, false}, {1, 161, false}, {0, 760, true}};
  // The text fits when its length is at most the gateway's total. For example, 780 fits gateway 6,
  // 113 is over gateway 2's 112, and 161 is over gateway 1's 160.
  for (const Case& t : cases) {
    c.Apply(C::SetGateway{t.brana});
    c.Apply(C::SetText{Repeat('a', t.length)});
    EXPECT_EQ(c.ChybaDelky().empty(), t.fits) << t.brana << "/" << t.length;
  }
  c.Apply(C::SetGateway{6});
  c.Apply(C::SetText{Repeat('a', 1000)});
  EXPECT_EQ(c.ChybaDelky(), "Text zprávy má 1000 znaků, zvolená brána jich dovoluje nejvýše 780.");
}

}  // namespace
