#include "platform/TNSoundOut.h"

#ifdef KURK3_HAVE_SDL2
#include <SDL2/SDL.h>
#endif

TNSoundOut& TNSoundOut::Instance() {
  static TNSoundOut out;
  return out;
}

TNSoundOut::~TNSoundOut() { Close(); }

bool TNSoundOut::PlayWav(const std::string& wavBytes) {
#ifdef KURK3_HAVE_SDL2
  std::lock_guard<std::mutex> g(lock_);
  if (wavBytes.empty()) return false;
  if (!triedInit_) {
    triedInit_ = true;
    available_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  if (!available_) return false;
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(wavBytes.data(), static_cast<int>(wavBytes.size()));
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return false;
  if (device_ == 0 || spec.freq != freq_ || spec.channels != channels_ || spec.format != format_) {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
    freq_ = spec.freq;
    channels_ = spec.channels;
    format_ = spec.format;
  }
  bool played = false;
  if (device_ != 0) {
    SDL_ClearQueuedAudio(device_);
    played = SDL_QueueAudio(device_, buffer, length) == 0;
    SDL_PauseAudioDevice(device_, 0);
  }
  SDL_FreeWAV(buffer);
  return played;
#else
  (void)wavBytes;
  return false;
#endif
}

void TNSoundOut::Close() {
#ifdef KURK3_HAVE_SDL2
  std::lock_guard<std::mutex> g(lock_);
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (available_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  available_ = false;
  triedInit_ = false;
#endif
}
