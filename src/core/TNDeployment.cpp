// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TNDeployment.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/TNFileSystem.h"
#include "platform/TNLines.h"
#include "platform/TNUserFolders.h"

namespace {

// Blanks are space, tab, CR and LF at either end; an all-blank text gives an empty string.
std::string Trim(std::string_view text) {
  const char* const kBlank = " \t\r\n";
  size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kBlank);
  return std::string(text.substr(first, last - first + 1));
}

// Function-local, so a caller during static construction still finds it built.
struct Shared {
  std::mutex lock;
  bool loaded = false;
  TNDeployment current;
};

Shared& State() {
  static Shared state;
  return state;
}

}  // namespace

bool TNDeployment::LoadText(const std::string& text) {
  // Earlier keys are dropped first; within one text a repeated key keeps its last value.
  values_.clear();
  TNLines in(text);
  std::string_view line;
  while (in.Next(line)) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const size_t eq = trimmed.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Trim(trimmed.substr(0, eq));
    std::string value = Trim(trimmed.substr(eq + 1));
    if (key.empty()) continue;
    // A key-block value opened but not closed on its own line collects the following lines, each
    // trimmed and joined with "\n", through the line holding "-----END", and ends with "\n".
    // Without an END line it runs to the end of the text.
    if (value.rfind("-----BEGIN", 0) == 0 && value.find("-----END") == std::string::npos) {
      while (in.Next(line)) {
        value += "\n" + Trim(line);
        if (line.find("-----END") != std::string_view::npos) break;
      }
      value += "\n";
    }
    values_[key] = value;
  }
  // Parsing never fails; lines without '=' or with an empty key are skipped.
  return true;
}

bool TNDeployment::LoadFile(const std::string& path) {
  std::string bytes;
  // The path is kept even when the file does not open, because CaFile resolves relative names
  // against its folder.
  source_ = path;
  if (!TNFileSystem::ReadAll(path, bytes)) {
    values_.clear();
    error_ = "deployment file \"" + path + "\" does not open; every address is empty";
    return false;
  }
  error_.clear();
  return LoadText(bytes);
}

std::string TNDeployment::DefaultPath() {
  const char* named = std::getenv("KURK3_DEPLOYMENT");
  if (named != nullptr && named[0] != '\0') return named;
  return TNUserFolders::ProgramFolder() + "deployment.conf";
}

bool TNDeployment::LoadDefault() {
  return LoadFile(DefaultPath());
}

std::string TNDeployment::Get(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

std::string TNDeployment::CaFile() const {
  const std::string file = Get("ca_file");
  if (file.empty() || file[0] == '/') return file;
  const size_t slash = source_.rfind('/');
  // With source "/etc/k/deployment.conf" and ca_file "ca.pem" this gives "/etc/k/ca.pem"; a source
  // without a slash leaves the name as written.
  return slash == std::string::npos ? file : source_.substr(0, slash + 1) + file;
}

std::string TNDeployment::ProductFolderAddress() const {
  std::string home = HomeServer();
  while (!home.empty() && home.back() == '/') home.pop_back();
  if (home.empty()) return {};
  return home + "/products/sms-pigeon/";
}

std::string TNDeployment::BaseAddress() const {
  const std::string folder = ProductFolderAddress();
  return folder.empty() ? folder : folder + "app01/";
}

TNDeployment TNDeployment::Current() {
  Shared& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.loaded) {
    // Set before loading, so a failed load is reported once and not retried on later calls.
    s.loaded = true;
    if (!s.current.LoadDefault()) std::fprintf(stderr, "kurk3: %s\n", s.current.Error().c_str());
  }
  // A copy is returned, so the caller reads it outside the lock while SetCurrent may replace the
  // shared value.
  return s.current;
}

void TNDeployment::SetCurrent(const TNDeployment& values) {
  Shared& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.current = values;
  // Marking it loaded means the default file is never read afterwards.
  s.loaded = true;
}
