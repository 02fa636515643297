// SPDX-License-Identifier: GPL-3.0-or-later
// The archive page: the list newest first, the preview, reuse in the composer and the two
// deletions, each asked first and written at once.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include "DialogPageFixture.h"
#include "common/RecordBytes.h"
#include "core/TNText.h"
#include "platform/TNFileSystem.h"
#include "sending/TNComposer.h"
#include "stores/TNArchiv.h"

namespace kurk3uitest {
namespace {

// Turns a UTF-8 literal into the archive's text type, so the Czech names and texts below can be
// written exactly as they are shown.
TNString W(const std::string& utf8) {
  return TNText::FromUtf8(utf8);
}

// Tests call Prepare and Start before Fill or any use of kontext and w; the cases that loop over
// answers run Stop at the end of each pass so the next one starts from scratch.
class ArchivPageTest : public DialogPageTest {
 protected:
  // Three messages; newest first they are Druhá (T-Mobile), Jan Novák's (O2), Třetí (paid).
  void Fill() {
    TNArchiv& a = *kontext->archiv;
    a.Vymaz();  // what an earlier test left
    struct M {
      const char* name;
      const char* number;
      int gateway;
      const char* text;
      uint16_t day, month, hour, minute, second;
    } messages[] = {
        {"Jan Novák", "601234567", 2, "Ahoj\r\nJak se máš?", 10, 3, 9, 5, 7},
        {"", "777123456", 3, "Druhá", 11, 3, 14, 0, 0},
        {"", "720111222", 4, "Třetí", 1, 2, 8, 0, 0},
    };
    for (const M& m : messages) {
      // The returned index must be non-negative before it is used to reach the new message.
      const int32_t i = a.Pridej(0, W(m.number), false, W(m.text), W(m.name), m.gateway);
      ASSERT_GE(i, 0);
      // The send time is overwritten by hand so the order depends on these fixed dates and not on
      // when the test runs: 11.3 14:00:00, then 10.3 9:05:07, then 1.2 8:00:00.
      TNTime& t = a[i].odeslano;
      t.day = m.day;
      t.month = m.month;
      t.year = 2024;
      t.hour = m.hour;
      t.minute = m.minute;
      t.second = m.second;
    }
    // Raised after the dates were changed by hand; Uloz then writes the file that FileBytes and
    // Expected compare.
    a.nutnoRadit = true;
    ASSERT_TRUE(a.Uloz(*kontext->dirs));
  }
  std::string ArchivePath() { return kontext->dirs->ToMailFolder() + "sms-archive.dat"; }
  // Reads the whole archive file; a failed read adds a test failure and yields an empty string,
  // which no Expected result equals.
  std::string FileBytes() {
    std::string bytes;
    EXPECT_TRUE(TNFileSystem::ReadAll(ArchivePath(), bytes));
    return bytes;
  }
  // The archive file as its layout stores the messages of Fill, by their numbers in this order.
  static std::string Expected(const std::vector<int>& numbers) {
    // The header is followed by 0, the record count and 3; the 3 does not depend on the list, so
    // the file written after clearing the whole archive still carries it.
    kurk3test::RecordBytes b;
    b.Header("QuenlorSMSArchive", 1).I4(0).I4(static_cast<int64_t>(numbers.size())).I4(3);
    auto cp = [](const char* utf8) { return TNText::Utf8ToCp1250(utf8); };
    for (int n : numbers) {
      switch (n) {
        // Each record starts with the message's own number (0, 1, 2 in the order Fill adds them),
        // then its date, a zero, the phone number, the gateway, the name and the text; names and
        // texts go through CP1250, while digits need no conversion.
        case 0:
          b.I4(0).DateTime(10, 3, 2024, 9, 5, 7).I2(0).T8("601234567").I2(2);
          b.T8(cp("Jan Novák")).T16(cp("Ahoj\r\nJak se máš?"));
          break;
        case 1:
          b.I4(1).DateTime(11, 3, 2024, 14, 0, 0).I2(0).T8("777123456").I2(3);
          b.T8("").T16(cp("Druhá"));
          break;
        // Serves number 2, Třetí.
        default:
          b.I4(2).DateTime(1, 2, 2024, 8, 0, 0).I2(0).T8("720111222").I2(4);
          b.T8("").T16(cp("Třetí"));
      }
    }
    return b.Bytes();
  }
  // Clicks the centre of the row on the viewport, since a list takes its mouse events there; the
  // right button is used to open the pop-up menu.
  static void ClickRow(QListWidget* list, int row, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(list->viewport(), button, {}, list->visualItemRect(list->item(row)).center());
  }
  // A UTF-8 std::string lets EXPECT_EQ compare with the literals and print readable text on
  // failure.
  static std::string Str(const QString& s) { return s.toStdString(); }
  // The commands that follow the selection, all enabled or all disabled.
  static void ExpectCommands(TfrmUnidlg* d, bool enabled) {
    for (const char* name : {"btn12VymazatZpravuZArchivu", "btn12PouzitJakoNovouZpravu",
                             "check12PouzitCislo", "btnUlozit"})
      EXPECT_EQ(In<QWidget>(d, name)->isEnabled(), enabled) << name;
    for (const char* name : {"mnuPouzitJakoNovouZpravu", "mnuVymazatZpravuZArchivu",
                             "mnuPopupPouzitJakoNovouZpravu", "mnuPopupVymazatZpravu"})
      EXPECT_EQ(In<QAction>(d, name)->isEnabled(), enabled) << name;
    // The two clearing actions stay enabled either way, even with nothing chosen or an empty
    // archive.
    EXPECT_TRUE(In<QAction>(d, "mnuVymazatCelyArchiv")->isEnabled());
    EXPECT_TRUE(In<QAction>(d, "mnuPopupVymazatVsechnyZpravy")->isEnabled());
  }
};

TEST_F(ArchivPageTest, ListsNewestFirstAndPreviewsTheChosenMessage) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(Fill());
  bool checked = false;
  // The callback runs while the Archiv dialog is open; checked proves it ran before UniDialog
  // returned, so a dialog that never opened cannot pass silently.
  WhenDialog("Archiv", [&](TfrmUnidlg* d) {
    EXPECT_EQ(Str(d->windowTitle()), "Archív odeslaných SMS");
    EXPECT_EQ(Str(In<QPushButton>(d, "btnUlozit")->text()),
              "Použít vybranou SMS jako novou zprávu");
    auto* bar = In<QMenuBar>(d, "JvMainMenu1");
    QStringList menus;
    for (QAction* m : bar->actions()) menus << m->text();
    EXPECT_EQ(menus, QStringList({"Soubor", "Archív", "Nápověda"}));
    EXPECT_EQ(Str(In<QLabel>(d, "label12StatusText")->text()),
              "Počet odeslaných zpráv ve Vašem archívu: 3");
    auto* list = In<QListWidget>(d, "list12Archiv");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 49);
    // Each item as drawn: a number without a name bare, a contact's name with the number in
    // brackets, a text of two lines joined by one blank.
    EXPECT_EQ(Str(list->item(0)->data(Qt::AccessibleTextRole).toString()),
              "+420 777123456 (T-Mobile)\n11.3.2024 | 14:00:00   Druhá");
    EXPECT_EQ(Str(list->item(1)->data(Qt::AccessibleTextRole).toString()),
              "Jan Novák [+420 601234567] (O2)\n10.3.2024 | 9:05:07   Ahoj Jak se máš?");
    Snimek(d, "archive");
    // Opening selects the first message and shows it.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(list->hasFocus());
    auto* komu = In<QLineEdit>(d, "edit12NahledKomu");
    auto* nahled = In<QPlainTextEdit>(d, "memo12Nahled");
    // Row 0 is Druhá, the newest, sent to a number with no name, so the recipient line shows the
    // number alone.
    EXPECT_EQ(Str(komu->text()), "+420 777123456");
    EXPECT_EQ(Str(nahled->toPlainText()), "Druhá");
    EXPECT_EQ(nahled->font().family(), QStringLiteral("Courier New"));
    EXPECT_TRUE(komu->isReadOnly() && nahled->isReadOnly());
    ClickRow(list, 1);
    EXPECT_EQ(Str(komu->text()), "Jan Novák [+420 601234567]");
    // The CR LF stored in the archive reads back from the preview as a single line break.
    EXPECT_EQ(Str(nahled->toPlainText()), "Ahoj\nJak se máš?");
    ExpectCommands(d, true);
    // A key moves the selection and the preview follows.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Str(komu->text()), "+420 720111222");
    // The right button chooses the message under the pointer and opens the pop-up menu.
    ClickRow(list, 0, Qt::RightButton);
    // The right click moves the selection from row 2 back to row 0 before the menu appears.
    EXPECT_EQ(list->currentRow(), 0);
    auto* popup = In<QMenu>(d, "popupArchiv");
    // The menu is polled for up to 2000 ms rather than checked at once.
    EXPECT_TRUE(WaitFor([&] { return popup->isVisible(); }, 2000));
    popup->close();
    // Below the last item nothing is chosen.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(20, list->viewport()->height() - 3));
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_TRUE(komu->text().isEmpty() && nahled->toPlainText().isEmpty());
    ExpectCommands(d, false);
    // The preview's frame shows where the focus is.
    auto* frame = In<QWidget>(d, "p12Nahled1");
    nahled->setFocus();
    // The colour is compared only as text inside the frame's style sheet.
    EXPECT_TRUE(frame->styleSheet().contains(QStringLiteral("49,106,197")));
    list->setFocus();
    EXPECT_TRUE(frame->styleSheet().contains(QStringLiteral("black")));
    checked = true;
    d->close();
  });
  // 0 is the result once d->close() ends the dialog.
  EXPECT_EQ(w->UniDialog("Archiv"), 0);
  EXPECT_TRUE(checked);
}

