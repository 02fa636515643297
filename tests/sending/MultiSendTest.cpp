// SPDX-License-Identifier: GPL-3.0-or-later
// The order and outcomes of a send to several recipients.
#include <gtest/gtest.h>

#include "sending/TNBrana.h"
#include "sending/TNHromadneOdeslani.h"

namespace {

std::vector<TNAdresat> Numbers(size_t n) {
  std::vector<TNAdresat> a;
  for (size_t i = 0; i < n; ++i) a.push_back({std::to_string(777000000 + i), ""});
  return a;
}

TEST(MultiSend, ChecksTheLimitAndNamesEveryInvalidNumber) {
  EXPECT_TRUE(TNHromadneOdeslani::Chyby(Numbers(1)).empty());
  EXPECT_TRUE(TNHromadneOdeslani::Chyby(Numbers(100)).empty());
  EXPECT_EQ(TNHromadneOdeslani::Chyby(Numbers(101)),
            std::vector<std::string>{
                "Zprávu lze najednou poslat nejvýše 100 příjemcům, zadáno jich je 101."});
  EXPECT_TRUE(
      TNHromadneOdeslani::Chyby({{"+420 777 123 456", ""}, {"00420601234567", ""}}).empty());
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
  TNHromadneOdeslani h(
      z, {{"777 000 001", "Jana"}, {"777000002", ""}, {"+420777000001", ""}, {"777000003", ""}});
  ASSERT_EQ(h.Celkem(), 3u);  // the same number twice gets one message
  std::vector<std::string> sent;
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
  EXPECT_EQ(sent, (std::vector<std::string>{"777000001", "777000002", "777000003"}));
  EXPECT_EQ(h.Odeslano(), 2u);
  EXPECT_EQ(h.Souhrn(), "Odesláno 2 z 3");
  const auto failed = h.Nedorucene();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].cislo, "777000002");
}

TEST(MultiSend, ACancelLeavesTheRestUnsent) {
  TNHromadneOdeslani h(TNSlozenaZprava{}, Numbers(3));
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

}  // namespace
