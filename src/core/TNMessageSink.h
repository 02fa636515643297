// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the core's modal messages go. The window shows a message box; the command line
// prints; tests record and answer. Texts are UTF-8 here (the window's edge converts).
#include <string>

enum class TNMsgIcon { None, Info, Warning, Error, Question };
enum class TNMsgButtons { Ok, YesNo, OkCancel, YesNoCancel };
enum class TNMsgResult { Ok, Yes, No, Cancel };

class TNMessageSink {
 public:
  virtual ~TNMessageSink() = default;
  virtual TNMsgResult Show(const std::string& text, const std::string& caption, TNMsgIcon icon,
                           TNMsgButtons buttons) = 0;
};

// Process-wide sink; a sink that only logs to stderr is installed until the program sets one.
TNMessageSink& MessageSink();
void SetMessageSink(TNMessageSink* sink);  // nullptr restores the default

// Shows each damaged data file reported since the last call (see platform/TNDataFile.h) as a
// warning naming the file, and once that stored passwords cannot be read without their key.
void ShowDataFileNotices();
std::string MissingKeyMessage();
// Why the last save of this thread failed, as a sentence of a message box: "Disk je plný." and
// the folder that cannot be written are told apart; without a known cause it names both.
std::string WriteFailureSentence();
