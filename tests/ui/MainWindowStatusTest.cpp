// SPDX-License-Identifier: GPL-3.0-or-later
// The status panels, the information strip, the advertisement strip and the home server's
// effects on the window, against the in-process stand-in.
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <map>

#include "MainWindowFixture.h"
#include "core/TNCommon.h"
#include "core/TNText.h"
#include "online/TAktualizace.h"
#include "online/TNDomovskyServer.h"
#include "online/TNUpdate.h"
#include "platform/TNFileSystem.h"
#include "stores/TNKontakty.h"
#include "ui/main/TNGradient.h"
#include "ui/main/TNStatusBar.h"
#include "ui/main/TNView.h"

namespace kurk3uitest {
namespace {

// Turns a UTF-8 literal into a TNString through TNText::FromUtf8, so Czech names and setup texts
// can be written as plain string literals.
TNString W(const char* utf8) {
  return TNText::FromUtf8(utf8);
}

// Fixture over MainWindowTest that swaps the dialog factory and the link opener for recorders.
// Each test can then check which page or link an action reached, without any dialog or browser
// appearing.
class StatusTest : public MainWindowTest {
 protected:
  // One recorded dialog request: the page name and the value and item arguments the window passed
  // to the factory.
  struct Page {
    std::string page;
    int value;
    int item;
  };

  // The base fixture is set up first. SetDialogTovarna is called on TfrmMain itself, so the
  // recording factory stays in force for every window started in the test until TearDown clears
  // it.
  void SetUp() override {
    MainWindowTest::SetUp();
    // The pages opened are recorded; each closes at once.
    TfrmMain::SetDialogTovarna([this](TfrmMain&, int, const std::string& page, int value,
                                      int item) -> std::unique_ptr<TNDialogStranka> {
      pages.push_back({page, value, item});
      // Priprav succeeds, Spust does nothing and Odpoved returns a fixed answer, so the window
      // runs through the whole page call without waiting on any input.
      struct Closed : TNDialogStranka {
        bool Priprav() override { return true; }
        void Spust() override {}
        TNDialogAnswer Odpoved() const override { return {true, false, ""}; }
      };
      return std::make_unique<Closed>();
    });
  }
  // After the base teardown the factory is reset to empty and every key set through Value is
  // blanked on Standin().Inner(), so server values from one test do not reach the next.
  void TearDown() override {
    MainWindowTest::TearDown();
    TfrmMain::SetDialogTovarna({});
    for (const std::string& key : standinValues) Standin().Inner().SetValue(key, "");
  }
  // Sets a key on Standin().Inner() and remembers it for TearDown; a key set twice is just blanked
  // twice. Keys set straight through SetValue are not remembered.
  void Value(const std::string& key, const std::string& value) {
    Standin().Inner().SetValue(key, value);
    standinValues.push_back(key);
  }

  // Starts the window with the browser replaced and waits for the first login to end.
  void StartLoggedIn() {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Each URL is recorded, and the opener reports openerWorks as its result, so a test can make
    // the browser fail by clearing that flag.
    kontext->common->Opener = [this](const std::string& url) {
      links.push_back(url);
      return openerWorks;
    };
    // A non-empty server tooltip means the login result has been shown. An empty activity label
    // then means the background work that followed has ended.
    ASSERT_TRUE(WaitFor([&] { return !ServerHint().isEmpty(); }));
    ASSERT_TRUE(WaitFor([&] { return ActivityText().isEmpty(); }));
    // Boxes and pages from the startup are dropped, so each test counts only what its own actions
    // cause.
    TNMessageBox::ClearHistory();
    pages.clear();
  }
  // Status panels are addressed by the TNView constants, such as TNView::Server or TNView::Credit.
  TNStatusBar* Panel(int index) { return w->View()->PanelAt(index); }
  // The server panel reports its state only through the tooltip of its gradient, which stays empty
  // until the first login has reported.
  QString ServerHint() { return Panel(TNView::Server)->Gradient()->toolTip(); }
  QString ActivityText() { return Panel(TNView::Activity)->Label()->text(); }
  void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
  // sendEvent delivers the enter or leave event synchronously, so colours and underlines can be
  // checked on the very next line.
  void Hover(QWidget* widget, bool on) {
    if (on) {
      QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
      QApplication::sendEvent(widget, &enter);
    } else {
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(widget, &leave);
    }
  }
  // Reads the WindowText role, which is the role the hover and state handlers change on the labels
  // checked here.
  static QColor TextColour(QWidget* widget) {
    return widget->palette().color(QPalette::WindowText);
  }
  // The product's base address on Standin()'s HTTP server. The trailing slash lets tests append
  // paths such as "adver/3" or "recommend.php".
  std::string Web() { return Standin().HttpBase() + "/products/sms-pigeon/"; }

  // Filled by the dialog factory installed in SetUp; cleared by StartLoggedIn and by tests before
  // each action.
  std::vector<Page> pages;
  std::vector<std::string> links;
  std::vector<std::string> standinValues;
  // Tests set this to false to make the opener report that the browser failed.
  bool openerWorks = true;
};

// Every clickable panel carries its own hint and leads to exactly one page or exactly one link,
// never both.
TEST_F(StatusTest, EachStatusPanelOpensItsPageOrLink) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
  struct Case {
    int panel;
    const char* hint;
    const char* page;  // nullptr: a link
    std::string link;
  } cases[] = {
      {TNView::Version, "Verze aplikace", "OProgramu", ""},
      {TNView::Support, "Technická podpora SMS Kurýrku na internetu", nullptr,
       Standin().HttpBase() + "/products/sms-kuryrek/?go=support"},
      {TNView::Credit, "Klikněte pro nastavení účtu", "SmsUcet", ""},
      {TNView::SmsManager, "Klikněte pro nastavení SMSmanager účtu", "SMSmanager", ""},
  };
  // Both recorders are cleared for each case, so the counts checked belong to this panel's click
  // alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    pages.clear();
    links.clear();
    TNStatusBar* p = Panel(c.panel);
    // The hint is read from the click area, not from the label, because the click area is the
    // widget that receives the mouse.
    EXPECT_EQ(p->ClickArea()->toolTip(), QString::fromUtf8(c.hint));
    Click(p->ClickArea());
    if (c.page) {
      ASSERT_EQ(pages.size(), 1u);
      EXPECT_EQ(pages[0].page, c.page);
      EXPECT_TRUE(links.empty());
    } else {
      EXPECT_TRUE(pages.empty());
      EXPECT_EQ(links, std::vector<std::string>{c.link});
    }
  }
  // The panels that only show something have no click area.
  EXPECT_EQ(Panel(TNView::Server)->ClickArea(), nullptr);
  EXPECT_EQ(Panel(TNView::Activity)->ClickArea(), nullptr);
}

