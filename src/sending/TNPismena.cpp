// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/TNPismena.h"

#include "platform/TNFileSystem.h"
#include "platform/TNUserFolders.h"

namespace {

// Reads little-endian values and stops at the end of the bytes instead of past it.
class Ctenar {
 public:
  explicit Ctenar(const std::string& d) : d_(d) {}
  bool Cislo(size_t bajtu, uint32_t& out) {
    // pos_ never passes the end, so the subtraction cannot wrap around, and a short read leaves
    // pos_ where it was.
    if (d_.size() - pos_ < bajtu) return false;
    out = 0;
    for (size_t i = 0; i < bajtu; ++i)
      out |= static_cast<uint32_t>(static_cast<uint8_t>(d_[pos_ + i])) << (8 * i);
    pos_ += bajtu;
    return true;
  }
  bool Bajty(size_t n, std::string& out) {
    if (d_.size() - pos_ < n) return false;
    out.assign(d_, pos_, n);
    pos_ += n;
    return true;
  }
  size_t Zbyva() const { return d_.size() - pos_; }

 private:
  // Only a reference is held, so the data string must outlive the reader.
  const std::string& d_;
  size_t pos_ = 0;
};

std::string ProgramovaSlozka(const char* jmeno) {
  std::string folder = TNUserFolders::ProgramFolder();
  // An empty folder leaves just the file name.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + jmeno;
}

}  // namespace

void TNPismena::Vymaz() {
  pismena_.clear();
  Aktualni = -1;
}

bool TNPismena::NactiZBajtu(const std::string& data) {
  Vymaz();
  Ctenar in(data);
  uint32_t pocet = 0;
  if (!in.Cislo(4, pocet)) return false;
  // Every record takes at least 7 bytes: a count beyond that is a damaged file.
  if (pocet > in.Zbyva() / 7) return false;
  std::vector<TNPismeno> nova(pocet);
  for (TNPismeno& p : nova) {
    uint32_t w = 0, h = 0, kod = 0, delka = 0;
    std::string popis;
    if (!in.Cislo(1, w) || !in.Cislo(1, h) || !in.Cislo(4, kod) || !in.Cislo(1, delka) ||
        !in.Bajty(delka, popis))
      return false;
    // Each description byte is stored bit-inverted and is flipped back here.
    for (char& c : popis) c = static_cast<char>(~static_cast<uint8_t>(c));
    p.sirka = static_cast<int32_t>(w);
    p.vyska = static_cast<int32_t>(h);
    p.kod = kod;
    p.popis.AssignBytes(popis.data(), static_cast<int32_t>(popis.size()));
    std::string bunky;
    if (!in.Bajty(static_cast<size_t>(w) * h, bunky)) return false;
    p.bunky.assign(h, std::vector<int32_t>(w));
    for (uint32_t r = 0; r < h; ++r)
      for (uint32_t c = 0; c < w; ++c)
        p.bunky[r][c] = static_cast<uint8_t>(bunky[static_cast<size_t>(r) * w + c]);
  }
  // The table is replaced only after every record parsed; any failure above returns with it still
  // empty from Vymaz.
  pismena_ = std::move(nova);
  Aktualni = pismena_.empty() ? -1 : 0;
  return true;
}

bool TNPismena::Nacti(const std::string& cesta) {
  Vymaz();
  std::string data;
  if (!TNFileSystem::ReadAll(cesta, data)) return false;
  return NactiZBajtu(data);
}

bool TNCryptograms::NactiZBajtu(const std::string& data) {
  zaznamy_.clear();
  Ctenar in(data);
  uint32_t pocet = 0;
  if (!in.Cislo(4, pocet)) return false;
  // Here the smallest record is four 2-byte numbers with both texts empty, so 8 bytes.
  if (pocet > in.Zbyva() / 8) return false;
  std::vector<TNCryptogram> nove(pocet);
  for (TNCryptogram& z : nove) {
    uint32_t d1 = 0, c1 = 0, c2 = 0, d2 = 0;
    std::string t1, t2;
    if (!in.Cislo(2, d1) || !in.Bajty(d1, t1) || !in.Cislo(2, c1) || !in.Cislo(2, c2) ||
        !in.Cislo(2, d2) || !in.Bajty(d2, t2))
      return false;
    z.text1.AssignBytes(t1.data(), static_cast<int32_t>(t1.size()));
    z.cislo1 = static_cast<uint16_t>(c1);
    z.cislo2 = static_cast<uint16_t>(c2);
    z.text2.AssignBytes(t2.data(), static_cast<int32_t>(t2.size()));
  }
  zaznamy_ = std::move(nove);
  return true;
}

bool TNCryptograms::Nacti(const std::string& cesta) {
  zaznamy_.clear();
  std::string data;
  if (!TNFileSystem::ReadAll(cesta, data)) return false;
  return NactiZBajtu(data);
}

TNPismena& GlobalniPismena() {
  static TNPismena t;
  return t;
}

TNCryptograms& GlobalniKryptogramy() {
  static TNCryptograms t;
  return t;
}

// Both tables are read from the program folder, not the user's data folder.
bool NactiPismena() {
  return GlobalniPismena().Nacti(ProgramovaSlozka("vodafone.crp"));
}

bool NactiKryptogramy() {
  return GlobalniKryptogramy().Nacti(ProgramovaSlozka("o2.crp"));
}
