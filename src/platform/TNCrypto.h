#pragma once
// The few cryptographic primitives the program uses. libcrypto is opened on the first use,
// not at start (most starts need none of it). Base64, wiping and comparing need no library.
#include <openssl/evp.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace TNCrypto {

struct Api {
  int (*RAND_bytes)(unsigned char*, int) = nullptr;
  decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new = nullptr;
  decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free = nullptr;
  decltype(&::EVP_CIPHER_CTX_ctrl) EVP_CIPHER_CTX_ctrl = nullptr;
  decltype(&::EVP_CipherInit_ex) EVP_CipherInit_ex = nullptr;
  decltype(&::EVP_CipherUpdate) EVP_CipherUpdate = nullptr;
  decltype(&::EVP_CipherFinal_ex) EVP_CipherFinal_ex = nullptr;
  decltype(&::EVP_aes_256_gcm) EVP_aes_256_gcm = nullptr;
  decltype(&::EVP_sha1) EVP_sha1 = nullptr;
  decltype(&::EVP_sha256) EVP_sha256 = nullptr;
  decltype(&::EVP_Digest) EVP_Digest = nullptr;
  decltype(&::PKCS5_PBKDF2_HMAC) PKCS5_PBKDF2_HMAC = nullptr;
};

// Null when libcrypto cannot be opened; callers then fail as for any crypto error.
const Api* Get();

// Overwrites memory that held a secret; the compiler may not drop it.
void Wipe(void* data, size_t size);
// Compares in a time that does not depend on where the bytes differ.
bool SameBytes(const void* a, const void* b, size_t size);

std::string Base64Encode(std::string_view bytes);
// Standard alphabet with "=" padding; false for anything else (whitespace included).
bool Base64Decode(std::string_view text, std::string& out);

}  // namespace TNCrypto
