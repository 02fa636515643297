// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A throw-away CA and a server certificate for 127.0.0.1 / localhost, made at start.
#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace kurk3standin {

struct Certificate {
  X509* caCert = nullptr;
  X509* serverCert = nullptr;
  EVP_PKEY* caKey = nullptr;
  EVP_PKEY* serverKey = nullptr;
  Certificate() = default;
  Certificate(const Certificate&) = delete;
  Certificate& operator=(const Certificate&) = delete;
  ~Certificate();
};

bool MakeCertificate(Certificate& out, std::string& error);
// Writes the CA certificate as PEM (written whole, then renamed into place).
bool WriteCaFile(const Certificate& cert, const std::string& path, std::string& error);

}  // namespace kurk3standin
