// The sender type of the form library's events and the event type itself. Every control is a
// Qt object, so the sender is simply the QObject that delivered the event; a handler borrows
// it for the call only.
#pragma once

#include <functional>

#include <QObject>

using TObject = QObject;

namespace vcl {

// A click or similar notification: called with the control that sent it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

}  // namespace vcl
