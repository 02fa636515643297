// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's list of tabs, each with a status text of its own (16 slots by tab index).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TNZalozka {
  int32_t cislo = 0;
  std::string popisek;  // caption
  std::string stranka;  // notebook page
  std::string ramec;    // frame
  bool aktivni = false;
};

class TNZalozky {
 public:
  // Called when a tab becomes active: its page name and its status text.
  std::function<void(const std::string& page)> onShowPage;
  std::function<void(const std::string& status)> onShowStatus;

  int Pridej(const std::string& caption, const std::string& page, const std::string& frame);
  void Aktivuj(int index);
  void NastavTextStavu(const std::string& text, int index);
  const std::string& TextStavu(int index) const { return stavy_[static_cast<size_t>(index)]; }
  int Aktivni() const { return aktivni_; }
  int Pocet() const { return static_cast<int>(zalozky_.size()); }
  const TNZalozka& operator[](int i) const { return zalozky_[static_cast<size_t>(i)]; }

 private:
  std::vector<TNZalozka> zalozky_;
  std::array<std::string, 16> stavy_;
  int32_t dalsiCislo_ = 0;
  int aktivni_ = -1;
};
