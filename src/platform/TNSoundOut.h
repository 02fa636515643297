// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays a WAV file held in memory on the default audio device and returns at once; a new
// sound replaces one still playing. No audio device (or no SDL2 in the build) means silence.
#include <mutex>
#include <string>

class TNSoundOut {
 public:
  static TNSoundOut& Instance();
  // False when nothing could be played (no device, bytes not a WAV); never an error otherwise.
  bool PlayWav(const std::string& wavBytes);
  void Close();
  ~TNSoundOut();

 private:
  TNSoundOut() = default;
  std::mutex lock_;
  bool triedInit_ = false;
  bool available_ = false;
  unsigned device_ = 0;
  int freq_ = 0, channels_ = 0;
  unsigned format_ = 0;
};
