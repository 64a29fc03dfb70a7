// Text targets for the operations' tests. They write what they are asked into the fake
// component's call log as well, so one list shows how box writes and component calls
// interleave.
#pragma once

#include <string>
#include <vector>

#include "FakeRegExp.h"
#include "operations/TextTargets.h"

namespace operationstest {

class RecordingBox final : public operations::ResultsBox {
  public:
    RecordingBox(fake::Script& log, std::vector<std::string> lines)
        : log_(log), lines(std::move(lines)) {}
    void clear() override {
        log_.calls.push_back("box.clear");
        lines.clear();
    }
    void appendLine(std::string_view line) override {
        log_.calls.push_back("box.line " + std::string(line));
        lines.emplace_back(line);
    }

  private:
    fake::Script& log_;

  public:
    std::vector<std::string> lines;
};

class RecordingText final : public operations::TextTarget {
  public:
    RecordingText(fake::Script& log, std::string name, std::string text)
        : log_(log), name_(std::move(name)), text(std::move(text)) {}
    void setText(std::string_view newText) override {
        log_.calls.push_back(name_ + " " + std::string(newText));
        text = newText;
    }

  private:
    fake::Script& log_;
    std::string name_;

  public:
    std::string text;
};

}  // namespace operationstest
