// Long work off the event loop's thread. A click's handler reads its boxes, hands the work to
// runOnWorkThread and puts the results into its boxes once it returns. Meanwhile the window
// goes on painting, its timers and posted events run and it can be closed, but no input reaches
// it and the busy pointer shows; so a handler still runs to its end before the user can start
// another. The work must not touch widgets; it owns what it makes on its thread.
//
//   vcl::MemoFill lines;
//   const std::exception_ptr failure = vcl::runOnWorkThread([&](std::stop_token stop) { ... });
//   memo->putLines(lines);
//   if (failure) std::rethrow_exception(failure);
#pragma once

#include <exception>
#include <functional>
#include <stop_token>

namespace vcl {

// The work was asked to stop because the application is ending. Thrown by runOnWorkThread and
// by work that sees its stop token set; a click ending with it shows no failure.
class WorkStopped : public std::exception {
  public:
    [[nodiscard]] const char* what() const noexcept override;
};

using Work = std::function<void(std::stop_token stop)>;

// Runs `work` on a thread of its own, between the work-thread hooks registered with
// TApplication (their start before it, their end steps after it, on that thread), and returns
// once that thread has ended: with what `work` or a hook threw, or null. When the application
// is told to end meanwhile (TApplication::Terminate, closing the main form), `stop` is set;
// work that sees it should end soon, by throwing WorkStopped. Then this throws WorkStopped,
// whatever the work did, so that nothing of it is shown.
[[nodiscard]] std::exception_ptr runOnWorkThread(const Work& work);

}  // namespace vcl