// ZobrazKredit redraws both credit panels from CreditOK, Kredit and SMSmanagerCredit. The test
// writes these settings directly and then calls it explicitly.
TEST_F(StatusTest, CreditPanelsFollowTheSettings) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
  struct Case {
    bool creditOk;
    int kredit;
    int smsmanager;
    const char* text;
    const char* hint;
    const char* smText;
    const char* smHint;
  } cases[] = {
      {true, 250, -1, "2,50 Kč",
       "Váš kredit pro odesílání placených SMS\nKlikněte pro nastavení účtu", "SMSmanager",
       "Klikněte pro nastavení SMSmanager účtu"},
      {false, 250, 0, "Kredit", "Klikněte pro nastavení účtu", "0,00 Kč",
       "Váš kredit pro odesílání placených SMS přes bránu SMSmanager\nKlikněte pro nastavení účtu"},
      {true, 123456, 1205, "1234,56 Kč",
       "Váš kredit pro odesílání placených SMS\nKlikněte pro nastavení účtu", "12,05 Kč",
       "Váš kredit pro odesílání placených SMS přes bránu SMSmanager\nKlikněte pro nastavení účtu"},
      {false, -1, -5, "Kredit", "Klikněte pro nastavení účtu", "SMSmanager",
       "Klikněte pro nastavení SMSmanager účtu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    kontext->setup->SetBool("CreditOK", c.creditOk);
    kontext->setup->SetInt("Kredit", c.kredit, kSetupInt32);
    kontext->setup->SetInt("SMSmanagerCredit", c.smsmanager, kSetupInt32);
    kontext->global->ZobrazKredit();
    EXPECT_EQ(Panel(TNView::Credit)->Label()->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(Panel(TNView::Credit)->ClickArea()->toolTip(), QString::fromUtf8(c.hint));
    EXPECT_TRUE(Panel(TNView::Credit)->Label()->font().bold());
    EXPECT_EQ(Panel(TNView::SmsManager)->Label()->text(), QString::fromUtf8(c.smText));
    EXPECT_EQ(Panel(TNView::SmsManager)->ClickArea()->toolTip(), QString::fromUtf8(c.smHint));
    // The bar is laid out again: the panel is as wide as its new text.
    EXPECT_GE(Panel(TNView::Credit)->Width(), Panel(TNView::Credit)->TextWidth());
  }
}

// The click on the information strip dispatches on the shown entry's type. Type 0 opens Web(),
// type 1 opens the birthday page, type 4 opens the Novinky_Odkaz link and type 6 shows a message
// box.
TEST_F(StatusTest, TheStripClickActsByTheEntrysType) {
  ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) {
    s.SetText("Novinky_Odkaz", W("http://127.0.0.1:9/novinka"), kSetupText16);
    // The second ID and time pair is what a click on the news entry moves into Novinky_ID and
    // Novinky_Cas, as the checks after the loop show: 3 and 100 become 4 and 200.
    s.SetInt("Novinky_ID", 3, kSetupInt32);
    s.SetInt("Novinky_Cas", 100, kSetupInt32);
    s.SetInt("Novinky_ID2", 4, kSetupInt32);
    s.SetInt("Novinky_Cas2", 200, kSetupInt32);
  }));
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
  // A birthday entry names its contact by number: number 7 is the first in the list.
  TNKontakty& kontakty = *kontext->kontakty;
  kontakty.dalsiCislo = 6;
  ASSERT_GE(kontakty.Pridej(W("Bára")), 0);
  ASSERT_GE(kontakty.Pridej(W("Adam")), 0);
  // nutnoRadit has to be set for Serad to sort. The assertion pins the mapping the cases rely on:
  // contact number 7 is at list index 0, which is the item expected for the type-1 case.
  kontakty.nutnoRadit = true;
  kontakty.Serad(0, false);
  ASSERT_EQ(kontakty[0].cislo, 7);
  struct Case {
    int type;
    int value;
    std::string link;
    const char* page;
    int item;
    const char* caption;
  } cases[] = {
      {0, -1, Web(), nullptr, -1, nullptr},
      {1, 7, "", "Narozeniny", 0, nullptr},
      {4, -1, "http://127.0.0.1:9/novinka", nullptr, -1, nullptr},
      {6, -1, "", nullptr, -1, "Automatická aktualizace"},
      {1, 99, "", nullptr, -1, nullptr},  // a contact deleted since: no page
  };
  QLabel* label = Child<QLabel>("labelInfo");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    links.clear();
    pages.clear();
    TNMessageBox::ClearHistory();
    // An older entry is queued first, and the entry under test is added and shown over it. After
    // the click this makes it possible to see that the clicked entry was removed and the older one
    // took the strip.
    w->Fronta().PridejInformaci("Starší", "h", false, -1, 3, 1);
    w->ZobrazInformaci(w->PridejInformaci("Položka", "nápověda", false, c.value, c.type));
    // Focus is taken from the message text here, so the later hasFocus check proves the birthday
    // page's click moved focus back to it.
    Child<QPlainTextEdit>("memo00Text")->clearFocus();
    Click(label);
    if (c.link.empty())
      EXPECT_TRUE(links.empty());
    else
      EXPECT_EQ(links, std::vector<std::string>{c.link});
    if (c.page) {
      ASSERT_EQ(pages.size(), 1u);
      EXPECT_EQ(pages[0].page, c.page);
      EXPECT_EQ(pages[0].item, c.item);
      EXPECT_TRUE(Child<QPlainTextEdit>("memo00Text")->hasFocus());
    } else {
      EXPECT_TRUE(pages.empty());
    }
    const auto shown = TNMessageBox::History();
    if (c.caption) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].caption, c.caption);
      EXPECT_EQ(shown[0].text,
                "Program Quenlor SMS Kurýrek právě dokončil stahování souborů nové verze.\nPo "
                "ukončení programu bude provedena aktualizace souborů a příště již spustíte novou "
                "verzi.");
    } else {
      EXPECT_TRUE(shown.empty());
    }
    // The entry is gone; the older one is shown instead.
    ASSERT_EQ(w->Fronta().Pocet(), 1);
    EXPECT_EQ(w->Fronta()[0].text, "Starší");
    EXPECT_EQ(label->text(), QStringLiteral("Starší"));
    // The label's "tag" property holds the queue index of the shown entry; 0 here is the older
    // entry, now the only one.
    EXPECT_EQ(label->property("tag").toInt(), 0);
    // The strip is hidden and the remaining entry removed, so each case starts with an empty
    // queue.
    w->SkryjInformaci();
    w->VymazAktivniInformaci();
    ASSERT_EQ(w->Fronta().Pocet(), 0);
  }
  // The news item was acknowledged by its click.
  EXPECT_EQ(kontext->setup->GetInt("Novinky_ID"), 4);
  EXPECT_EQ(kontext->setup->GetInt("Novinky_Cas"), 200);
  // Nothing shown: a click does nothing.
  links.clear();
  // A tag of -1 means no entry is shown, and the click then neither opens a link nor asks for a
  // page.
  label->setProperty("tag", -1);
  Click(label);
  EXPECT_TRUE(links.empty());
  EXPECT_TRUE(pages.empty());
  // Yellow and underlined under the mouse, white without underline after.
  Hover(label, true);
  EXPECT_EQ(TextColour(label), QColor(255, 255, 0));
  EXPECT_TRUE(label->font().underline());
  Hover(label, false);
  EXPECT_EQ(TextColour(label), QColor(255, 255, 255));
  EXPECT_FALSE(label->font().underline());
  // Removes the two contacts added for the type-1 cases.
  kontakty.Vymaz();
}

