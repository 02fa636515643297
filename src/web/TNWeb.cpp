// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/TNWeb.h"

#include <mutex>
#include <new>

#include "core/TNDeployment.h"
#include "core/TNMessageSink.h"
#include "platform/TNHttpClient.h"

namespace {

std::mutex g_cursorLock;
std::function<void(bool)> g_cursor;

void Kurzor(bool busy) {
  std::function<void(bool)> fn;
  {
    std::lock_guard<std::mutex> lock(g_cursorLock);
    fn = g_cursor;
  }
  if (fn) fn(busy);
}

// Shows the busy cursor for as long as it lives.
struct BusyCursor {
  explicit BusyCursor(bool on) : on_(on) {
    if (on_) Kurzor(true);
  }
  ~BusyCursor() {
    if (on_) Kurzor(false);
  }
  bool on_;
};

void Tell(const char* text, const char* caption, TNMsgIcon icon) {
  MessageSink().Show(text, caption, icon, TNMsgButtons::Ok);
}

const char* const kSpojeniSelhalo =
    "Spojení se serverem se nepodařilo navázat.\nOvěřte, zda je počítač skutečně připojen k "
    "internetu, případně změňte nastavení proxy serveru.";

}  // namespace

TNWeb::TNWeb() = default;
TNWeb::~TNWeb() = default;

void TNWeb::NastavKlienta(TNHttpClient& client, const TNProxy& proxy) {
  client.ProxyHost.clear();
  client.ProxyPort.clear();
  client.ProxyUser.clear();
  client.ProxyPass.clear();
  if (proxy.use) {
    client.ProxyHost = proxy.host.Str();
    client.ProxyPort = proxy.port.Str();
    if (proxy.authenticate) {
      client.ProxyUser = proxy.user.Str();
      client.ProxyPass = proxy.password.Str();
    }
  }
  const std::string caFile = TNDeployment::Current().CaFile();
  if (!caFile.empty()) client.CaFile = caFile;
}

int32_t TNWeb::Posli(const TNString& url, const char* metoda, bool parsovat, bool ulozitCookies,
                     bool ulozitHlavicky, bool poslatHlavicky) {
  Pricina.clear();
  try {
    TNHttpClient client;
    client.Clear();
    client.UserAgent = kUserAgent;
    client.Cancel = Preruseni;
    client.MaxBody = NejvetsiOdpoved;
    client.Cookies = Cookies.Str();
    if (poslatHlavicky) client.Headers = Hlavicky.Str();
    NastavKlienta(client, Proxy);

    if (!client.HTTPMethod(metoda != nullptr ? metoda : "GET", url.Str())) {
      Vysledek.Clear();
      Pricina = client.Cause;
      return -1;
    }
    // An error page (or a redirect, which is not followed here) is no answer of the service.
    if (client.ResultCode < 200 || client.ResultCode > 299) {
      Vysledek.Clear();
      Pricina = TNHttpClient::StatusCause(client.ResultCode);
      return -1;
    }
    if (ulozitCookies) {
      Cookies.AssignBytes(client.Cookies.data(), static_cast<int32_t>(client.Cookies.size()));
    }
    if (ulozitHlavicky) {
      Hlavicky.AssignBytes(client.Headers.data(), static_cast<int32_t>(client.Headers.size()));
    }
    // Every byte of the body, NUL bytes included; the body stays in memory (no shared file).
    if (client.Document.empty()) {
      Vysledek = "OK";
    } else if (!Vysledek.AssignBytes(client.Document.data(),
                                     static_cast<int32_t>(client.Document.size()))) {
      throw std::bad_alloc();
    }
    if (parsovat) {
      Odpoved.reset();
      Odpoved = std::make_unique<TNWebData>();
      Odpoved->Parsuj(Vysledek, Preruseni);
    }
    return 1;
  } catch (...) {
    Vysledek = "Nastala vyjimka...";
    return -2;
  }
}

TNString TNWeb::HttpSend(const TNSetup& nastaveni, const TNString& url, bool kurzor,
                         TNWebData* data, bool parsovat, const std::atomic<bool>* preruseni) {
  TNWeb web;
  web.Preruseni = preruseni;
  web.Proxy = TNProxy::FromSettings(nastaveni);
  {
    BusyCursor busy(kurzor);
    web.Posli(url, "GET", parsovat, false, false, false);
  }
  if (parsovat && data != nullptr && web.Odpoved) data->Kopiruj(*web.Odpoved);
  return web.Vysledek;
}

