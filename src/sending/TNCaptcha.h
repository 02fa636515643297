// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture-code hand-off between a gateway flow on the worker and the person at the main
// thread. The worker saves the picture as "captcha.bmp" in the private temporary folder, raises the
// tag and waits; the main thread shows the picture through a TNOpisovac and hands back the typed
// code or the give-up. The worker's wait never blocks the main thread, and it ends at once when
// the send is cancelled or the program stops.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// Whoever shows the picture and takes the code: the window's "Captcha" page, a terminal, a test.
class TNOpisovac {
 public:
  virtual ~TNOpisovac() = default;
  // Main thread. Shows the picture of `cestaObrazku` and returns once the person has answered:
  // true with the code typed, false when they gave up (closed the page).
  virtual bool OpisKod(const std::string& cestaObrazku, std::string& kod) = 0;
};

class TNCaptcha {
 public:
  // States of the tag of timerCaptcha.
  static constexpr int32_t kHotovo = 0;
  static constexpr int32_t kCeka = 1;
  static constexpr int32_t kZruseno = -1;

  // `naHlavnim` runs a call on the main thread later, without waiting for it (the controller's
  // TNHlavniVlakno::Posli). A null `opisovac` gives up at once. The calls posted keep it alive, so
  // a wait that ends while the picture is still shown leaves nothing dangling.
  TNCaptcha(std::shared_ptr<TNOpisovac> opisovac,
            std::function<void(std::function<void()>)> naHlavnim);
  ~TNCaptcha();
  TNCaptcha(const TNCaptcha&) = delete;
  TNCaptcha& operator=(const TNCaptcha&) = delete;

  // "captcha.bmp" in the program's private temporary folder (TNUserFolders::PrivateTemp);
  // empty when there is none.
  static std::string CestaObrazku();

  // Worker. Saves `bitmapa` (the bytes of a BMP file) as "captcha.bmp", or, when it is empty,
  // takes the file already in place; then waits for the code. True with the code; false when
  // the person gave up, `zrusit` became true, Preruseni was called, or the picture could not
  // be saved.
  bool CekejNaKod(const std::string& bitmapa, const std::function<bool()>& zrusit,
                  std::string& kod);
  // Raised for the time a code is awaited from the person (the watchdog does not count it).
  void NastavPriznakCekani(std::atomic<bool>* priznak) { cekani_ = priznak; }
  // Any thread: the running wait ends at once as a give-up.
  void Preruseni();
  // The tag as the other thread sees it (kCeka while a picture waits for its code).
  int32_t Tag() const;

 private:
  struct Stav {
    std::mutex lock;
    std::condition_variable zmena;
    int32_t tag = kHotovo;
    uint64_t kolo = 0;  // one per hand-off: a late answer never lands in a newer one
    std::string opsanyKod;
    bool preruseno = false;
  };
  // timerCaptchaTimer: on the main thread, shows the picture and records the answer.
  static void Zobraz(const std::shared_ptr<Stav>& stav, const std::shared_ptr<TNOpisovac>& opisovac,
                     uint64_t kolo);

  std::shared_ptr<TNOpisovac> opisovac_;
  std::function<void(std::function<void()>)> naHlavnim_;
  std::shared_ptr<Stav> stav_;
  std::atomic<bool>* cekani_ = nullptr;
};
