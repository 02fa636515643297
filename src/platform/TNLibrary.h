// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Libraries opened on first use rather than linked: a start loads none of them.
#include <dlfcn.h>

namespace TNLibrary {

// Null when the library is not installed. Kept open once loaded: these libraries keep global
// state for the life of the process.
inline void* Open(const char* soname) {
  return dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

// Looks up one function into a pointer of its own type; false when it is missing.
template <class F>
bool Symbol(void* library, F& function, const char* name) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace TNLibrary
