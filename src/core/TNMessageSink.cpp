// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TNMessageSink.h"

#include <atomic>
#include <cctype>
#include <cstdio>

#include "platform/TNDataFile.h"
#include "platform/TNFileSystem.h"
#include "platform/TNProtect.h"

namespace {

// Until a window or a terminal takes over, messages go to stderr; a question is answered No,
// the choice that changes nothing.
class TNStderrSink : public TNMessageSink {
 public:
  TNMsgResult Show(const std::string& text, const std::string& caption, TNMsgIcon /*icon*/,
                   TNMsgButtons buttons) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    // Only a yes/no question gets a non-Ok answer; OkCancel and YesNoCancel also get Ok.
    return buttons == TNMsgButtons::YesNo ? TNMsgResult::No : TNMsgResult::Ok;
  }
};

TNStderrSink g_default;
// The pointer is atomic, so any thread may read the sink while another sets it. Only the pointer
// is stored, so an installed sink must outlive every use of it.
std::atomic<TNMessageSink*> g_sink{&g_default};

}  // namespace

TNMessageSink& MessageSink() {
  return *g_sink.load();
}

void SetMessageSink(TNMessageSink* sink) {
  g_sink.store(sink ? sink : &g_default);
}

std::string MissingKeyMessage() {
  return "Soubor s klíčem k uloženým heslům (" + TNProtect::KeyPath() +
         ") chybí, uložená hesla služeb proto nelze přečíst.\nZadejte je prosím znovu.";
}

std::string WriteFailureSentence() {
  std::string cause = TNFileSystem::WriteErrorText(TNFileSystem::LastWriteFailure().error);
  // An empty text from WriteErrorText means the cause is unknown, so the sentence names both the
  // folder and a full disk.
  if (cause.empty()) return "Do složky nelze zapisovat nebo je disk plný.";
  // Only the first byte goes through toupper, cast to unsigned char as toupper requires; the cause
  // then gets its closing full stop.
  cause[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cause[0])));
  return cause + ".";
}

void ShowDataFileNotices() {
  for (const auto& report : TNDataFile::TakeNew())
    MessageSink().Show(TNDataFile::Message(report), "Poškozený soubor", TNMsgIcon::Warning,
                       TNMsgButtons::Ok);
  if (TNProtect::TakeMissingKeyNotice())
    MessageSink().Show(MissingKeyMessage(), "Uložená hesla", TNMsgIcon::Warning, TNMsgButtons::Ok);
}
