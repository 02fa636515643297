// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>

#include "MainWindowFixture.h"

namespace kurk3uitest {
namespace {

class PortableTest : public MainWindowTest {
 protected:
  // Runs the base TearDown first, then clears the two variables that every case sets, so no later
  // test in the process inherits this test's program and drive folders.
  void TearDown() override {
    MainWindowTest::TearDown();
    ::unsetenv("KURK3_PROGRAM_DIR");
    ::unsetenv("KURK3_DRIVE_ROOT");
  }
};

TEST_F(PortableTest, TheSwitchWritesTheModeAndSavesIntoItsFolders) {
  struct Case {
    const char* name;
    char startByte;  // portable.dat before the start; 0 = no file
    bool writable;   // the program folder takes the file
    TNMsgResult answer;
    bool portableAfter;
    const char* lastCaption;
  } cases[] = {
      {"on, confirmed", 0, true, TNMsgResult::Yes, true, "Hotovo"},
      {"on, declined", 0, true, TNMsgResult::No, false, "Podpora režimu Portable"},
      {"on, file cannot be written", 0, false, TNMsgResult::Yes, false, "Chyba"},
      {"off, confirmed", 1, true, TNMsgResult::Yes, false, "Hotovo"},
      {"byte 2 is normal mode", 2, true, TNMsgResult::No, false, "Podpora režimu Portable"},
  };
  // Each case makes fresh temporary folders, starts the window, triggers the menu once and ends
  // with Stop, so the next case's Prepare and Start begin with no window running.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string root = kurk3test::MakeTempDir("drive");
    std::string program = kurk3test::MakeTempDir("program");
    // A startByte of 0 writes no portable.dat at all, while 1 and 2 write a one-byte file. Only
    // byte 1 counts as portable at the start, so the "byte 2" case shows that any other byte reads
    // as normal mode.
    if (c.startByte) {
      ASSERT_TRUE(kurk3test::WriteFileBytes(program + "portable.dat", std::string(1, c.startByte)));
    }
    if (!c.writable) {
      // A program folder below a plain file can take no file at all.
      ASSERT_TRUE(kurk3test::WriteFileBytes(root + "plain", "x"));
      // startByte is 0 in this case, so nothing was written to the earlier program folder before
      // the path is replaced.
      program = root + "plain/program/";
    }
    ::setenv("KURK3_PROGRAM_DIR", program.c_str(), 1);
    ::setenv("KURK3_DRIVE_ROOT", root.c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(Prepare());
    ASSERT_NO_FATAL_FAILURE(Start());
    // For example, "off, confirmed" starts with byte 1, so portableBefore is true, while "byte 2
    // is normal mode" gives false.
    const bool portableBefore = c.startByte == 1;
    ASSERT_EQ(kontext->dirs->Portable, portableBefore);
    EXPECT_EQ(Menu("mnuPortable")->isChecked(), portableBefore);
    TNMessageBox::ClearHistory();
    TNMessageBox::ClearAnswers();
    // Two answers are queued: the first for the yes/no question, the Ok for the closing box. When
    // the question is declined, it is the last box shown, so lastCaption is the question's own
    // caption.
    TNMessageBox::PushAnswer(c.answer);
    TNMessageBox::PushAnswer(TNMsgResult::Ok);
    Menu("mnuPortable")->trigger();
    EXPECT_EQ(kontext->dirs->Portable, c.portableAfter);
    EXPECT_EQ(Menu("mnuPortable")->isChecked(), c.portableAfter);
    const auto shown = TNMessageBox::History();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().caption, c.lastCaption);
    // The question names the drive root only when switching on with a writable program folder; the
    // unwritable case is left unchecked here.
    if (!portableBefore && c.writable) {
      EXPECT_NE(shown.front().text.find(root), std::string::npos)
          << "the question names the drive root";
    }
    // Only a confirmed switch into a writable folder rewrites the file: byte 1 after switching on,
    // byte 0 after switching off.
    if (c.writable && c.answer == TNMsgResult::Yes) {
      EXPECT_EQ(kurk3test::ReadFileBytes(program + "portable.dat"),
                std::string(1, c.portableAfter ? 1 : 0));
    }
    // The settings went into the folders of the mode now in force.
    const std::string portableSetup = root + "Quenlor/Users/Admin/KURK3/setup.dat";
    // The portable setup.dat under the drive root holds data exactly when portable mode ended up
    // on. In "on, declined", for example, it must read empty.
    EXPECT_EQ(!kurk3test::ReadFileBytes(portableSetup).empty(), c.portableAfter);
    Stop();
  }
}

}  // namespace
}  // namespace kurk3uitest
