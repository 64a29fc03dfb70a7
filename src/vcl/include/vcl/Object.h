// The sender type of the form library's events and the event type itself. Every control is a
// Qt object, so the sender is simply the QObject that delivered the event; a handler borrows
// it for the call only.
//
// Names in the form library: what stands for the form classes' own properties, methods and
// events keeps their names (Caption, Text, Lines, PageCount, ActivePage, OnClick, ...), a
// property read as Name() and written as SetName(); helpers of our own are lowerCamelCase, as
// Qt's are. No one thing goes by both spellings.
#pragma once

#include <functional>

#include <QObject>

using TObject = QObject;

namespace vcl {

// A click or similar notification: called with the control that sent it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

}  // namespace vcl