void TNWeb::NastavKurzor(std::function<void(bool)> kurzor) {
  std::lock_guard<std::mutex> lock(g_cursorLock);
  g_cursor = std::move(kurzor);
}

TNString TNWeb::ZakodujUrl(const TNString& text) {
  static const char* hex = "0123456789ABCDEF";
  TNString out;
  for (int32_t i = 0; i < text.Length(); ++i) {
    const uint8_t c = text.At(i);
    if (c == ' ') {
      out.AppendChar('+');
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out.AppendChar(c);
    } else {
      out.AppendChar('%');
      out.AppendChar(static_cast<uint8_t>(hex[c >> 4]));
      out.AppendChar(static_cast<uint8_t>(hex[c & 15]));
    }
  }
  return out;
}

int32_t TNWeb::ZjistitProxy(TNString& host, TNString& port) {
  const std::string value = TNHttpClient::SystemProxy();
  if (value.empty()) {
    Tell(
        "Nastavení proxy serveru nebylo nalezeno.\nProxy server pravděpodobně není potřeba "
        "nastavovat.",
        "Nenastaveno", TNMsgIcon::Info);
    return 0;
  }
  // The variable holds an address ("http://user:pass@host:port/"); the page wants host and port.
  std::string rest = value;
  const size_t scheme = rest.find("://");
  if (scheme != std::string::npos) rest = rest.substr(scheme + 3);
  rest = rest.substr(0, rest.find('/'));
  const size_t at = rest.rfind('@');
  if (at != std::string::npos) rest = rest.substr(at + 1);
  const size_t colon = rest.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= rest.size()) {
    Tell(
        "Při zjišťování nastavení došlo k neznámé chybě!\nZkuste akci opakovat.\nV případě "
        "dalších neúspěchů kontaktujte výrobce.",
        "Chyba", TNMsgIcon::Error);
    return -1;
  }
  host = TNString(rest.substr(0, colon).c_str());
  port = TNString(rest.substr(colon + 1).c_str());
  Tell(
      "Nastavení proxy serveru bylo úspěšně zjištěno a nastaveno.\nNyní otestujte správnost "
      "nastavení.",
      "Hotovo", TNMsgIcon::Info);
  return 1;
}

int32_t TNWeb::OveritProxy(const TNProxy& proxy) {
  int32_t vysledek;
  {
    BusyCursor busy(true);
    vysledek = ZkusProxy(proxy);
  }
  OznamOvereniProxy(vysledek);
  return vysledek;
}

int32_t TNWeb::ZkusProxy(const TNProxy& proxy, const std::atomic<bool>* preruseni) {
  try {
    TNHttpClient client;
    client.Clear();
    client.UserAgent = kUserAgent;
    client.Cancel = preruseni;
    NastavKlienta(client, proxy);
    const std::string url = TNDeployment::Current().BaseAddress() + "test.php";
    if (!client.HTTPMethod("get", url)) return -1;
    return client.Document == "[ServerCheck:1:]" ? 1 : 0;
  } catch (...) {
    return -2;
  }
}

const char* TNWeb::TextOvereniProxy(int32_t vysledek, const char** caption) {
  const char* c = "Chyba";
  const char* text = kSpojeniSelhalo;
  if (vysledek == 1) {
    c = "Úspěšné spojení";
    text = "Spojení proběhlo úspěšně.\nUložte nastavení proxy serveru a pokračujte v práci.";
  } else if (vysledek == 0) {
    text =
        "Spojení bylo navázáno, ale kontrolní řetězec nesouhlasí.\nNastavení proxy serveru je ale "
        "pravděpodobně správné.\nV případě potíží kontaktujte výrobce programu.";
  } else if (vysledek != -1) {
    c = "Výjimka";
  }
  if (caption) *caption = c;
  return text;
}

void TNWeb::OznamOvereniProxy(int32_t vysledek) {
  const char* caption = nullptr;
  const char* text = TextOvereniProxy(vysledek, &caption);
  Tell(text, caption, vysledek == 1 ? TNMsgIcon::Info : TNMsgIcon::Error);
}
