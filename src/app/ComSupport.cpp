// The program's COM support. At the run time's start it registers a start-up hook with the
// application object: the hook initialises COM for the thread it runs on, and its end
// step uninitialises it again, but only when the initialisation counted as success (S_OK, or
// S_FALSE for a thread initialised already). A failed initialisation is not reported: the
// program runs on and each operation reports what the component then answers.
#include "com/HResult.h"
#include "com/Runtime.h"
#include "vcl/Application.h"

namespace {

TApplication::EndStep initializeCom() {
    const bool initialized = com::succeeded(com::CoInitialize(nullptr));
    return [initialized] {
        if (initialized) {
            com::CoUninitialize();
        }
    };
}

// The user-interface thread at the application's initialisation, and each work thread that
// runs an operation: every thread that makes component objects initialises COM for itself.
const bool registered = (TApplication::registerStartupHook(initializeCom),
                         TApplication::registerWorkThreadHook(initializeCom), true);

}  // namespace