// The home server's news type decides how a news item reaches the user. Type 0 becomes a strip
// entry, type 1 a Yes/No/Cancel question and type 2 an OK notice. Each case starts a new window,
// because the news arrives with the login.
TEST_F(StatusTest, NewsItemsArePresentedAndAcknowledged) {
  struct Case {
    const char* type;
    TNMsgResult answer;
    bool boxShown;
    bool acknowledged;
    bool opened;
  } cases[] = {
      {"0", TNMsgResult::Ok, false, false, false},     // strip entry, acknowledged by its click
      {"1", TNMsgResult::Yes, true, true, true},       // question box
      {"1", TNMsgResult::No, true, true, false},       //
      {"1", TNMsgResult::Cancel, true, false, false},  // asked again next time
      {"2", TNMsgResult::Ok, true, true, true},        // notice box
  };
  const std::string news = Standin().HttpBase() + "/products/sms-pigeon/news/";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(static_cast<int>(c.answer)));
    Value("home.news.type", c.type);
    ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) { s.SetInt("PocetSpusteni2", 5); }));
    TNMessageBox::ClearAnswers();
    TNMessageBox::ClearHistory();
    // An answer is queued only for the cases that expect a box; the others check that no box
    // appeared at all.
    if (c.boxShown) TNMessageBox::PushAnswer(c.answer);
    ASSERT_NO_FATAL_FAILURE(Start());
    kontext->common->Opener = [this](const std::string& url) {
      links.push_back(url);
      return true;
    };
    links.clear();
    // By the time the server hint is set, the login and the news that came with it have been
    // handled.
    ASSERT_TRUE(WaitFor([&] { return !ServerHint().isEmpty(); }));
    const auto shown = TNMessageBox::History();
    if (c.boxShown) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].caption, "Nová verze adresáře");
      const std::string tail =
          std::string(
              "\n\nTento typ reklamy můžete vypnout v menu Nastavení - Zakázat dialogovou "
              "reklamu.") +
          (c.type[0] == '1' ? "\n\nKliknutím na \"Storno\" odložíte dotaz na příště." : "");
      EXPECT_EQ(shown[0].text, "Adresář nově umí skupiny kontaktů." + tail);
      EXPECT_EQ(shown[0].buttons, c.type[0] == '1' ? TNMsgButtons::YesNoCancel : TNMsgButtons::Ok);
      EXPECT_EQ(w->Fronta().Pocet(), 0);
    } else {
      EXPECT_TRUE(shown.empty());
      ASSERT_EQ(w->Fronta().Pocet(), 1);
      // The strip entry has type 4, the news type that TheStripClickActsByTheEntrysType shows
      // opening its link on click.
      EXPECT_EQ(w->Fronta()[0].typ, 4);
      EXPECT_EQ(w->Fronta()[0].text, "Nová verze adresáře");
      EXPECT_EQ(w->Fronta()[0].hint, "Adresář nově umí skupiny kontaktů.");
      // The strip entry is not acknowledged on arrival; Novinky_ID becomes 1 only after the click
      // below.
      EXPECT_EQ(kontext->setup->GetInt("Novinky_ID"), 0);
      Click(Child<QLabel>("labelInfo"));
      EXPECT_EQ(links, std::vector<std::string>{news});
    }
    if (c.boxShown) {
      // Yes and No both acknowledge the item. Only Cancel leaves Novinky_ID at 0, so the question
      // comes again at the next start.
      EXPECT_EQ(kontext->setup->GetInt("Novinky_ID"), c.acknowledged ? 1 : 0);
      // The box's link goes without the referrer mark.
      EXPECT_EQ(links, c.opened ? std::vector<std::string>{news} : std::vector<std::string>{});
    } else {
      EXPECT_EQ(kontext->setup->GetInt("Novinky_ID"), 1);
    }
    // Stopping the window lets the next case prepare and start a fresh one with a new news type.
    Stop();
  }
}

