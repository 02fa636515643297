// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TNRegistry.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

#include "platform/TNFileSystem.h"
#include "platform/TNLines.h"
#include "platform/TNUserFolders.h"

namespace {

// name -> value lines; anything malformed is skipped.
bool Parse(const std::string& bytes, const std::string& name, int32_t& value) {
  // The first line whose text before its first '=' is exactly name wins.
  TNLines in(bytes);
  std::string_view line;
  while (in.Next(line)) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || line.compare(0, eq, name) != 0 || eq != name.size())
      continue;
    const std::string text(line.substr(eq + 1));
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // A value with no digits is skipped and later lines are tried.
    if (end == text.c_str()) continue;
    // Wraps modulo 2^32 to the 32 bits Write stores: "4294967295" reads as -1.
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
  // No config folder: Write then fails and ReadInt gives 0.
  if (config.empty()) return {};
  return config + maker_ + "/" + product_ + "/registry.conf";
}

TNRegistry::~TNRegistry() {
  Settle();
}

void TNRegistry::Settle() const {
  std::lock_guard<std::mutex> guard(pendingLock_);
  // get() leaves the future invalid, so a second Settle returns at once.
  if (pending_.valid()) pending_.get();
}

bool TNRegistry::Storable(const Values& values) {
  for (const auto& [name, value] : values)
    if (name.empty() || name.find_first_of("=\n") != std::string::npos) return false;
  return true;
}

bool TNRegistry::WriteInt(const std::string& name, int32_t value) {
  return WriteInts({{name, value}});
}

bool TNRegistry::WriteInts(std::initializer_list<std::pair<std::string, int32_t>> values) {
  const Values all(values);
  if (!Storable(all)) return false;
  // Waits for a pending WriteIntsSoon first so its older values cannot land after these.
  Settle();
  return Write(Path(), all);
}

bool TNRegistry::WriteIntsSoon(const Values& values) {
  if (!Storable(values)) return false;
  // The place is found here: the environment is not read off the calling thread.
  const std::string path = Path();
  std::lock_guard<std::mutex> guard(pendingLock_);
  // The previous background write finishes first, so writes reach the file in call order.
  if (pending_.valid()) pending_.get();
  try {
    // path and values are captured by copy, so the caller's vector may go away at once.
    pending_ = std::async(std::launch::async, [this, path, values] { return Write(path, values); });
  } catch (const std::system_error&) {
    return Write(path, values);  // no thread to be had: written now
  }
  return true;
}

bool TNRegistry::Write(const std::string& path, const Values& values) {
  std::lock_guard<std::mutex> guard(lock_);
  if (path.empty()) return false;
  // The folder keeps its trailing '/'.
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  if (!TNFileSystem::MakeFolders(folder)) return false;

  std::string old;
  // A missing or unreadable file leaves old empty, so only the new values are written.
  TNFileSystem::ReadAll(path, old);
  std::string out;
  TNLines in(old);
  std::string_view line;
  while (in.Next(line)) {
    size_t eq = line.find('=');
    // Lines without '=' are dropped from the rewritten file.
    if (eq == std::string_view::npos) continue;
    bool replaced = false;
    // Lines of a name being written are removed and its new line appended: old "a=1\nb=2\n" with
    // b=5 becomes "a=1\nb=5\n". A name given twice is written twice, and Parse reads the first.
    for (const auto& v : values) replaced = replaced || line.compare(0, eq, v.first) == 0;
    if (!replaced) out.append(line).push_back('\n');
  }
  for (const auto& [name, value] : values)
    out.append(name).append("=").append(std::to_string(value)).push_back('\n');
  // Handles of the running instance: stale after a crash in any case, so not worth a wait for
  // the disk at start and at close.
  return TNFileSystem::WriteAtomicNoSync(path, out);
}

int32_t TNRegistry::ReadInt(const std::string& name) const {
  // Waits for a pending background write so that its values are read.
  Settle();
  std::lock_guard<std::mutex> guard(lock_);
  std::string bytes;
  int32_t value = 0;
  if (!TNFileSystem::ReadAll(Path(), bytes)) return 0;
  // A stored 0 and a missing value read the same.
  return Parse(bytes, name, value) ? value : 0;
}
