// Makes the regular-expression component known to the program: at start-up a hook enters
// its class in the in-process class table that CoCreateInstance looks in (on its original
// platform the system registry held it). The class table needs no initialised thread, so
// this hook and the COM support's may run in either order. A component that cannot be
// registered ends the start-up with a failure: no page could work without it.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "com/HResult.h"
#include "regexp/Registration.h"
#include "vcl/Application.h"

namespace {

TApplication::EndStep registerComponent() {
    const com::HRESULT result = regexp::registerRegExpClass();
    if (com::failed(result)) {
        char code[16];
        std::snprintf(code, sizeof code, "%.8x", static_cast<unsigned>(result));
        throw std::runtime_error(
            "The regular-expression component could not be registered "
            "(error " +
            std::string(code) + ")");
    }
    return {};
}

const bool registered = (TApplication::registerStartupHook(registerComponent), true);

}  // namespace
