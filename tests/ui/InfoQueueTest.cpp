// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ui/main/TNFrontaInformaci.h"
#include "ui/main/TNZalozky.h"

namespace {

TEST(InfoQueue, UniqueEntriesAreKeptOncePerType) {
  struct Case {
    const char* name;
    bool unique;
    int type;
    int expectedCount;
  } cases[] = {
      {"newer version twice, unique", true, 0, 1},
      {"birthdays of two contacts, not unique", false, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TNFrontaInformaci q;
    const int first = q.PridejInformaci("a", "ha", c.unique, 3, c.type);
    const int second = q.PridejInformaci("b", "hb", c.unique, 4, c.type);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(q.Pocet(), c.expectedCount);
    EXPECT_EQ(second, c.expectedCount - 1);
    EXPECT_EQ(q[0].text, "a");
  }
}

TEST(InfoQueue, NewestIsTheFirstWithTheGreatestTime) {
  TNFrontaInformaci q;
  EXPECT_EQ(q.Nejnovejsi(), -1);
  q.PridejInformaci("old", "", false, -1, 4, 100);
  q.PridejInformaci("new1", "", false, -1, 4, 300);
  q.PridejInformaci("new2", "", false, -1, 4, 300);
  q.PridejInformaci("mid", "", false, -1, 4, 200);
  EXPECT_EQ(q.Nejnovejsi(), 1);
}

TEST(InfoQueue, RemovingKeepsEveryFieldOfTheLaterEntries) {
  TNFrontaInformaci q;
  q.PridejInformaci("first", "h1", false, 1, 1, 500);
  q.PridejInformaci("second", "h2", false, 2, 4, 100);
  q.PridejInformaci("third", "h3", false, 3, 6, 200);
  EXPECT_FALSE(q.Odeber(3));
  EXPECT_FALSE(q.Odeber(-1));
  EXPECT_EQ(q.Pocet(), 3);
  ASSERT_TRUE(q.Odeber(0));
  ASSERT_EQ(q.Pocet(), 2);
  EXPECT_EQ(q[0].text, "second");
  EXPECT_EQ(q[0].hint, "h2");
  EXPECT_EQ(q[0].hodnota, 2);
  EXPECT_EQ(q[0].typ, 4);
  EXPECT_EQ(q[0].cas, 100);
  EXPECT_EQ(q[1].cas, 200);
  EXPECT_EQ(q.Nejnovejsi(), 1);
}

TEST(Tabs, ActivationShowsPageAndOwnStatusText) {
  TNZalozky z;
  std::string page, status;
  int statusCalls = 0;
  z.onShowPage = [&](const std::string& p) { page = p; };
  z.onShowStatus = [&](const std::string& s) {
    status = s;
    ++statusCalls;
  };
  EXPECT_EQ(z.Aktivni(), -1);
  EXPECT_EQ(z.Pridej("Psát SMS", "PsatSMS", "fPsatSMS"), 0);
  EXPECT_EQ(z.Pridej("Druhá", "Druha", "fDruha"), 1);
  EXPECT_EQ(z[1].cislo, 1);
  z.NastavTextStavu("before", 0);  // no tab active yet: kept, not shown
  EXPECT_EQ(statusCalls, 0);
  z.Aktivuj(-1);  // counts as 0
  EXPECT_EQ(z.Aktivni(), 0);
  EXPECT_TRUE(z[0].aktivni);
  EXPECT_FALSE(z[1].aktivni);
  EXPECT_EQ(page, "PsatSMS");
  EXPECT_EQ(status, "before");
  z.NastavTextStavu("other tab", 1);
  EXPECT_EQ(status, "before");
  z.NastavTextStavu("shown", 0);
  EXPECT_EQ(status, "shown");
  z.NastavTextStavu("ignored", 16);
  z.NastavTextStavu("ignored", -1);
  EXPECT_EQ(z.TextStavu(0), "shown");
  z.Aktivuj(1);
  EXPECT_EQ(status, "other tab");
  EXPECT_FALSE(z[0].aktivni);
}

}  // namespace