TEST_F(StatusTest, ALinkThatCannotOpenSaysSo) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
  // The opener still receives the URL but reports failure, and the window answers with an error
  // box that names the URL.
  openerWorks = false;
  Menu("mnuHomepage")->trigger();
  ASSERT_EQ(links, std::vector<std::string>{Web()});
  auto shown = TNMessageBox::History();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Chyba");
  EXPECT_EQ(shown[0].text, "Odkaz se nepodařilo otevřít v prohlížeči:\n" + Web());
  // An address of another kind is never handed to the browser, and the user hears of it.
  TNMessageBox::ClearHistory();
  links.clear();
  openerWorks = true;
  // Homepage is given a file address. The window must refuse it before the opener is called, yet
  // still tell the user with one box.
  kontext->setup->SetText("Homepage", W("file:///etc/passwd"), kSetupText32);
  Menu("mnuHomepage")->trigger();
  EXPECT_TRUE(links.empty());
  EXPECT_EQ(TNMessageBox::History().size(), 1u);
}

// The homepage link comes from the login's addresses. The support link is the same page from the
// menu, after WebSupport is cleared, and from the support panel.
TEST_F(StatusTest, HelpLinksUseTheLoginsAddressesAndOneSupportPage) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
  Menu("mnuHomepage")->trigger();
  Menu("mnuPodpora")->trigger();
  // Clearing WebSupport shows that the support link does not depend on that setting.
  kontext->setup->SetText("WebSupport", TNString(), kSetupText32);
  Menu("mnuPodpora")->trigger();
  // One support page whichever way it is reached: the menu before and after the login and the
  // support panel.
  Click(Panel(TNView::Support)->ClickArea());
  const std::string support = Standin().HttpBase() + "/products/sms-kuryrek/?go=support";
  EXPECT_EQ(links, (std::vector<std::string>{Web(), support, support, support}));
  EXPECT_TRUE(TNMessageBox::History().empty());
}

TEST_F(StatusTest, ABirthdayTodayQueuesAnEntryThatOpensTheBirthdayPage) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  {
    // A contact list is written into the profile the window loads, before it starts, so the
    // birthday check runs on a known list.
    TNDirs dirs;
    dirs.company = "Quenlor";
    dirs.product = "KURK3";
    dirs.profile = "Admin";
    TNTime dnes;
    dnes.SetNow();
    TNTime zitra = dnes;
    // Any day of the same month other than today: day 2 when today is the 1st, otherwise day 1.
    // For example, the 15th gives the 1st.
    zitra.day = dnes.day == 1 ? 2 : 1;
    TNKontakty k;
    struct Osoba {
      const char* jmeno;
      TNTime narozeni;
      // Only Adam and Dana have both today's date and warnings turned on. Bára has them off and
      // Cyril's date is another day, so exactly two entries are expected.
      uint8_t upozornovat;
    } osoby[] = {{"Adam Bílý", dnes, 1},
                 {"Bára Černá", dnes, 0},
                 {"Cyril Dlouhý", zitra, 1},
                 {"Dana Éterová", dnes, 1}};
    for (const Osoba& o : osoby) {
      const int32_t i = k.Pridej(W(o.jmeno));
      ASSERT_GE(i, 0);
      k[i].narozeni = o.narozeni;
      // The year is set to 1990, yet entries still appear, so the check matches only the day and
      // the month.
      k[i].narozeni.year = 1990;
      k[i].upozornovat = o.upozornovat;
      k[i].mobil = "601123456";
    }
    ASSERT_TRUE(k.Uloz(dirs));
  }
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
  ASSERT_TRUE(WaitFor([&] { return w->Fronta().Pocet() == 2; }));
  // The birthday request flag is false again once the entries are queued.
  EXPECT_FALSE(kontext->global->PozadavekNarozeniny.load());
  const TNKontakty& k = *kontext->kontakty;
  std::map<std::string, int> number;
  // Maps names to contact numbers, so the checks on hodnota do not depend on where each contact
  // sits in the list.
  for (int32_t i = 0; i < k.Pocet(); ++i) number[TNText::ToUtf8(k[i].jmeno)] = k[i].cislo;
  const TNInformace& a = w->Fronta()[0];
  const TNInformace& d = w->Fronta()[1];
  EXPECT_EQ(a.typ, 1);
  EXPECT_EQ(a.text, "Adam Bílý má dnes narozeniny.");
  EXPECT_EQ(a.hint, "Kliknutím sem otevřete okno s informacemi o kontaktu a možností poslat SMS");
  EXPECT_EQ(a.hodnota, number["Adam Bílý"]);
  EXPECT_EQ(d.typ, 1);
  EXPECT_EQ(d.text, "Dana Éterová má dnes narozeniny.");
  EXPECT_EQ(d.hodnota, number["Dana Éterová"]);
  // The strip shows one of them; its click opens the birthday page on that contact, also when
  // a contact added since has moved every other one down the list.
  QLabel* label = Child<QLabel>("labelInfo");
  // The tag is the queue index of whichever of the two entries the strip is showing.
  const int shown = label->property("tag").toInt();
  ASSERT_GE(shown, 0);
  const std::string person = w->Fronta()[shown].text;
  // "Aaron Malý" sorts before the others and moves every other contact down one index. The click
  // must therefore turn the stored contact number into the current index, not reuse an old one.
  ASSERT_GE(kontext->kontakty->Pridej(W("Aaron Malý")), 0);
  kontext->kontakty->nutnoRadit = true;  // as the window adds one
  kontext->kontakty->Serad(0, false);
  Click(label);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].page, "Narozeniny");
  ASSERT_GE(pages[0].item, 0);
  // The item must be a valid index, and its name must match the shown entry's text.
  ASSERT_LT(pages[0].item, k.Pocet());
  EXPECT_EQ(TNText::ToUtf8(k[pages[0].item].jmeno) + " má dnes narozeniny.", person);
  EXPECT_TRUE(Child<QPlainTextEdit>("memo00Text")->hasFocus());
  EXPECT_EQ(w->Fronta().Pocet(), 1);
  Stop();
  TNDirs dirs;
  dirs.company = "Quenlor";
  dirs.product = "KURK3";
  dirs.profile = "Admin";
  TNKontakty none;
  EXPECT_TRUE(none.Uloz(dirs));  // the next tests start without birthdays
}

