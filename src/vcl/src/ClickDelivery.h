// Where a control's click reaches its handler: the one place that keeps a handler's
// exception from crossing Qt's event loop and shows the busy pointer while it runs.
#pragma once

#include "vcl/Object.h"

namespace vcl {

// Calls `handler` with `sender` (nothing when it is empty). A failure leaving it goes to the
// application's failure display; then the click counts as handled. A handler ended by
// WorkStopped (the application is ending) shows nothing.
void deliverClick(const TNotifyEvent& handler, TObject* sender) noexcept;

}  // namespace vcl
