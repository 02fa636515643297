// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TNSoundOut.h"

#ifdef KURK3_HAVE_SDL2
#include <SDL2/SDL.h>

#include "platform/TNLibrary.h"
#endif

#ifdef KURK3_HAVE_SDL2
namespace {

// SDL2 and the fifty libraries it pulls in are loaded when the first sound plays, not at start:
// the window appears sooner, and a machine without SDL2 simply stays silent.
struct SdlApi {
  void* handle = nullptr;
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_RWFromConstMem) RWFromConstMem = nullptr;
  decltype(&SDL_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&SDL_FreeWAV) FreeWAV = nullptr;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
  decltype(&SDL_ClearQueuedAudio) ClearQueuedAudio = nullptr;
  decltype(&SDL_QueueAudio) QueueAudio = nullptr;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
  decltype(&SDL_SetHint) SetHint = nullptr;

  bool Load() {
    if (handle) return true;
    handle = TNLibrary::Open("libSDL2-2.0.so.0");
    if (!handle) return false;
    auto Get = [this](auto& f, const char* name) { return TNLibrary::Symbol(handle, f, name); };
    bool ok = Get(InitSubSystem, "SDL_InitSubSystem") && Get(QuitSubSystem, "SDL_QuitSubSystem") &&
              Get(RWFromConstMem, "SDL_RWFromConstMem") && Get(LoadWAV_RW, "SDL_LoadWAV_RW") &&
              Get(FreeWAV, "SDL_FreeWAV") && Get(OpenAudioDevice, "SDL_OpenAudioDevice") &&
              Get(CloseAudioDevice, "SDL_CloseAudioDevice") &&
              Get(ClearQueuedAudio, "SDL_ClearQueuedAudio") && Get(QueueAudio, "SDL_QueueAudio") &&
              Get(PauseAudioDevice, "SDL_PauseAudioDevice") && Get(SetHint, "SDL_SetHint");
    if (!ok) {
      dlclose(handle);
      handle = nullptr;
    }
    return ok;
  }
};

SdlApi& Sdl() {
  static SdlApi api;
  return api;
}

}  // namespace
#endif

TNSoundOut& TNSoundOut::Instance() {
  static TNSoundOut out;
  return out;
}

TNSoundOut::~TNSoundOut() {
  Close();
}

#ifdef KURK3_HAVE_SDL2
namespace {

// ALSA prints its own complaints to stderr ("ALSA lib ...", several per sound on a machine
// without a sound card); a missing device is silence for us, never a message.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
  void* alsa = TNLibrary::Open("libasound.so.2");  // the one SDL opens after us
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  int (*setHandler)(Handler) = nullptr;
  if (TNLibrary::Symbol(alsa, setHandler, "snd_lib_error_set_handler")) setHandler(&QuietAlsa);
}

}  // namespace
#endif

bool TNSoundOut::PlayWav(const std::string& wavBytes) {
#ifdef KURK3_HAVE_SDL2
  std::lock_guard<std::mutex> g(lock_);
  if (wavBytes.empty()) return false;
  SdlApi& sdl = Sdl();
  if (!triedInit_) {
    triedInit_ = true;
    SilenceAlsa();
    // SDL would take SIGTERM and SIGINT for its own quit event, which nobody reads here: the
    // program then ignored a logout's or shutdown's request to end.
    available_ = sdl.Load() && sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1") &&
                 sdl.InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  if (!available_) return false;
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  SDL_RWops* rw = sdl.RWFromConstMem(wavBytes.data(), static_cast<int>(wavBytes.size()));
  if (!rw || !sdl.LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return false;
  if (device_ == 0 || spec.freq != freq_ || spec.channels != channels_ || spec.format != format_) {
    if (device_ != 0) sdl.CloseAudioDevice(device_);
    device_ = sdl.OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
    freq_ = spec.freq;
    channels_ = spec.channels;
    format_ = spec.format;
  }
  bool played = false;
  if (device_ != 0) {
    sdl.ClearQueuedAudio(device_);
    played = sdl.QueueAudio(device_, buffer, length) == 0;
    sdl.PauseAudioDevice(device_, 0);
  }
  sdl.FreeWAV(buffer);
  return played;
#else
  (void)wavBytes;
  return false;
#endif
}

void TNSoundOut::Close() {
#ifdef KURK3_HAVE_SDL2
  std::lock_guard<std::mutex> g(lock_);
  SdlApi& sdl = Sdl();
  if (device_ != 0) sdl.CloseAudioDevice(device_);
  device_ = 0;
  if (available_) sdl.QuitSubSystem(SDL_INIT_AUDIO);
  available_ = false;
  triedInit_ = false;
#endif
}
