// SPDX-License-Identifier: GPL-3.0-or-later
// The order and outcomes of a send to several recipients.
#include <gtest/gtest.h>

#include "core/TNText.h"
#include "sending/TNBrana.h"
#include "sending/TNComposer.h"
#include "sending/TNHromadneOdeslani.h"
#include "stores/TNKontakty.h"
#include "stores/TNSetup.h"

namespace {

// Builds n distinct nine-digit numbers, 777000000, 777000001 and so on, with no names.
std::vector<TNAdresat> Numbers(size_t n) {
  std::vector<TNAdresat> a;
  for (size_t i = 0; i < n; ++i) a.push_back({std::to_string(777000000 + i), ""});
  return a;
}

TEST(MultiSend, ChecksTheLimitAndNamesEveryInvalidNumber) {
  // Chyby returns every error as a line. 100 recipients pass and 101 give the single limit line.
  // Spaces and a +420 or 00420 prefix are accepted.
  EXPECT_TRUE(TNHromadneOdeslani::Chyby(Numbers(1)).empty());
  EXPECT_TRUE(TNHromadneOdeslani::Chyby(Numbers(100)).empty());
  EXPECT_EQ(TNHromadneOdeslani::Chyby(Numbers(101)),
            std::vector<std::string>{
                "Zprávu lze najednou poslat nejvýše 100 příjemcům, zadáno jich je 101."});
  EXPECT_TRUE(
      TNHromadneOdeslani::Chyby({{"+420 777 123 456", ""}, {"00420601234567", ""}}).empty());
  // Each invalid entry gets its own line, in input order, prefixed with its name when one is
  // given. The valid middle entry adds nothing.
  EXPECT_EQ(
      TNHromadneOdeslani::Chyby({{"7771234567", ""}, {"777123456", ""}, {"", "Jana"}}),
      (std::vector<std::string>{"Číslo \"7771234567\" není devítimístné číslo mobilního telefonu.",
                                "Jana: Číslo \"\" není devítimístné číslo mobilního telefonu."}));
}

TEST(MultiSend, OneMessageEachInOrderWithTheFailedListed) {
  TNSlozenaZprava z;
  z.text = "Ahoj";
  z.brana = 5;
  z.jmenoKontaktu = "Někdo jiný";
  z.archivovat = true;
  // "777 000 001" and "+420777000001" normalise to the same number and are counted once. Each
  // message copies text, gateway and archive flag but leaves jmenoKontaktu empty.
  TNHromadneOdeslani h(
      z, {{"777 000 001", "Jana"}, {"777000002", ""}, {"+420777000001", ""}, {"777000003", ""}});
  ASSERT_EQ(h.Celkem(), 3u);  // the same number twice gets one message
  std::vector<std::string> sent;
  // kDoruceno counts as sent, and 103 counts as a failure whose number is listed by Nedorucene.
  const int32_t results[] = {TNVysledek::kDoruceno, 103, TNVysledek::kDoruceno};
  for (int32_t kod : results) {
    ASSERT_FALSE(h.Hotovo());
    const TNSlozenaZprava m = h.Dalsi();
    EXPECT_EQ(m.text, "Ahoj");
    EXPECT_EQ(m.brana, 5);
    EXPECT_TRUE(m.archivovat);
    EXPECT_EQ(m.jmenoKontaktu, "");
    sent.push_back(m.prijemce);
    h.Vysledek(kod);
  }
  EXPECT_TRUE(h.Hotovo());
  EXPECT_FALSE(h.Zruseno());
  // The numbers come out normalised, without spaces or prefix.
  EXPECT_EQ(sent, (std::vector<std::string>{"777000001", "777000002", "777000003"}));
  EXPECT_EQ(h.Odeslano(), 2u);
  // The summary counts delivered messages against the total, here 2 of 3.
  EXPECT_EQ(h.Souhrn(), "Odesláno 2 z 3");
  const auto failed = h.Nedorucene();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].cislo, "777000002");
}

TEST(MultiSend, ACancelLeavesTheRestUnsent) {
  TNHromadneOdeslani h(TNSlozenaZprava{}, Numbers(3));
  // A result is recorded without a Dalsi call first. Zrus then ends the run, and the two numbers
  // without a result are listed in order.
  h.Vysledek(TNVysledek::kDoruceno);
  h.Zrus();
  EXPECT_TRUE(h.Hotovo());
  EXPECT_TRUE(h.Zruseno());
  EXPECT_EQ(h.Souhrn(), "Odesláno 1 z 3");
  const auto rest = h.Nedorucene();
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].cislo, "777000001");
  EXPECT_EQ(rest[1].cislo, "777000002");
}

