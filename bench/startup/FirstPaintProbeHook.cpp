// Installs the first-paint probe in the benchmark's copy of regexp-demo, through the same
// start-up hooks the program's own modules use.
#include "FirstPaintProbe.h"
#include "vcl/Application.h"

namespace {

const bool registered = (TApplication::registerStartupHook([] {
                             installFirstPaintProbe();
                             return TApplication::EndStep{};
                         }),
                         true);

}  // namespace
