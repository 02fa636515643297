// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TNRegistry.h"

#include <cstdlib>
#include <sstream>

#include "platform/TNFileSystem.h"
#include "platform/TNUserFolders.h"

namespace {

// name -> value lines; anything malformed is skipped.
bool Parse(const std::string& bytes, const std::string& name, int32_t& value) {
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos || line.compare(0, eq, name) != 0 || eq != name.size()) continue;
    const std::string text = line.substr(eq + 1);
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) continue;
    value = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
  }
  return false;
}

}  // namespace

TNRegistry::TNRegistry(std::string maker, std::string product)
    : maker_(std::move(maker)), product_(std::move(product)) {}

std::string TNRegistry::Path() const {
  std::string config = TNUserFolders::ConfigFolder();
  if (config.empty()) return {};
  return config + maker_ + "/" + product_ + "/registry.conf";
}

bool TNRegistry::WriteInt(const std::string& name, int32_t value) {
  return WriteInts({{name, value}});
}

bool TNRegistry::WriteInts(std::initializer_list<std::pair<std::string, int32_t>> values) {
  for (const auto& [name, value] : values)
    if (name.empty() || name.find_first_of("=\n") != std::string::npos) return false;
  std::lock_guard<std::mutex> guard(lock_);
  const std::string path = Path();
  if (path.empty()) return false;
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  if (!TNFileSystem::MakeFolders(folder)) return false;

  std::string old;
  TNFileSystem::ReadAll(path, old);
  std::ostringstream out;
  std::istringstream in(old);
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    bool replaced = false;
    for (const auto& v : values) replaced = replaced || line.compare(0, eq, v.first) == 0;
    if (!replaced) out << line << '\n';
  }
  for (const auto& [name, value] : values) out << name << '=' << value << '\n';
  // Handles of the running instance: stale after a crash in any case, so not worth a wait for
  // the disk at start and at close.
  return TNFileSystem::WriteAtomicNoSync(path, out.str());
}

int32_t TNRegistry::ReadInt(const std::string& name) const {
  std::lock_guard<std::mutex> guard(lock_);
  std::string bytes;
  int32_t value = 0;
  if (!TNFileSystem::ReadAll(Path(), bytes)) return 0;
  return Parse(bytes, name, value) ? value : 0;
}
