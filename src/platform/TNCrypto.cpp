#include "platform/TNCrypto.h"

#include <dlfcn.h>
#include <string.h>

#include <mutex>

namespace TNCrypto {
namespace {

template <class F>
bool Find(void* handle, F& f, const char* name) {
  f = reinterpret_cast<F>(dlsym(handle, name));
  return f != nullptr;
}

bool Load(Api& a) {
  // Never closed: OpenSSL keeps global state for the life of the process.
  void* h = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) return false;
  return Find(h, a.RAND_bytes, "RAND_bytes") &&
         Find(h, a.EVP_CIPHER_CTX_new, "EVP_CIPHER_CTX_new") &&
         Find(h, a.EVP_CIPHER_CTX_free, "EVP_CIPHER_CTX_free") &&
         Find(h, a.EVP_CIPHER_CTX_ctrl, "EVP_CIPHER_CTX_ctrl") &&
         Find(h, a.EVP_CipherInit_ex, "EVP_CipherInit_ex") &&
         Find(h, a.EVP_CipherUpdate, "EVP_CipherUpdate") &&
         Find(h, a.EVP_CipherFinal_ex, "EVP_CipherFinal_ex") &&
         Find(h, a.EVP_aes_256_gcm, "EVP_aes_256_gcm") && Find(h, a.EVP_sha1, "EVP_sha1") &&
         Find(h, a.EVP_sha256, "EVP_sha256") && Find(h, a.EVP_Digest, "EVP_Digest") &&
         Find(h, a.PKCS5_PBKDF2_HMAC, "PKCS5_PBKDF2_HMAC");
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

const Api* Get() {
  static Api api;
  static bool ok = false;
  static std::once_flag once;
  std::call_once(once, [] { ok = Load(api); });
  return ok ? &api : nullptr;
}

void Wipe(void* data, size_t size) {
  if (data != nullptr && size > 0) explicit_bzero(data, size);
}

bool SameBytes(const void* a, const void* b, size_t size) {
  const auto* x = static_cast<const volatile unsigned char*>(a);
  const auto* y = static_cast<const volatile unsigned char*>(b);
  unsigned char diff = 0;
  for (size_t i = 0; i < size; ++i) diff = static_cast<unsigned char>(diff | (x[i] ^ y[i]));
  return diff == 0;
}

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve(4 * ((bytes.size() + 2) / 3));
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool Base64Decode(std::string_view text, std::string& out) {
  out.clear();
  if (text.size() % 4 != 0) return false;
  size_t pad = 0;
  if (!text.empty() && text.back() == '=') ++pad;
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++pad;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    unsigned v = 0;
    for (size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      int s = Sextet(c);
      if (s < 0) {
        if (!(last && c == '=' && j >= 4 - pad)) {
          out.clear();
          return false;
        }
        s = 0;
      }
      v = (v << 6) | static_cast<unsigned>(s);
    }
    out += static_cast<char>(v >> 16);
    if (!last || pad < 2) out += static_cast<char>((v >> 8) & 255);
    if (!last || pad < 1) out += static_cast<char>(v & 255);
  }
  return true;
}

}  // namespace TNCrypto
