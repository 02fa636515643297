#include "core/TNMessageSink.h"

#include <atomic>
#include <cstdio>

namespace {

// Until a window or a terminal takes over, messages go to stderr; a question is answered No,
// the choice that changes nothing.
class TNStderrSink : public TNMessageSink {
 public:
  TNMsgResult Show(const std::string& text, const std::string& caption, TNMsgIcon /*icon*/,
                   TNMsgButtons buttons) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return buttons == TNMsgButtons::YesNo ? TNMsgResult::No : TNMsgResult::Ok;
  }
};

TNStderrSink g_default;
std::atomic<TNMessageSink*> g_sink{&g_default};

}  // namespace

TNMessageSink& MessageSink() {
  return *g_sink.load();
}

void SetMessageSink(TNMessageSink* sink) {
  g_sink.store(sink ? sink : &g_default);
}
