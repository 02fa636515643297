// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TNFontconfig.h"

#include <dlfcn.h>

#include <mutex>
#include <system_error>
#include <thread>

namespace {

std::mutex& Zamek() {
  static std::mutex zamek;
  return zamek;
}

std::thread& Vlakno() {
  static std::thread vlakno;
  return vlakno;
}

}  // namespace

void TNFontconfig::NactiPredem() {
  // Looked up in what is loaded (Qt's text drawing brings fontconfig): no link of our own.
  using FcInit = int (*)();
  const auto init = reinterpret_cast<FcInit>(::dlsym(RTLD_DEFAULT, "FcInit"));
  if (!init) return;
  std::lock_guard<std::mutex> g(Zamek());
  if (Vlakno().joinable()) return;
  try {
    Vlakno() = std::thread([init] { init(); });
  } catch (const std::system_error&) {
    // No thread to be had: Qt starts fontconfig itself, as it would anyway.
  }
}

void TNFontconfig::Pockej() {
  std::lock_guard<std::mutex> g(Zamek());
  if (Vlakno().joinable()) Vlakno().join();
}
