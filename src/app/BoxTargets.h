// Adapters that let the operations write into the window's boxes: a memo as a results box
// (or plain line sink) and a single-line box as a text target, each borrowing its control for
// the length of one handler call; and listIntoMemo, which runs a listing operation on a work
// thread into lines of its own and puts them into the memo once it has ended.
#pragma once

#include <exception>
#include <stop_token>
#include <string_view>
#include <utility>

#include "operations/TextTargets.h"
#include "vcl/Edit.h"
#include "vcl/Memo.h"
#include "vcl/MemoFill.h"
#include "vcl/WorkThread.h"

class MemoResults final : public operations::ResultsBox {
  public:
    explicit MemoResults(TMemo& memo) : memo_(memo) {}
    void appendLine(std::string_view line) override { memo_.Lines.Add(line); }
    void clear() override { memo_.Lines.Clear(); }

  private:
    TMemo& memo_;
};

// A results box that is no widget: it gathers what an operation writes, on the work thread,
// and ends the operation between two lines once the application is ending.
class GatheredResults final : public operations::ResultsBox {
  public:
    GatheredResults(vcl::MemoFill& lines, std::stop_token stop)
        : lines_(lines), stop_(std::move(stop)) {}
    void appendLine(std::string_view line) override {
        if (stop_.stop_requested()) {
            throw vcl::WorkStopped();
        }
        lines_.Add(line);
    }
    void clear() override { lines_.Clear(); }

  private:
    vcl::MemoFill& lines_;
    std::stop_token stop_;
};

// Runs `operation(results)` on a work thread, then puts what it wrote into `memo` in one go:
// all of it, or on a failure what it wrote before, and then lets the failure go on.
// `operation` must own or copy whatever it reads: the boxes are read before, on this thread.
template <class Operation>
void listIntoMemo(TMemo& memo, const Operation& operation) {
    vcl::MemoFill lines;
    const std::exception_ptr failure = vcl::runOnWorkThread([&](std::stop_token stop) {
        GatheredResults results(lines, std::move(stop));
        operation(results);
    });
    memo.putLines(lines);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

class EditText final : public operations::TextTarget {
  public:
    explicit EditText(TEdit& edit) : edit_(edit) {}
    void setText(std::string_view text) override { edit_.SetText(text); }

  private:
    TEdit& edit_;
};
