// SPDX-License-Identifier: GPL-3.0-or-later
// The home server's update scripts: "get-update.php" names a newer version's files,
// "download.php" hands them out in chunks, and "<name>.sig" beside every file is its Ed25519
// signature made with a test key created at start.
//
// Values a test may set: "update.version" (NewVersion; without it the server has no update),
// "update.files" and "update.folders" (FileList and FolderList as sent), "update.error"
// (get-update.php answers with this ErrorCode), "update.file.<name>" (the bytes of a file),
// "update.nosig.<name>" = "1" (no signature for it), "update.badsig.<name>" = "1" (a signature
// over other bytes). The stand-in sets "update.public_key" and "update.private_key" (PEM).
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "StandinServer.h"
#include "StandinTypes.h"

namespace {

const char* const kBase = "/products/sms-pigeon/app01/";

std::string Item(const std::string& name, const std::string& value) {
  return kurk3standin::ReplyItem(name, value);
}

// The pointer belongs to the BIO, so its bytes are copied out here before the caller frees it.
std::string Bio(BIO* bio) {
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  return n > 0 ? std::string(data, static_cast<size_t>(n)) : std::string();
}

// On any failure both strings stay as they were, empty at start-up, and Sign then cannot read a
// key and returns an empty signature.
void MakeKey(std::string& privatePem, std::string& publicPem) {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  if (key == nullptr) return;
  BIO* priv = BIO_new(BIO_s_mem());
  BIO* pub = BIO_new(BIO_s_mem());
  if (priv && pub && PEM_write_bio_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr) &&
      PEM_write_bio_PUBKEY(pub, key)) {
    privatePem = Bio(priv);
    publicPem = Bio(pub);
  }
  BIO_free(priv);
  BIO_free(pub);
  EVP_PKEY_free(key);
}

std::string Sign(const std::string& privatePem, const std::string& message) {
  BIO* bio = BIO_new_mem_buf(privatePem.data(), static_cast<int>(privatePem.size()));
  EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
  BIO_free(bio);
  if (key == nullptr) return {};
  // An Ed25519 signature is 64 bytes; len carries the buffer size in and the written size out.
  std::string sig(64, '\0');
  size_t len = sig.size();
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // Ed25519 signs the whole message in one call, so no digest is named and EVP_DigestSign replaces
  // separate update and final steps.
  bool ok =
      ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
      EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(key);
  if (!ok) return {};
  sig.resize(len);
  return sig;
}

// Only entries closed by ';' are returned: "a;;b;" gives a, an empty entry and b, and text after
// the last ';' is dropped.
std::vector<std::string> Pieces(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] != ';') continue;
    out.push_back(list.substr(start, i - start));
    start = i + 1;
  }
  return out;
}

// The folder the update's lists give a file ("" when it has none).
std::string FolderOf(const kurk3standin::Context& c, const std::string& name) {
  // Files and folders are matched by position; a folder list shorter than the file list gives the
  // later files an empty folder.
  const std::vector<std::string> files = Pieces(c.GetValue("update.files"));
  const std::vector<std::string> folders = Pieces(c.GetValue("update.folders"));
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i] == name) return i < folders.size() ? folders[i] : std::string();
  }
  return {};
}

long Number(const httplib::Request& req, const char* name) {
  const std::string v = req.get_param_value(name);
  // Anything but one to nine plain digits reads as 0, so signs, spaces or oversized numbers never
  // reach stol.
  if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos || v.size() > 9) return 0;
  return std::stol(v);
}

}  // namespace

void StandinRoutes_HomeUpdate(kurk3standin::Context& context) {
  std::string privatePem;
  std::string publicPem;
  // A new key pair at each start, stored in the values so a test can read the public key.
  MakeKey(privatePem, publicPem);
  context.SetValue("update.private_key", privatePem);
  context.SetValue("update.public_key", publicPem);

  const kurk3standin::Context c = context;
  const std::string base = kBase;
  context.Get(base + "get-update\\.php", [c](const httplib::Request&, httplib::Response& res) {
    const std::string error = c.GetValue("update.error");
    const std::string version = c.GetValue("update.version");
    if (!error.empty() || version.empty()) {
      res.set_content(
          Item("ErrorCode", error.empty() ? "Zadna aktualizace neni k dispozici." : error),
          "text/html");
      return;
    }
    res.set_content(Item("NewVersion", version) + Item("FileList", c.GetValue("update.files")) +
                        Item("FolderList", c.GetValue("update.folders")),
                    "text/html");
  });

  context.Get(base + "download\\.php", [c](const httplib::Request& req, httplib::Response& res) {
    std::string name = req.get_param_value("File");
    const std::string version = c.GetValue("update.version");
    // A name ending in ".sig" asks for the signature of the file named by the rest; ".sig" alone
    // is a plain file name.
    const bool wantSig = name.size() > 4 && name.compare(name.size() - 4, 4, ".sig") == 0;
    const std::string fileName = wantSig ? name.substr(0, name.size() - 4) : name;
    const std::string key = "update.file." + fileName;
    std::string content = c.GetValue(key);
    // An empty value means unknown, so update.file.<name>.empty = "1" is needed to serve a file of
    // zero bytes.
    const bool known = !c.GetValue(key).empty() || c.GetValue(key + ".empty") == "1";
    if (!known || req.get_param_value("Version") != version ||
        (wantSig && c.GetValue("update.nosig." + fileName) == "1")) {
      res.set_content(Item("ErrorCode", "3") + Item("ErrorText", "Soubor neexistuje."),
                      "text/html");
      return;
    }
    if (wantSig) {
      const std::string folder = FolderOf(c, fileName);
      // With badsig set, the signature is made over the bytes plus an extra 'x', so it does not
      // match the served file.
      std::string signedBytes =
          c.GetValue("update.badsig." + fileName) == "1" ? content + "x" : content;
      // The signed message covers the version, folder and name as well as the bytes, one per line;
      // the signature is then chunked like any file.
      content = Sign(c.GetValue("update.private_key"), "kurk3-update\n" + version + "\n" + folder +
                                                           "\n" + fileName + "\n" + signedBytes);
    }
    const size_t size = content.size();
    // From is clamped to the size, so a start past the end gives an empty, finished chunk.
    // Example: 600000 bytes, From=500000 and no MaxLength give 100000 bytes with Finished 1.
    const size_t from = std::min(static_cast<size_t>(Number(req, "From")), size);
    size_t length = static_cast<size_t>(Number(req, "MaxLength"));
    // A MaxLength that is 0, missing, unreadable or over 250000 becomes 250000.
    if (length == 0 || length > 250000) length = 250000;
    const std::string chunk = content.substr(from, length);
    const bool finished = from + chunk.size() >= size;
    res.set_content(Item("FileSize", std::to_string(size)) +
                        Item("DataLength", std::to_string(chunk.size())) +
                        Item("Finished", finished ? "1" : "0") + Item("Data", chunk),
                    "text/html");
  });
}
