// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TNProtect.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/TNCrypto.h"

namespace {

// AES-256 takes a 32-byte key; ReadKeyFile refuses a key file of any other size.
constexpr size_t kKeySize = 32;
// The 12-byte GCM nonce, stored at the front of each protected blob.
constexpr size_t kNonceSize = 12;
// The 16-byte authentication tag, stored after the ciphertext; every blob is therefore at least 28
// bytes.
constexpr size_t kTagSize = 16;

// Guards the four values below; key reading and creation run under it, the cipher work does not.
std::mutex g_lock;
// Set by Unprotect only when no key file can be read, not when a tag check fails.
bool g_keyMissing = false;  // protected data met without a key file
bool g_keyMissingSaid = false;
std::string g_keyFolder;                    // empty: the XDG default
// Looked up before the disk, so once a path's key is cached this process keeps using it; each
// folder set by SetKeyFolder gets its own entry.
std::map<std::string, std::string> g_keys;  // key file path -> key, once read or made

std::string DefaultFolder() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute XDG_CONFIG_HOME counts; a relative or empty one falls back to HOME, and with
  // HOME unset the base becomes "/.config".
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.config";
  }
  if (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/Quenlor/KURK3/";
}

std::string FolderLocked() {
  std::string folder = g_keyFolder.empty() ? DefaultFolder() : g_keyFolder;
  // Callers append the file name directly, so the separator must be there.
  if (folder.back() != '/') folder += '/';
  return folder;
}

// Creates each missing level of an absolute path, private to the user.
void MakeFolders(const std::string& folder) {
  // Starts at 1 to skip the root; each '/' ends a level, so "/a/b/" creates "/a" then "/a/b". It
  // stops at the first error other than EEXIST, and making the key file then fails.
  for (size_t pos = 1; pos < folder.size(); ++pos) {
    if (folder[pos] != '/') continue;
    std::string level = folder.substr(0, pos);
    if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return;
  }
}

bool ReadKeyFile(const std::string& path, std::string& key) {
  // O_NOFOLLOW refuses a symbolic link in place of the key.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Accepts only a regular file owned by the effective user and exactly 32 bytes long; anything
  // else reads as no key.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            static_cast<size_t>(st.st_size) == kKeySize;
  char buf[kKeySize];
  ok = ok && read(fd, buf, kKeySize) == static_cast<ssize_t>(kKeySize);
  close(fd);
  if (ok) key.assign(buf, kKeySize);
  // The stack copy is wiped whether or not it was used.
  TNCrypto::Wipe(buf, sizeof buf);
  return ok;
}

// A new random key, written 0600 to a temporary file and linked into place, so that two
// processes making a key at once agree on one of them.
bool MakeKeyFile(const std::string& path, std::string& key) {
  const TNCrypto::Api* c = TNCrypto::Get();
  unsigned char fresh[kKeySize];
  if (c == nullptr || c->RAND_bytes(fresh, kKeySize) != 1) return false;
  // The process id keeps two processes' temporary files apart; a leftover one with this id is
  // removed first so O_EXCL can succeed.
  std::string tmp = path + ".new-" + std::to_string(getpid());
  unlink(tmp.c_str());
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  // fsync before linking, so the key's bytes reach the disk before the file gets its real name.
  bool ok = write(fd, fresh, kKeySize) == static_cast<ssize_t>(kKeySize) && fsync(fd) == 0;
  close(fd);
  if (ok) {
    // link, unlike rename, fails when the name exists, so a key another process linked first is
    // kept.
    if (link(tmp.c_str(), path.c_str()) != 0) {
      // Another process was first, or a broken key file is in the way: replace only the latter.
      std::string existing;
      if (ReadKeyFile(path, existing)) {
        unlink(tmp.c_str());
        TNCrypto::Wipe(fresh, sizeof fresh);
        key = existing;
        return true;
      }
      // Reached only when the existing file holds no usable key, which is then replaced.
      ok = rename(tmp.c_str(), path.c_str()) == 0;
    }
  }
  // After link the temporary name is a second link to the key and goes; after a rename or a
  // failure the call removes what is left.
  unlink(tmp.c_str());
  if (ok) key.assign(reinterpret_cast<char*>(fresh), kKeySize);
  TNCrypto::Wipe(fresh, sizeof fresh);
  return ok;
}

// The cache is checked first; without create a missing file gives false and nothing is made. A key
// read or made is cached under its path.
bool GetKeyLocked(bool create, std::string& key) {
  std::string folder = FolderLocked();
  std::string path = folder + "protect.key";
  auto it = g_keys.find(path);
  if (it != g_keys.end()) {
    key = it->second;
    return true;
  }
  if (!ReadKeyFile(path, key)) {
    if (!create) return false;
    MakeFolders(folder);
    if (!MakeKeyFile(path, key)) return false;
  }
  g_keys[path] = key;
  return true;
}