// The recipient box of the window: numbers and contacts' names, commas or semicolons between.
TEST(MultiSend, TheRecipientBoxIsSplitIntoNumbersAndContacts) {
  // Two contacts share the name Petr, so that name is ambiguous, and one name contains a comma.
  TNKontakty k;
  auto add = [&k](const char* jmeno, const char* mobil) {
    const int32_t i = k.Pridej(TNText::FromUtf8(jmeno));
    k[i].mobil = TNText::FromUtf8(mobil);
  };
  add("Jana Malá", "777111222");
  add("Petr", "608111222");
  add("Petr", "608333444");
  add("A, B", "777555666");
  // Only a comma or semicolon makes a list. Spaces and a plus sign do not.
  EXPECT_FALSE(TNHromadneOdeslani::JeSeznam("777111222"));
  EXPECT_FALSE(TNHromadneOdeslani::JeSeznam("+420 777 111 222"));
  EXPECT_TRUE(TNHromadneOdeslani::JeSeznam("777111222,"));
  EXPECT_TRUE(TNHromadneOdeslani::JeSeznam("a;b"));

  // Rozloz splits on commas and semicolons, trims spaces and drops empty items. A number keeps its
  // written form and gets the name of a contact with that mobile. A name must match exactly, so
  // "jana malá" is unknown. An ambiguous or unknown name gives an error line. "60123" is passed on
  // as a number, since Chyby checks lengths later.
  struct Case {
    const char* pole;
    std::vector<std::pair<std::string, std::string>> prijemci;  // number, name
    std::vector<std::string> chyby;
  } cases[] = {
      {" 777000001 ,Jana Malá;; +420 608 111 222 ,",
       {{"777000001", ""}, {"777111222", "Jana Malá"}, {"+420 608 111 222", "Petr"}},
       {}},
      {"Petr, Nikdo, jana malá, 60123",
       {{"60123", ""}},
       {"Jméno \"Petr\" má v adresáři více kontaktů, zadejte raději jejich čísla.",
        "\"Nikdo\" není číslo ani jméno kontaktu z adresáře.",
        "\"jana malá\" není číslo ani jméno kontaktu z adresáře."}},
      {" , ;", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pole);
    std::vector<std::string> chyby;
    std::vector<std::pair<std::string, std::string>> prijemci;
    for (const TNAdresat& a : TNHromadneOdeslani::Rozloz(c.pole, &k, chyby))
      prijemci.emplace_back(a.cislo, a.popis);
    EXPECT_EQ(prijemci, c.prijemci);
    EXPECT_EQ(chyby, c.chyby);
  }

  // Back into the box: a name where it names one contact, else the number; one alone is its
  // number, which the box takes as a single recipient.
  EXPECT_EQ(TNHromadneOdeslani::Pole({{"777111222", "Jana Malá"},
                                      {"608111222", "Petr"},
                                      {"777555666", "A, B"},
                                      {"777000001", ""}},
                                     &k),
            "Jana Malá, 608111222, 777555666, 777000001");
  // Pole writes a name only where it names one contact and holds no comma; "Petr" and "A, B" fall
  // back to their numbers. A single recipient is written as its number, so the box does not read
  // as a list.
  EXPECT_EQ(TNHromadneOdeslani::Pole({{"777111222", "Jana Malá"}}, &k), "777111222");
}

// Each recipient of several as if typed alone: the contact's gateway, else the prefix's, unless
// one is chosen for all; the box itself shows "Příjemci:" and no one gateway.
TEST(MultiSend, TheComposerDerivesEachRecipientAsIfTypedAlone) {
  TNSetup s;
  TNKontakty k;
  const int32_t i = k.Pridej(TNText::FromUtf8("Jana"));
  k[i].mobil = "777111222";
  k[i].brana = 6;
  TNComposer c(s, &k);
  // 120 characters exceed gateway 2's limit of 112, while gateway 5 allows them.
  c.Apply(TNComposerCmd::SetText{std::string(120, 'a')});
  c.Apply(TNComposerCmd::SetRecipient{"601000001"});
  EXPECT_EQ(c.Stav().brana, 2);
  EXPECT_FALSE(c.Stav().vicePrijemcu);
  // A list sets vicePrijemcu and clears the box's gateway, name label and upravitPrijemce.
  c.Apply(TNComposerCmd::SetRecipient{"601000001, Jana"});
  EXPECT_TRUE(c.Stav().vicePrijemcu);
  EXPECT_EQ(c.Stav().brana, 0);
  EXPECT_EQ(c.Stav().jmenoPopisek, "");
  EXPECT_FALSE(c.Stav().upravitPrijemce);

  // ProPrijemce derives a state as if the number were typed alone. The contact's own gateway 6
  // wins, the 601 prefix gives 2 and an unknown prefix gives 0. A non-zero second argument
  // overrides all of these, as 5 does below.
  EXPECT_EQ(c.ProPrijemce("777111222", 0).brana, 6);
  const TNComposerState o2 = c.ProPrijemce("601000001", 0);
  EXPECT_EQ(o2.brana, 2);
  EXPECT_EQ(TNComposer::ChybaDelky(o2),
            "Text zprávy má 120 znaků, zvolená brána jich dovoluje nejvýše 112.");
  EXPECT_EQ(c.ProPrijemce("123456789", 0).brana, 0);
  EXPECT_EQ(c.ProPrijemce("601000001", 5).brana, 5);
  EXPECT_EQ(TNComposer::ChybaDelky(c.ProPrijemce("601000001", 5)), "");
  // Nothing of that reached the box.
  EXPECT_EQ(c.Stav().prijemce, "601000001, Jana");
  EXPECT_EQ(c.Stav().brana, 0);
  // With the automatic gateway off, a gateway chosen stays for several as for one.
  s.SetBool("AutomatickeNastaveniOperatoraPodlePredvolby", false);
  c.Apply(TNComposerCmd::SetGateway{4});
  c.Apply(TNComposerCmd::SetRecipient{"601000001; 777000002"});
  EXPECT_EQ(c.Stav().brana, 4);
}

}  // namespace