// The page remembers its row only while it is open (a message box or a nested dialog leaves it
// where it was); opened again it starts at the newest message, whatever was chosen before.
TEST_F(ArchivPageTest, TheArchiveOpenedAgainStartsAtTheNewestMessage) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(Fill());
  // Row 2 and then row 1 are chosen, so the second opening follows a choice that is not the first
  // row.
  for (int clicked : {2, 1}) {
    SCOPED_TRACE(clicked);
    // -2 is never a row the list reports, so if the callback never ran these values make the
    // checks fail.
    int row = -2;
    std::string preview;
    int chosen = -2;
    WhenDialog("Archiv", [&](TfrmUnidlg* d) {
      auto* list = In<QListWidget>(d, "list12Archiv");
      row = list->currentRow();
      preview = Str(In<QPlainTextEdit>(d, "memo12Nahled")->toPlainText());
      ClickRow(list, clicked);
      // Read while the dialog is still open: the window's own record of the chosen row follows the
      // click.
      chosen = w->ArchiveSelection().row;
      d->close();
    });
    EXPECT_EQ(w->UniDialog("Archiv"), 0);
    // Each opening starts at row 0 and previews Druhá, whatever was chosen the time before.
    EXPECT_EQ(row, 0);
    EXPECT_EQ(preview, "Druhá");
    EXPECT_EQ(chosen, clicked);
  }
}

