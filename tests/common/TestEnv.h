// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

namespace kurk3test {

// The private folder this test process got as HOME (with XDG_* folders below it).
const std::string& TestRoot();

// A new empty folder below TestRoot(), unique within the process; ends with '/'.
std::string MakeTempDir(const std::string& hint = "t");

// Whole file as bytes; empty when it does not open.
std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// Folder of the built executables (kurk3-standin, kurk3-cli, the copied data).
std::string BinDir();
// Folder of the committed fixtures.
std::string TestDataDir();

}  // namespace kurk3test
