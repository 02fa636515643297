// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few cryptographic primitives the program uses. libcrypto is opened on the first use,
// not at start (most starts need none of it).
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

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
  decltype(&::EVP_EncodeBlock) EVP_EncodeBlock = nullptr;
  decltype(&::EVP_DecodeBlock) EVP_DecodeBlock = nullptr;
  int (*CRYPTO_memcmp)(const void*, const void*, size_t) = nullptr;
  decltype(&::BIO_new_mem_buf) BIO_new_mem_buf = nullptr;
  decltype(&::BIO_free) BIO_free = nullptr;
  decltype(&::PEM_read_bio_PUBKEY) PEM_read_bio_PUBKEY = nullptr;
  decltype(&::EVP_PKEY_free) EVP_PKEY_free = nullptr;
  decltype(&::EVP_PKEY_get_base_id) EVP_PKEY_get_base_id = nullptr;
  decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new = nullptr;
  decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free = nullptr;
  decltype(&::EVP_DigestVerifyInit) EVP_DigestVerifyInit = nullptr;
  decltype(&::EVP_DigestVerify) EVP_DigestVerify = nullptr;
};

// Null when libcrypto cannot be opened; callers then fail as for any crypto error.
const Api* Get();

// Overwrites memory that held a secret; the compiler may not drop it. Needs no library.
void Wipe(void* data, size_t size);

// Base64 with "=" padding, as the stored values are written; false without libcrypto.
bool Base64Encode(std::string_view bytes, std::string& out);
// Exactly the bytes encoded; false for an empty or malformed text or without libcrypto.
bool Base64Decode(std::string_view text, std::string& out);

// Ed25519 detached signature of message under a PEM public key ("-----BEGIN PUBLIC KEY-----").
// False for a bad signature, a key of another kind, an unreadable key or without libcrypto.
bool VerifyEd25519(std::string_view publicKeyPem, std::string_view message,
                   std::string_view signature);

}  // namespace TNCrypto