bool Crypt(bool encrypt, const std::string& key, const unsigned char* nonce,
           std::string_view context, const unsigned char* in, size_t inLen, unsigned char* out,
           unsigned char* tag) {
  const TNCrypto::Api* c = TNCrypto::Get();
  if (c == nullptr) return false;
  EVP_CIPHER_CTX* ctx = c->EVP_CIPHER_CTX_new();
  if (!ctx) return false;
  int len = 0;
  // The nonce length must be set between choosing the cipher and giving it the key and nonce.
  bool ok = c->EVP_CipherInit_ex(ctx, c->EVP_aes_256_gcm(), nullptr, nullptr, nullptr,
                                 encrypt ? 1 : 0) == 1 &&
            c->EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
            c->EVP_CipherInit_ex(ctx, nullptr, nullptr,
                                 reinterpret_cast<const unsigned char*>(key.data()), nonce,
                                 encrypt ? 1 : 0) == 1;
  // The context enters as associated data: a null output makes CipherUpdate authenticate it
  // without encrypting it.
  if (ok && !context.empty())
    ok = c->EVP_CipherUpdate(ctx, nullptr, &len,
                             reinterpret_cast<const unsigned char*>(context.data()),
                             static_cast<int>(context.size())) == 1;
  if (ok && inLen > 0) ok = c->EVP_CipherUpdate(ctx, out, &len, in, static_cast<int>(inLen)) == 1;
  // When decrypting, the expected tag is set before CipherFinal_ex, which checks it and fails on
  // any changed byte of nonce, ciphertext, tag or context.
  if (ok && !encrypt) ok = c->EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1;
  // GCM's final step writes no bytes, but its offset must follow the ciphertext; when inLen is 0,
  // len still holds the context's length, hence the guard.
  if (ok) ok = c->EVP_CipherFinal_ex(ctx, out + (inLen > 0 ? len : 0), &len) == 1;
  if (ok && encrypt) ok = c->EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
  c->EVP_CIPHER_CTX_free(ctx);
  return ok;
}

}  // namespace

bool TNProtect::Protect(std::string_view clear, std::string_view context, std::string& out) {
  out.clear();
  // Keeps every length passed to the cipher within int range.
  if (clear.size() > (1u << 30)) return false;
  std::string key;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    // The key is copied out under the lock; encryption runs without it, and the copy is wiped
    // afterwards.
    if (!GetKeyLocked(true, key)) return false;
  }
  std::string blob(kNonceSize + clear.size() + kTagSize, '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(blob.data());
  const TNCrypto::Api* c = TNCrypto::Get();
  // A fresh random nonce for each call; 5 bytes of clear text give a 12 + 5 + 16 = 33-byte blob.
  bool ok = c != nullptr && c->RAND_bytes(bytes, kNonceSize) == 1 &&
            Crypt(true, key, bytes, context, reinterpret_cast<const unsigned char*>(clear.data()),
                  clear.size(), bytes + kNonceSize, bytes + kNonceSize + clear.size());
  TNCrypto::Wipe(key.data(), key.size());
  if (ok) out = std::move(blob);
  return ok;
}

bool TNProtect::Unprotect(std::string_view blob, std::string_view context, std::string& out) {
  out.clear();
  // Anything shorter than nonce plus tag cannot hold a blob.
  if (blob.size() < kNonceSize + kTagSize) return false;
  std::string key;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    if (!GetKeyLocked(false, key)) {
      g_keyMissing = true;
      return false;
    }
  }
  // A 33-byte blob gives n = 5 bytes of clear text.
  size_t n = blob.size() - kNonceSize - kTagSize;
  std::string clear(n, '\0');
  unsigned char tag[kTagSize];
  const auto* bytes = reinterpret_cast<const unsigned char*>(blob.data());
  std::copy(bytes + kNonceSize + n, bytes + blob.size(), tag);
  bool ok = Crypt(false, key, bytes, context, bytes + kNonceSize, n,
                  reinterpret_cast<unsigned char*>(clear.data()), tag);
  TNCrypto::Wipe(key.data(), key.size());
  if (ok) {
    out = std::move(clear);
  } else {
    // A failed tag check leaves decrypted bytes that must not be kept.
    TNCrypto::Wipe(clear.data(), clear.size());
  }
  return ok;
}

void TNProtect::SetKeyFolder(const std::string& folder) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_keyFolder = folder;
  // Reset so the notice can be given again for the new folder.
  g_keyMissing = false;
  g_keyMissingSaid = false;
}

std::string TNProtect::KeyPath() {
  std::lock_guard<std::mutex> guard(g_lock);
  return FolderLocked() + "protect.key";
}

// Reports the missing key once; later calls give false until SetKeyFolder resets it.
bool TNProtect::TakeMissingKeyNotice() {
  std::lock_guard<std::mutex> guard(g_lock);
  if (!g_keyMissing || g_keyMissingSaid) return false;
  g_keyMissingSaid = true;
  return true;
}
