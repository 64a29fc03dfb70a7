#include "ClickDelivery.h"

#include <exception>

#include "BusyPointer.h"
#include "vcl/Application.h"
#include "vcl/Memo.h"
#include "vcl/WorkThread.h"

namespace vcl {
namespace {

void showFailure(std::string_view message) noexcept {
    if (Application == nullptr) {
        std::terminate();  // a click without an application object: nowhere to show it
    }
    try {
        Application->ShowException(message);
    } catch (...) {
        std::terminate();  // the failure display itself failed; nothing sound is left to do
    }
}

}  // namespace

void deliverClick(const TNotifyEvent& handler, TObject* sender) noexcept {
    if (!handler) {
        return;
    }
    try {
        // Set at once rather than after a delay: a handler that does its work on this thread
        // handles no event meanwhile, so a delayed pointer would never appear; a quick handler
        // restores it before it is drawn.
        const BusyPointer busy;
        handler(sender);
        TMemo::flushEveryMemo();
    } catch (const WorkStopped&) {
        // The application is ending: the work was given up on purpose and there is nothing
        // to tell.
    } catch (const std::exception& failure) {
        showFailure(failure.what());
    } catch (...) {
        showFailure("The operation failed for an unknown reason");
    }
}

}  // namespace vcl