TEST_F(ArchivPageTest, EachItemNamesTheGatewayItWasSentThrough) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  TNArchiv& a = *kontext->archiv;
  a.Vymaz();
  const char* names[] = {"Operátor není nastaven",
                         "Vodafone",
                         "O2",
                         "T-Mobile",
                         "Placená SMS",
                         "SMSmanager [High Quality]",
                         "SMSmanager [Lowcost]"};
  // Gateway g is sent to 60100000g on day 10 - g of January, so newest first, row g holds gateway
  // g: row 0 is day 10 and row 6 is day 4.
  for (int gateway = 0; gateway < 7; ++gateway) {
    const int32_t i =
        a.Pridej(0, W("60100000" + std::to_string(gateway)), false, W("x"), W(""), gateway);
    ASSERT_GE(i, 0);
    a[i].odeslano.year = 2024;
    a[i].odeslano.month = 1;
    a[i].odeslano.day = static_cast<uint16_t>(10 - gateway);  // the oldest is the last gateway
  }
  a.nutnoRadit = true;
  // The archive is not saved here; the page is opened straight after the flag is raised.
  std::vector<std::string> shown;
  WhenDialog("Archiv", [&](TfrmUnidlg* d) {
    auto* list = In<QListWidget>(d, "list12Archiv");
    for (int row = 0; row < list->count(); ++row)
      shown.push_back(Str(list->item(row)->data(Qt::AccessibleTextRole).toString()));
    d->close();
  });
  EXPECT_EQ(w->UniDialog("Archiv"), 0);
  ASSERT_EQ(shown.size(), 7u);
  // Only the first drawn line is compared, up to its line break.
  for (size_t gateway = 0; gateway < 7; ++gateway)
    EXPECT_EQ(shown[gateway].substr(0, shown[gateway].find('\n')),
              "+420 60100000" + std::to_string(gateway) + " (" + names[gateway] + ")");
}