// Running the recommendation needs an account. "ab" with ID 12 and "novak" with ID -1 both count
// as none, while "abc" with ID 12 is accepted.
TEST_F(StatusTest, TheRecommendationNeedsAnAccountAndEncodesItsValues) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
  struct Case {
    const char* user;
    int id;
    const char* email;
    std::string link;  // empty: the account message and page instead
  } cases[] = {
      {"ab", 12, "a@b.cz", ""},
      {"novak", -1, "a@b.cz", ""},
      {"abc", 12, "a@b.cz", Web() + "recommend.php?Username=abc&Email=a%40b%2Ecz"},
      {"jan novak", 3, "x&Email=y@z.cz#",
       Web() + "recommend.php?Username=jan+novak&Email=x%26Email%3Dy%40z%2Ecz%23"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    pages.clear();
    links.clear();
    TNMessageBox::ClearHistory();
    kontext->setup->SetText("SmsUcet_Username", W(c.user), kSetupText8);
    kontext->setup->SetInt("SmsUcet_ID", c.id, kSetupInt32);
    kontext->setup->SetText("SmsUcet_Email", W(c.email), kSetupText16);
    Menu("mnuDoporucit")->trigger();
    const auto shown = TNMessageBox::History();
    // Without an account the user gets a warning box and the account page, and no link is opened.
    if (c.link.empty()) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].text,
                "Doporučení programu nelze provést, protože nemáte nastaven Uživatelský "
                "účet.\nNastavte účet v menu Nastavení - Uživatelský účet.");
      EXPECT_EQ(shown[0].caption, "Nemáte nastaven účet");
      EXPECT_EQ(shown[0].icon, TNMsgIcon::Warning);
      ASSERT_EQ(pages.size(), 1u);
      EXPECT_EQ(pages[0].page, "SmsUcet");
      EXPECT_TRUE(links.empty());
    } else {
      EXPECT_TRUE(shown.empty());
      EXPECT_TRUE(pages.empty());
      EXPECT_EQ(links, std::vector<std::string>{c.link});
    }
  }
  // The quick button runs the same command.
  links.clear();
  // Only the count is checked, because the settings left by the last case decide the link.
  Click(Child<QWidget>("btnFastDoporucit"));
  EXPECT_EQ(links.size(), 1u);
}

TEST_F(StatusTest, GatewayInformationByTheChosenGateway) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
  // The paid gateway's text ends with makerWeb, so the expected text is built from the same value.
  const std::string maker = kontext->makerWeb;
  ASSERT_FALSE(maker.empty());
  const std::string texts[] = {
      "Není vybrána žádná brána!",
      "Bezplatná SMS brána do sítě Vodafone:\n\n - Brána je momentálně dočasně nefunkční.\n - Na "
      "opravě brány pracujeme, prosíme o strpení.",
      "Bezplatná SMS brána do sítě O2:\n\n - Umožňuje odeslat zdarma SMS o délce 60 znaků "
      "najednou.\n - Ze SMS Kurýrku můžete odeslat zprávu o délce 112 znaků.\n - Taková SMS se "
      "rozdělí a očísluje do dvou příchozích zpráv.\n - Před odesláním každé SMS je zatím nutné "
      "opsat kód z obrázku.\n - Na odstranění nutnosti opisování momentálně pracujeme.",
      "Bezplatná SMS brána do sítě T-Mobile:\n\n - Umožňuje odeslat zdarma SMS o délce 160 znaků "
      "najednou.\n - Před odesláním každé SMS je zatím nutné opsat kód z obrázku.\n - Na "
      "odstranění nutnosti opisování momentálně pracujeme.",
      "Placená SMS brána do všech sítí:\n\n - Umožňuje odeslat SMS o délce až 780 znaků "
      "najednou.\n - Dlouhá SMS se rozdělí a očísluje do až pěti příchozích zpráv.\n - Musíte mít "
      "vytvořen a nastaven účet v menu Nastavení - Uživatelský účet...\n - Pro odeslání SMS "
      "musíte zakoupit kredit na " +
          maker,
      "SMSmanager [High Quality] brána do všech sítí:\n\n - Špičková, spolehlivá brána. Ta "
      "nejlepší volba.\n - Umožňuje odeslat SMS o délce až 780 znaků najednou.\n - Dlouhá SMS se "
      "nerozděluje, ale přijde příjemci jako celek.\n - SMS může být odeslána s Vaším vlastním "
      "číslem jako číslem odesílatele.\n - Tato brána podporuje doručenky.\n - Musíte mít "
      "vytvořen a nastaven účet v menu Nastavení - SMSmanager účet...\n - Po bezplatném vytvoření "
      "účtu získáte zdarma kredit na vyzkoušení brány.\n\n - Cena SMS je 0,75 Kč bez DPH.",
      "SMSmanager [Lowcost] brána do všech sítí:\n\n - Velice spolehlivá brána. Levnější varianta "
      "High Quality.\n - Umožňuje odeslat SMS o délce až 780 znaků najednou.\n - Dlouhá SMS se "
      "nerozděluje, ale přijde příjemci jako celek.\n - SMS je odeslána z anonymního čísla.\n - "
      "Musíte mít vytvořen a nastaven účet v menu Nastavení - SMSmanager účet...\n - Po "
      "bezplatném vytvoření účtu získáte zdarma kredit na vyzkoušení brány.\n\n - Cena SMS je "
      "0,25 Kč bez DPH.",
  };
  // Gateway indexes 0 to 6 in the combo box map one to one onto the texts; index 0 is the case
  // with no gateway chosen.
  for (int brana = 0; brana <= 6; ++brana) {
    SCOPED_TRACE(brana);
    Child<QComboBox>("combo0Brana")->setCurrentIndex(brana);
    TNMessageBox::ClearHistory();
    Click(Child<QPushButton>("btn0AboutGate"));
    const auto shown = TNMessageBox::History();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Informace o SMS bráně");
    EXPECT_EQ(shown[0].text, texts[brana]);
  }
  // Indexes outside 0 to 6, such as 7 or -1, fall back to the "no gateway" text.
  EXPECT_EQ(TfrmMain::TextInfaOBrane(7, maker), texts[0]);
  EXPECT_EQ(TfrmMain::TextInfaOBrane(-1, maker), texts[0]);
}

