// Adapters that let the operations write into the window's boxes: a memo as a results box
// (or plain line sink) and a single-line box as a text target. Each borrows its control for
// the length of one handler call.
#pragma once

#include <string_view>

#include "operations/TextTargets.h"
#include "vcl/Edit.h"
#include "vcl/Memo.h"

class MemoResults final : public operations::ResultsBox {
  public:
    explicit MemoResults(TMemo& memo) : memo_(memo) {}
    void appendLine(std::string_view line) override { memo_.Lines.Add(line); }
    void clear() override { memo_.Lines.Clear(); }

  private:
    TMemo& memo_;
};

class EditText final : public operations::TextTarget {
  public:
    explicit EditText(TEdit& edit) : edit_(edit) {}
    void setText(std::string_view text) override { edit_.SetText(text); }

  private:
    TEdit& edit_;
};
