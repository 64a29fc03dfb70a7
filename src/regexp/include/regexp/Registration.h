// Puts the RegExp class of the regular-expression component into the runtime's class table,
// so that CoCreateInstance(CLASS_RegExp, ...) makes RegExp objects. The program calls it once
// at start-up; tests call it before creating objects. Registering again replaces the entry.
#pragma once

#include "com/HResult.h"
#include "regexp/EngineOptions.h"

namespace regexp {

// S_OK, or E_OUTOFMEMORY when the class table cannot take the entry. Every RegExp object the
// entry makes matches as `options` say (the defaults: as the program does).
[[nodiscard]] com::HRESULT registerRegExpClass(const EngineOptions& options = {}) noexcept;

}  // namespace regexp