TEST_F(StatusTest, AdvertisementsRotateLightUpAndOpenTheShownRowsLink) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
  QWidget* strip = Child<QWidget>("pTextAd");
  QLabel* title = Child<QLabel>("labelTextAdTitle");
  QLabel* text = Child<QLabel>("labelTextAdText");
  QTimer* timer = Child<QTimer>("timerReklama");
  // The strip opens to 30 px once the advertisements have loaded and stays at 0 until then.
  ASSERT_TRUE(WaitFor([&] { return strip->height() == 30; }));
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 7000);
  // The first shown after loading is the third row, then the first, second, third.
  const QString third = QStringLiteral("Adresář v telefonu");
  EXPECT_EQ(title->text(), third);
  EXPECT_EQ(title->toolTip(), third);
  EXPECT_EQ(text->text(), QStringLiteral("Přeneste si kontakty z telefonu jedním kliknutím."));
  EXPECT_EQ(text->toolTip(), text->text());
  // The click opens the link of the row being shown, here the third row's "adver/3".
  Click(text);
  EXPECT_EQ(links, std::vector<std::string>{Web() + "adver/3"});
  std::vector<QString> seen;
  // Qt runs slots in the order they were connected. The window's own rotation therefore runs
  // first, and each recorded title is the row shown after that tick.
  QObject::connect(timer, &QTimer::timeout, w.get(), [&] { seen.push_back(title->text()); });
  timer->start(20);
  ASSERT_TRUE(WaitFor([&] { return seen.size() >= 3; }));
  timer->stop();
  EXPECT_EQ(seen[0], QStringLiteral("Kurýrek Plus"));
  EXPECT_EQ(seen[1], QStringLiteral("Kredit výhodněji"));
  EXPECT_EQ(seen[2], third);
  timer->start(7000);

  // Under the mouse the rotation stops and the strip lights up; leaving restores both.
  Hover(title, true);
  // Hovering stops the timer, so the row under the mouse cannot change before it is clicked.
  EXPECT_FALSE(timer->isActive());
  EXPECT_EQ(TextColour(title), QColor(255, 0, 0));
  EXPECT_EQ(TextColour(text), QColor(0, 0, 255));
  EXPECT_TRUE(title->font().underline());
  EXPECT_TRUE(text->font().underline());
  EXPECT_EQ(strip->palette().color(QPalette::Window), QColor(255, 255, 255));
  Hover(title, false);
  // Leaving restarts the rotation and puts back the grey text and the near-white background.
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(TextColour(title), QColor(93, 93, 93));
  EXPECT_EQ(TextColour(text), QColor(93, 93, 93));
  EXPECT_FALSE(text->font().underline());
  EXPECT_EQ(strip->palette().color(QPalette::Window), QColor(251, 251, 251));
  // "REKLAMA" keeps 4 px from the strip's right edge.
  w->resize(w->width() + 60, w->height());
  QApplication::processEvents();
  QLabel* reklama = Child<QLabel>("labelTextAdClose");
  EXPECT_EQ(reklama->text(), QStringLiteral("REKLAMA"));
  EXPECT_EQ(strip->width() - (reklama->x() + reklama->width()), 4);

  // The three switches: setting, check mark and strip height.
  Menu("mnuZavritReklamniPruh")->trigger();
  EXPECT_TRUE(kontext->setup->GetBool("ZavritHorniReklamniPruh"));
  EXPECT_TRUE(Menu("mnuZavritReklamniPruh")->isChecked());
  // Closing the strip sets its height to 0 right away, and reopening it brings back 30 px.
  EXPECT_EQ(strip->height(), 0);
  Menu("mnuZavritReklamniPruh")->trigger();
  EXPECT_FALSE(Menu("mnuZavritReklamniPruh")->isChecked());
  EXPECT_EQ(strip->height(), 30);
  const bool dialog = kontext->setup->GetBool("ZakazatDialogovouReklamu");
  Menu("mnuZakazatDialogReklamu")->trigger();
  EXPECT_EQ(kontext->setup->GetBool("ZakazatDialogovouReklamu"), !dialog);
  EXPECT_EQ(Menu("mnuZakazatDialogReklamu")->isChecked(), !dialog);
  const bool info = kontext->setup->GetBool("ShowInfoPanelAds");
  Menu("mnuZakazatInfoReklamu")->trigger();
  EXPECT_EQ(kontext->setup->GetBool("ShowInfoPanelAds"), !info);
  // The check mark shows the old value of ShowInfoPanelAds, so a checked item means the setting is
  // now false.
  EXPECT_EQ(Menu("mnuZakazatInfoReklamu")->isChecked(), info);
  // The two dialog and information switches leave the top strip's height as it was.
  EXPECT_EQ(strip->height(), 30);
}

