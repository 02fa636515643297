// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the three free-portal flows share: reading a value between two markers of a page, the
// progress lines of a cancel and of a lost connection, the picture-code hand-off and the pause
// that a cancel ends at once.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/TNString.h"
#include "sending/TNBrana.h"

class TNOdesilanaZprava;
class TNDownload;

namespace TNPortal {

// The text between the first `start` at or after `od` and the next `end` after it. `konec`
// receives the position just past `end`. Letter case is folded for A-Z only when asked.
bool Mezi(std::string_view text, std::string_view start, std::string_view end, bool bezVelikosti,
          std::string& out, size_t od = 0, size_t* konec = nullptr);
size_t Najdi(std::string_view text, std::string_view co, bool bezVelikosti, size_t od = 0);
// The query encoding of every form field and query value.
std::string Enc(std::string_view bytes);
// The base address without its trailing slashes.
std::string Zaklad(const std::string& adresa);
std::string Text(const TNString& s);

// The message's parts without diacritics (the message itself keeps what was typed).
void CastiBezDiakritiky(const TNOdesilanaZprava& z, TNString (&casti)[5]);
// Index of the first part not yet delivered, or -1.
int32_t PrvniNeodeslana(const TNOdesilanaZprava& z);
std::string RadekCasti(int32_t index, int32_t pocet);

// A progress line of a program text (UTF-8) followed by bytes as they are.
void Radek(TNOdesilanaZprava& z, const char* utf8, const std::string& bajty);

// The user or the program stopped the send.
bool Zruseno(const TNOdesilaciKontext& k);
// "Odesílání SMS bylo ukončeno uživatelem." and TNVysledek::kPreruseno.
int32_t ChybaU(TNOdesilanaZprava& z);
// A request that did not complete: the connection line, the cause the request gave (so a user can
// act on it) and 0, or the cancel when the request was ended by the user's cancel.
int32_t ChybaC(const TNOdesilaciKontext& k, const TNDownload& d);
// The cause of a failed request as a progress line "Příčina: ...", when it gave one.
void Pricina(TNOdesilanaZprava& z, const TNDownload& d);
// Session object of a flow: proxy settings of the context, ended at once by the user's cancel.
void Priprav(const TNOdesilaciKontext& k, TNDownload& d);

// Hands the picture (24-bit BMP bytes; empty: "captcha.bmp" is already in place) to the person
// and waits; deletes "captcha.bmp" afterwards. False when they gave up or the send was stopped.
bool Kod(const TNOdesilaciKontext& k, const std::string& bitmapa, std::string& kod);
// Waits `ms` milliseconds; false at once when the send is stopped meanwhile.
bool Pockej(const TNOdesilaciKontext& k, int ms);

}  // namespace TNPortal
