// What the application object and the work threads share inside the form library: the hooks
// each work thread runs, and the stop of every running work when the application ends. Used
// on the event loop's thread only.
#pragma once

#include <vector>

#include "vcl/Application.h"

namespace vcl {

void addWorkThreadHook(TApplication::StartupHook hook);
// Sets the stop token of every work runOnWorkThread is running.
void stopEveryWorkThread();

}  // namespace vcl