TEST_F(ArchivPageTest, TheChosenMessageBecomesTheNewOneWithOrWithoutItsNumber) {
  struct Case {
    bool number;
    bool doubleClick;
    int row;
    std::string recipient;
    int gateway;
    std::string text;
  } cases[] = {
      {true, false, 1, "601234567", 2, "Ahoj\r\nJak se máš?"},
      {false, true, 2, "", 0, "Třetí"},
  };
  // Case one keeps the number, takes row 1 (Jan Novák, gateway 2) and uses the button; case two
  // clears the check box, double-clicks row 2 (Třetí) and expects no recipient and gateway 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number ? "with the number" : "text only");
    // The setting is turned off so the composer's text can be compared with the archived text
    // unchanged.
    ASSERT_NO_FATAL_FAILURE(Prepare([](TNSetup& s) { s.SetBool("Podpis_Vkladat", false); }));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Fill());
    bool settingAtOnce = false;
    WhenDialog("Archiv", [&](TfrmUnidlg* d) {
      auto* check = In<QCheckBox>(d, "check12PouzitCislo");
      EXPECT_TRUE(check->isChecked());  // the default
      auto* list = In<QListWidget>(d, "list12Archiv");
      ClickRow(list, c.row);
      if (!c.number) {
        // Clicks near the left edge of the check box at half its height.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
        // Read inside the callback, while the dialog is still open, to show the setting is written
        // as soon as the box is cleared.
        settingAtOnce = !kontext->setup->GetBool("DoNoveZpravyPouzitCisloPrijemce");
      }
      if (c.doubleClick) {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           list->visualItemRect(list->item(c.row)).center());
      } else {
        QTest::mouseClick(In<QPushButton>(d, "btnUlozit"), Qt::LeftButton);
      }
    });
    EXPECT_EQ(w->UniDialog("Archiv"), 0);
    // Both the button and the double-click close the dialog, leaving no dialog open.
    EXPECT_EQ(w->DialogDepth(), 0);
    if (!c.number) {
      EXPECT_TRUE(settingAtOnce);
    }
    const TNComposerState& st = kontext->composer->Stav();
    EXPECT_EQ(st.prijemce, c.recipient);
    EXPECT_EQ(st.brana, c.gateway);
    // The composer keeps the archived CR LF as it was stored.
    EXPECT_EQ(st.text, c.text);
    // The main window's recipient box shows the same value, empty when the number was not taken.
    EXPECT_EQ(Str(Child<QComboBox>("combo0Prijemce")->currentText()), c.recipient);
    Stop();
  }
}

TEST_F(ArchivPageTest, DeletingOneMessageAsksFirstAndWritesTheArchiveAtOnce) {
  // No is tried first, then Yes, each on a freshly filled archive.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    ASSERT_NO_FATAL_FAILURE(Prepare());
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Fill());
    // The file as Fill wrote it, in the order the messages were added.
    const std::string before = FileBytes();
    EXPECT_EQ(before, Expected({0, 1, 2}));
    // Jan Novák's message is listed second; the rest stays newest first.
    const std::string after = Expected({1, 2});
    bool checked = false;
    WhenDialog("Archiv", [&](TfrmUnidlg* d) {
      auto* list = In<QListWidget>(d, "list12Archiv");
      ClickRow(list, 1);
      TNMessageBox::ClearHistory();
      // The queued answer goes to the one confirmation box, so no real box waits for a user.
      TNMessageBox::PushAnswer(yes ? TNMsgResult::Yes : TNMsgResult::No);
      QTest::mouseClick(In<QPushButton>(d, "btn12VymazatZpravuZArchivu"), Qt::LeftButton);
      const auto shown = TNMessageBox::History();
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].text, "Opravdu si přejete vymazat vybranou zprávu z archívu?");
      EXPECT_EQ(shown[0].caption, "Vymazání zprávy");
      EXPECT_EQ(shown[0].buttons, TNMsgButtons::YesNo);
      // The file is read inside the callback, before the dialog closes, so the deletion must
      // already be written when the button click returns.
      EXPECT_EQ(FileBytes(), yes ? after : before);
      EXPECT_EQ(list->count(), yes ? 2 : 3);
      EXPECT_EQ(Str(In<QLabel>(d, "label12StatusText")->text()),
                yes ? "Počet odeslaných zpráv ve Vašem archívu: 2"
                    : "Počet odeslaných zpráv ve Vašem archívu: 3");
      // The list is loaded anew: nothing chosen, nothing previewed.
      EXPECT_EQ(list->currentRow(), -1);
      EXPECT_TRUE(In<QLineEdit>(d, "edit12NahledKomu")->text().isEmpty());
      EXPECT_TRUE(In<QPlainTextEdit>(d, "memo12Nahled")->toPlainText().isEmpty());
      ExpectCommands(d, false);
      checked = true;
      d->close();
    });
    EXPECT_EQ(w->UniDialog("Archiv"), 0);
    EXPECT_TRUE(checked);
    // The in-memory archive agrees with the file.
    EXPECT_EQ(kontext->archiv->Pocet(), yes ? 2 : 3);
    Stop();
  }
}

