// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TNCrypto.h"

#include <string.h>

#include <mutex>

#include "platform/TNLibrary.h"

namespace TNCrypto {
namespace {

// Each function is looked up by name, and && stops at the first missing one; a false result makes
// Get return null for the whole run.
bool Load(Api& a) {
  using TNLibrary::Symbol;
  // The library is opened at run time by its OpenSSL 3 name, not linked, so every call goes
  // through Api.
  void* h = TNLibrary::Open("libcrypto.so.3");
  if (h == nullptr) return false;
  return Symbol(h, a.RAND_bytes, "RAND_bytes") &&
         Symbol(h, a.EVP_CIPHER_CTX_new, "EVP_CIPHER_CTX_new") &&
         Symbol(h, a.EVP_CIPHER_CTX_free, "EVP_CIPHER_CTX_free") &&
         Symbol(h, a.EVP_CIPHER_CTX_ctrl, "EVP_CIPHER_CTX_ctrl") &&
         Symbol(h, a.EVP_CipherInit_ex, "EVP_CipherInit_ex") &&
         Symbol(h, a.EVP_CipherUpdate, "EVP_CipherUpdate") &&
         Symbol(h, a.EVP_CipherFinal_ex, "EVP_CipherFinal_ex") &&
         Symbol(h, a.EVP_aes_256_gcm, "EVP_aes_256_gcm") && Symbol(h, a.EVP_sha1, "EVP_sha1") &&
         Symbol(h, a.EVP_sha256, "EVP_sha256") && Symbol(h, a.EVP_Digest, "EVP_Digest") &&
         Symbol(h, a.PKCS5_PBKDF2_HMAC, "PKCS5_PBKDF2_HMAC") &&
         Symbol(h, a.EVP_EncodeBlock, "EVP_EncodeBlock") &&
         Symbol(h, a.EVP_DecodeBlock, "EVP_DecodeBlock") &&
         Symbol(h, a.CRYPTO_memcmp, "CRYPTO_memcmp") &&
         Symbol(h, a.BIO_new_mem_buf, "BIO_new_mem_buf") && Symbol(h, a.BIO_free, "BIO_free") &&
         Symbol(h, a.PEM_read_bio_PUBKEY, "PEM_read_bio_PUBKEY") &&
         Symbol(h, a.EVP_PKEY_free, "EVP_PKEY_free") &&
         Symbol(h, a.EVP_PKEY_get_base_id, "EVP_PKEY_get_base_id") &&
         Symbol(h, a.EVP_MD_CTX_new, "EVP_MD_CTX_new") &&
         Symbol(h, a.EVP_MD_CTX_free, "EVP_MD_CTX_free") &&
         Symbol(h, a.EVP_DigestVerifyInit, "EVP_DigestVerifyInit") &&
         Symbol(h, a.EVP_DigestVerify, "EVP_DigestVerify");
}

}  // namespace

const Api* Get() {
  static Api api;
  static bool ok = false;
  static std::once_flag once;
  // call_once makes concurrent first calls load only once; a failed load is not retried.
  std::call_once(once, [] { ok = Load(api); });
  return ok ? &api : nullptr;
}

void Wipe(void* data, size_t size) {
  // explicit_bzero is not removed by the optimizer the way a memset before freeing can be; null or
  // zero size does nothing.
  if (data != nullptr && size > 0) explicit_bzero(data, size);
}

bool Base64Encode(std::string_view bytes, std::string& out) {
  out.clear();
  const Api* c = Get();
  if (c == nullptr) return false;
  // Four characters for each started group of 3 bytes, plus one for the NUL the library writes: 5
  // bytes give 8+1.
  out.assign(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = c->EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                   reinterpret_cast<const unsigned char*>(bytes.data()),
                                   static_cast<int>(bytes.size()));
  // n excludes the NUL, so 5 bytes end as 8 characters.
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return true;
}

bool Base64Decode(std::string_view text, std::string& out) {
  out.clear();
  const Api* c = Get();
  // Only padded text is accepted, its length a multiple of 4; empty text fails.
  if (c == nullptr || text.empty() || text.size() % 4 != 0) return false;
  out.assign(3 * (text.size() / 4), '\0');
  const int n = c->EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                   reinterpret_cast<const unsigned char*>(text.data()),
                                   static_cast<int>(text.size()));
  // The library counts the padding as bytes: take them off again.
  size_t pad = 0;
  // "QQ==" comes back from the library as 3 bytes; with two '=' counted, 3-2 leaves the 1 real
  // byte.
  if (text.back() == '=') ++pad;
  if (text[text.size() - 2] == '=') ++pad;
  // A negative count or fewer bytes than padding is malformed input, and out is cleared.
  if (n < 0 || static_cast<size_t>(n) < pad) {
    out.clear();
    return false;
  }
  out.resize(static_cast<size_t>(n) - pad);
  return true;
}

bool VerifyEd25519(std::string_view publicKeyPem, std::string_view message,
                   std::string_view signature) {
  const Api* c = Get();
  // Ed25519 signatures are exactly 64 bytes; any other length is refused before the key is parsed.
  if (c == nullptr || publicKeyPem.empty() || signature.size() != 64) return false;
  BIO* bio = c->BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size()));
  if (bio == nullptr) return false;
  EVP_PKEY* key = c->PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
  // The BIO is freed as soon as the key is read, whether or not reading succeeded.
  c->BIO_free(bio);
  if (key == nullptr) return false;
  bool ok = false;
  // Only the kind of key we agreed on: a key of another kind must not widen what verifies.
  if (c->EVP_PKEY_get_base_id(key) == EVP_PKEY_ED25519) {
    EVP_MD_CTX* ctx = c->EVP_MD_CTX_new();
    if (ctx != nullptr) {
      // Ed25519 takes no separate digest (the null type) and is verified in one call over the
      // whole message; only a return of exactly 1 counts.
      ok = c->EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
           c->EVP_DigestVerify(
               ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
               reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
      c->EVP_MD_CTX_free(ctx);
    }
  }
  // The key is freed on every path after a successful parse, including the wrong key kind.
  c->EVP_PKEY_free(key);
  return ok;
}

}  // namespace TNCrypto