// The first login is refused. The panel turns red and the single-shot retry timer is armed for 15
// s; a forced tick must then log in on the worker and turn the panel green.
TEST_F(StatusTest, ServerStatusFollowsTheLoginAndItsRetry) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  // Before the first login the panel is grey; the first login is refused.
  Value("home.login.fail", "1");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
  QTimer* login = Child<QTimer>("timerLogin");
  ASSERT_TRUE(WaitFor([&] { return login->isActive(); }));
  TNStatusBar* server = Panel(TNView::Server);
  EXPECT_EQ(ServerHint(), QStringLiteral("Aplikace není připojena k žádnému serveru"));
  EXPECT_EQ(server->Gradient()->StartColour(), QColor(255, 0, 0));
  EXPECT_EQ(server->Gradient()->EndColour(), QColor(128, 0, 0));
  EXPECT_EQ(login->interval(), 15000);
  EXPECT_TRUE(login->isSingleShot());
  // The timer's tick logs in again, on the worker; the window stays free meanwhile.
  login->start(10);
  ASSERT_TRUE(WaitFor([&] { return ServerHint().startsWith(QStringLiteral("Aplikace je")); }));
  EXPECT_EQ(ServerHint(), QStringLiteral("Aplikace je připojena k primárnímu serveru"));
  EXPECT_EQ(server->Gradient()->StartColour(), QColor(0, 255, 0));
  EXPECT_EQ(server->Gradient()->EndColour(), QColor(0, 128, 0));
  // A successful retry leaves the single-shot timer stopped; nothing is armed until another
  // failure.
  EXPECT_FALSE(login->isActive());
  ASSERT_TRUE(WaitFor([&] { return ActivityText().isEmpty(); }));
  EXPECT_FALSE(Panel(TNView::Activity)->IconVisible());
  // Two login requests in all: the refused first one and the retry.
  EXPECT_EQ(Standin().RequestsFor("/products/sms-pigeon/app01/login.php").size(), 2u);
}

TEST_F(StatusTest, AServerThatCannotBeReachedTurnsThePanelRed) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  // A 500 reply with no body counts as an unreachable server: red panel, retry timer armed.
  Standin().Reply("/products/sms-pigeon/app01/login.php", 500, "");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
  EXPECT_EQ(ServerHint(), QStringLiteral("Aplikace není připojena k žádnému serveru"));
  EXPECT_EQ(Panel(TNView::Server)->Gradient()->StartColour(), QColor(255, 0, 0));
  EXPECT_TRUE(WaitFor([&] { return Child<QTimer>("timerLogin")->isActive(); }));
  // No advertisement came: the strip stays closed.
  EXPECT_EQ(Child<QWidget>("pTextAd")->height(), 0);
}

// The credit command opens the shop link at once and asks for the credit on the worker. The reply
// is held back 600 ms, so the test can watch the window while the request is still running.
TEST_F(StatusTest, CreditCommandOpensTheShopAndAsksOnTheWorker) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
  kontext->setup->SetText("SmsUcet_Username", W("novak"), kSetupText8);
  kontext->setup->SetInt("SmsUcet_ID", 5, kSetupInt32);
  kurk3standin::ScriptedReply slow;
  slow.path = "/products/sms-pigeon/app01/get-user-account-info.php";
  // UserID 5 matches the SmsUcet_ID set above, and Credit 4250 is expected as "42,50 Kč".
  slow.body = "[UserID:5:][Credit:4250:]";
  slow.delayMs = 600;
  Standin().Script(slow);
  Menu("mnuKredit")->trigger();
  EXPECT_TRUE(pages.empty());
  EXPECT_EQ(links, std::vector<std::string>{Web() + "shop/?code=qncredit"});
  // The request runs on the worker: the window shows it and keeps serving events.
  ASSERT_TRUE(WaitFor([&] {
    return ActivityText() == QStringLiteral("Zjišťuji kredit...") &&
           QApplication::overrideCursor() != nullptr;
  }));
  bool ran = false;
  // A zero-delay timer that fires within 300 ms, while the reply is still delayed, proves the
  // window's event loop keeps running during the request.
  QTimer::singleShot(0, w.get(), [&] { ran = true; });
  ASSERT_TRUE(WaitFor([&] { return ran; }, 300));
  ASSERT_TRUE(WaitFor([&] { return Panel(TNView::Credit)->Label()->text() == "42,50 Kč"; }));
  // The busy cursor is removed and the activity label cleared once the credit has been shown.
  ASSERT_TRUE(WaitFor([&] { return QApplication::overrideCursor() == nullptr; }));
  EXPECT_TRUE(ActivityText().isEmpty());
  // Without an account the account page comes first.
  links.clear();
  // "ab" counts as no account, so the account page comes first, and the shop link is still opened
  // once.
  kontext->setup->SetText("SmsUcet_Username", W("ab"), kSetupText8);
  Menu("mnuKredit")->trigger();
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages[0].page, "SmsUcet");
  EXPECT_EQ(links.size(), 1u);
}

TEST_F(StatusTest, TheVersionPanelShowsTheUpdatesProgress) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
  TNStatusBar* version = Panel(TNView::Version);
  // The panel shows the program's version as "3.15".
  EXPECT_EQ(version->Label()->text(), QStringLiteral("3.15"));
  w->SetVersionPanel(TNBarvaVerze::Stribrna, "Probíhá stahování");
  EXPECT_EQ(TextColour(version->Label()), QColor(192, 192, 192));
  EXPECT_EQ(version->ClickArea()->toolTip(), QStringLiteral("Probíhá stahování"));
  // An empty hint keeps the previous tooltip; only the colour changes.
  w->SetVersionPanel(TNBarvaVerze::Cerna, "");
  EXPECT_EQ(TextColour(version->Label()), QColor(0, 0, 0));
  EXPECT_EQ(version->ClickArea()->toolTip(), QStringLiteral("Probíhá stahování"));
  w->SetVersionPanel(TNBarvaVerze::Modra, "Připraveno");
  // The hover lights the panel; leaving it brings back the colour of the state.
  Hover(version->ClickArea(), true);
  // The hover colour comes from TNStatusBar::kHoverFont through TNGradient::FromBgr. Leaving the
  // panel restores the colour of the state set last, here blue.
  EXPECT_EQ(TextColour(version->Label()), TNGradient::FromBgr(TNStatusBar::kHoverFont));
  Hover(version->ClickArea(), false);
  EXPECT_EQ(TextColour(version->Label()), QColor(0, 0, 255));
  // The notice of a newer version: one entry however often it comes.
  w->NewVersionNotice();
  w->NewVersionNotice();
  ASSERT_EQ(w->Fronta().Pocet(), 1);
  EXPECT_EQ(w->Fronta()[0].typ, 0);
  EXPECT_EQ(w->Fronta()[0].text,
            "Na internetu je pro Vás zdarma k dispozici aktualizace aplikace. Stahujte ZDE.");
  EXPECT_EQ(w->Fronta()[0].hint, "Kliknutím otevřete domovskou www stránku programu");
}