TEST_F(ArchivPageTest, DeletingTheWholeArchiveAsksFirstAndKeepsTheNumbering) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    ASSERT_NO_FATAL_FAILURE(Prepare());
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Fill());
    const std::string before = FileBytes();
    EXPECT_EQ(before, Expected({0, 1, 2}));
    // An empty archive still writes the header with count 0 and the trailing 3.
    const std::string after = Expected({});
    // Taken before the clearing, to compare with the number read back from disk afterwards.
    const int32_t next = kontext->archiv->DalsiCislo();
    bool checked = false;
    WhenDialog("Archiv", [&](TfrmUnidlg* d) {
      TNMessageBox::ClearHistory();
      TNMessageBox::PushAnswer(yes ? TNMsgResult::Yes : TNMsgResult::No);
      // Triggered directly rather than by opening the menu bar.
      In<QAction>(d, "mnuVymazatCelyArchiv")->trigger();
      const auto shown = TNMessageBox::History();
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].text,
                "Opravdu si přejete vymazat všechny zprávy z archívu?\nPOZOR: Vymazané zprávy již "
                "nebude možné obnovit!");
      EXPECT_EQ(shown[0].caption, "Vymazání celého archívu");
      EXPECT_EQ(shown[0].buttons, TNMsgButtons::YesNo);
      EXPECT_EQ(FileBytes(), yes ? after : before);
      EXPECT_EQ(In<QListWidget>(d, "list12Archiv")->count(), yes ? 0 : 3);
      checked = true;
      d->close();
    });
    EXPECT_EQ(w->UniDialog("Archiv"), 0);
    EXPECT_TRUE(checked);
    if (yes) {
      // A message archived after the clearing takes the next number still.
      TNArchiv b;
      ASSERT_TRUE(b.NactiSoubor(ArchivePath()));
      EXPECT_EQ(b.Pocet(), 0);
      EXPECT_EQ(b.DalsiCislo(), next);
    }
    Stop();
  }
}

TEST_F(ArchivPageTest, AnEmptyArchiveOffersOnlyTheClearing) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  kontext->archiv->Vymaz();
  // Cleared and saved, so the page opens on an empty file.
  ASSERT_TRUE(kontext->archiv->Uloz(*kontext->dirs));
  bool checked = false;
  WhenDialog("Archiv", [&](TfrmUnidlg* d) {
    EXPECT_EQ(Str(In<QLabel>(d, "label12StatusText")->text()),
              "Počet odeslaných zpráv ve Vašem archívu: 0");
    EXPECT_TRUE(In<QLineEdit>(d, "edit12NahledKomu")->text().isEmpty());
    EXPECT_TRUE(In<QPlainTextEdit>(d, "memo12Nahled")->toPlainText().isEmpty());
    ExpectCommands(d, false);
    // Delete with nothing chosen says so; the clearing still asks.
    TNMessageBox::ClearHistory();
    // Answers are used in order: Ok for the notice from the Delete key, No for the clearing
    // question, so nothing is removed.
    TNMessageBox::PushAnswer(TNMsgResult::Ok);
    QTest::keyClick(In<QListWidget>(d, "list12Archiv"), Qt::Key_Delete);
    TNMessageBox::PushAnswer(TNMsgResult::No);
    // The pop-up's clearing action, triggered without the menu being shown.
    In<QAction>(d, "mnuPopupVymazatVsechnyZpravy")->trigger();
    const auto shown = TNMessageBox::History();
    // Exactly two boxes: Delete with nothing chosen gives only a notice and asks no confirmation.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text,
              "Není vybrána žádná SMS k vymazání!\nKliknutím vyberte SMS a akci opakujte.");
    EXPECT_EQ(shown[0].caption, "Vyberte SMS");
    EXPECT_EQ(shown[1].caption, "Vymazání celého archívu");
    checked = true;
    d->close();
  });
  EXPECT_EQ(w->UniDialog("Archiv"), 0);
  EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace kurk3uitest
