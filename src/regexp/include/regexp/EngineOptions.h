// The component's engine switches (regexp/engine/EngineOptions.h): given to
// registerRegExpClass, every RegExp object the class makes carries them, so a tool that tests
// or measures one engine (the probe, the benchmarks, the tests) chooses it per class, never for
// the whole process. The program registers the defaults.
#pragma once

#include "regexp/engine/EngineOptions.h"

namespace regexp {

using engine::EngineOptions;

}  // namespace regexp