TEST_F(StatusTest, ADownloadedUpdateIsAnnouncedAndInstalledAtClose) {
  // KURK3_PROGRAM_DIR points the install at an empty temporary folder. It stays set until Stop has
  // run, because the close is what installs the update.
  const std::string program = kurk3test::MakeTempDir("program");
  ::setenv("KURK3_PROGRAM_DIR", program.c_str(), 1);
  // The server offers version 316, newer than the program's 3.15, with automatic update allowed.
  // The update consists of one file named in the ";"-separated list, together with its content.
  Value("home.version", "316");
  Value("home.canautoupdate", "1");
  Value("update.version", "316");
  Value("update.files", "novy.txt;");
  Value("update.folders", "?;");
  Value("update.file.novy.txt", "obsah nove verze");
  ASSERT_NO_FATAL_FAILURE(
      Prepare([](TNSetup& s) { s.SetBool("PovolitAutomatickouAktualizaci", true); }));
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
  // The download runs in the background; when it ends it queues one type-6 entry. Up to 20 s are
  // allowed for it.
  ASSERT_TRUE(WaitFor([&] { return w->Fronta().Pocet() == 1; }, 20000));
  EXPECT_EQ(w->Fronta()[0].typ, 6);
  EXPECT_EQ(w->Fronta()[0].text,
            "Byla stažena data pro aktualizaci aplikace. Při ukončení bude program aktualizován.");
  TNStatusBar* version = Panel(TNView::Version);
  // A blue version panel, with its tooltip, marks the update as ready to install.
  ASSERT_TRUE(WaitFor([&] { return TextColour(version->Label()) == QColor(0, 0, 255); }));
  EXPECT_EQ(version->ClickArea()->toolTip(),
            QStringLiteral("Aktualizace je připravena k instalaci.\nInstalaci aktualizace zahájíte "
                           "ukončením SMS Kurýrku."));
  const std::string state = kontext->dirs->ToUpdateFolder() + "update.dat";
  // A non-empty "update.dat" is the saved state that the close acts on.
  EXPECT_FALSE(kurk3test::ReadFileBytes(state).empty());
  Stop();
  ::unsetenv("KURK3_PROGRAM_DIR");
  // After the close the new file is in the program folder and "update.dat" is empty.
  EXPECT_EQ(kurk3test::ReadFileBytes(program + "novy.txt"), "obsah nove verze");
  EXPECT_TRUE(kurk3test::ReadFileBytes(state).empty());
}

// An update downloaded without the window's thread (an earlier run, kurk3-cli) waits in
// "update.dat": the close installs it when it is newer than the program, and removes it.
TEST_F(StatusTest, AWaitingUpdateIsInstalledAtCloseOnlyWhenNewer) {
  struct Case {
    const char* version;
    bool installed;
  } cases[] = {{"316", true}, {"315", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::string program = kurk3test::MakeTempDir("program");
    ::setenv("KURK3_PROGRAM_DIR", program.c_str(), 1);
    Value("update.version", c.version);
    Value("update.files", "cekajici.txt;");
    Value("update.folders", "?;");
    Value("update.file.cekajici.txt", "stazeno drive");
    ASSERT_NO_FATAL_FAILURE(Prepare());
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
    // The window's own thread holds no update, so anything installed at close can only come from
    // "update.dat".
    EXPECT_EQ(kontext->global->Domov().Update(), nullptr);
    {
      TNUpdate earlier(TNUpdateOkoli::ZKontextu(*kontext));
      if (c.installed) {
        // For version 316 the update is searched for and downloaded through the ordinary path,
        // outside the window.
        ASSERT_TRUE(TAktualizace::HledejAktualizaci(earlier));
      } else {
        // No version that is not newer is downloaded any more: the state of an older program's
        // download is written as it left it.
        earlier.NovaVerze = 315;
        // The state is marked as started and finished, its lists are set and its one file is
        // marked downloaded, before being saved. The file's content is then written where the
        // state expects to find it.
        earlier.Zahajeno = earlier.Dokonceno = true;
        earlier.SeznamSouboru = "cekajici.txt;";
        earlier.SeznamSlozek = "?;";
        ASSERT_TRUE(earlier.PripravSoubory());
        earlier.Soubory[0].Stazen = true;
        ASSERT_TRUE(earlier.Uloz());
        ASSERT_TRUE(TNFileSystem::MakeFolders(earlier.SlozkaVerze()));
        ASSERT_TRUE(kurk3test::WriteFileBytes(earlier.CestaSouboru(0), "stazeno drive"));
      }
      // Both states count as ready, so only the version comparison at close decides whether the
      // files are installed.
      ASSERT_TRUE(earlier.Pripraveno());
    }
    const std::string state = kontext->dirs->ToUpdateFolder() + "update.dat";
    ASSERT_FALSE(kurk3test::ReadFileBytes(state).empty());
    Stop();
    ::unsetenv("KURK3_PROGRAM_DIR");
    // 316 is installed and 315 is not, since it is not newer than 3.15. In both cases the close
    // empties "update.dat".
    EXPECT_EQ(kurk3test::ReadFileBytes(program + "cekajici.txt"),
              c.installed ? "stazeno drive" : "");
    EXPECT_TRUE(kurk3test::ReadFileBytes(state).empty());
  }
}

TEST_F(StatusTest, AnUnfinishedUpdateStateIsRemovedAtClose) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
  // A state that was started but not finished is saved with version 316.
  TNUpdate u(TNUpdateOkoli::ZKontextu(*kontext));
  u.NovaVerze = 316;
  u.Zahajeno = true;
  ASSERT_TRUE(u.Uloz());
  const std::string state = kontext->dirs->ToUpdateFolder() + "update.dat";
  ASSERT_FALSE(kurk3test::ReadFileBytes(state).empty());
  Stop();
  // The close removes the unfinished state without installing it and without showing any box.
  EXPECT_TRUE(kurk3test::ReadFileBytes(state).empty());
  EXPECT_TRUE(TNMessageBox::History().empty());
}

}  // namespace
}  // namespace kurk3uitest
