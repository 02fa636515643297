// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandinCert.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <unistd.h>
#include <cstdio>

namespace kurk3standin {

namespace {

// Builds one X.509v3 extension from its config text, such as "critical,CA:TRUE", with both issuer
// and subject set in the context. The context lets values like "hash" and "keyid:always" be
// computed from the certificates. Returns false when the text does not parse or the add fails. The
// extension is freed afterwards in both cases, because X509_add_ext stores its own copy.
bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (ext == nullptr) return false;
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// Returns an unsigned v3 certificate for `key` with a random serial, a validity window and a CN
// subject, or nullptr after freeing the partial certificate. The caller still has to add
// extensions and sign it.
X509* NewCert(EVP_PKEY* key, const char* commonName, X509_NAME* issuerName) {
  X509* cert = X509_new();
  if (cert == nullptr) return nullptr;
  unsigned char serial[8];
  RAND_bytes(serial, sizeof serial);
  // Clearing the top bit keeps the serial below 2^63, so it stays positive and fits in eight DER
  // content bytes.
  serial[0] &= 0x7F;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  // Version 2 is v3 because the field counts from zero. Validity runs from one hour before now to
  // 7*24*3600 = 604800 seconds after.
  bool ok = bn != nullptr && X509_set_version(cert, 2) == 1 &&
            BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert)) != nullptr &&
            X509_gmtime_adj(X509_getm_notBefore(cert), -3600) != nullptr &&
            X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600) != nullptr &&
            X509_set_pubkey(cert, key) == 1;
  // The serial has already been copied into the certificate's own ASN.1 integer, so the BIGNUM is
  // released on both paths.
  BN_free(bn);
  X509_NAME* name = X509_get_subject_name(cert);
  ok = ok && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                        reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                                        0) == 1;
  // A null issuerName makes the certificate name itself as issuer, which is the self-signed CA
  // case.
  ok = ok && X509_set_issuer_name(cert, issuerName != nullptr ? issuerName : name) == 1;
  if (!ok) {
    X509_free(cert);
    return nullptr;
  }
  return cert;
}

}  // namespace

// All four free functions accept null, so a Certificate left half-built by a failed
// MakeCertificate is released without extra checks.
Certificate::~Certificate() {
  X509_free(caCert);
  X509_free(serverCert);
  EVP_PKEY_free(caKey);
  EVP_PKEY_free(serverKey);
}

bool MakeCertificate(Certificate& out, std::string& error) {
  out.caKey = EVP_EC_gen("P-256");
  out.serverKey = EVP_EC_gen("P-256");
  if (out.caKey == nullptr || out.serverKey == nullptr) {
    error = "cannot generate keys";
    return false;
  }
  out.caCert = NewCert(out.caKey, "kurk3-standin CA", nullptr);
  if (out.caCert == nullptr ||
      !AddExtension(out.caCert, out.caCert, NID_basic_constraints, "critical,CA:TRUE") ||
      !AddExtension(out.caCert, out.caCert, NID_key_usage, "critical,keyCertSign,cRLSign") ||
      !AddExtension(out.caCert, out.caCert, NID_subject_key_identifier, "hash") ||
      X509_sign(out.caCert, out.caKey, EVP_sha256()) == 0) {
    error = "cannot make the CA certificate";
    return false;
  }
  out.serverCert = NewCert(out.serverKey, "127.0.0.1", X509_get_subject_name(out.caCert));
  if (out.serverCert == nullptr ||
      !AddExtension(out.serverCert, out.caCert, NID_basic_constraints, "critical,CA:FALSE") ||
      !AddExtension(out.serverCert, out.caCert, NID_key_usage,
                    "critical,digitalSignature,keyEncipherment") ||
      !AddExtension(out.serverCert, out.caCert, NID_ext_key_usage, "serverAuth") ||
      !AddExtension(out.serverCert, out.caCert, NID_subject_alt_name,
                    "IP:127.0.0.1,DNS:localhost") ||
      !AddExtension(out.serverCert, out.caCert, NID_authority_key_identifier, "keyid:always") ||
      X509_sign(out.serverCert, out.caKey, EVP_sha256()) == 0) {
    error = "cannot make the server certificate";
    return false;
  }
  return true;
}

// The temp name carries the pid, so processes writing the same path do not share a temp file.
bool WriteCaFile(const Certificate& cert, const std::string& path, std::string& error) {
  std::string temp = path + ".tmp-" + std::to_string(::getpid());
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) {
    error = "cannot write " + temp;
    return false;
  }
  bool ok = PEM_write_X509(f, cert.caCert) == 1;
  // Each status call comes before `&& ok`, so flush, fsync and close still run after an earlier
  // failure, and the FILE is always closed.
  ok = (std::fflush(f) == 0) && ok;
  ok = (::fsync(::fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  // rename replaces `path` in one step, so a reader sees either the old file or the whole new one.
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace kurk3standin
