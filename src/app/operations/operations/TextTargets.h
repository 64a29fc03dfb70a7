// Where the operations write their results, kept free of any window type so that the
// operations run without one. The window adapts its text boxes to these; tests use plain
// recorders. Texts are narrow (UTF-8). A target is borrowed for one call only.
#pragma once

#include <string_view>

namespace operations {

// A results box that only grows: one line at a time, each appended as given.
class LineSink {
  public:
    virtual ~LineSink() = default;
    virtual void appendLine(std::string_view line) = 0;
};

// A results box that an operation empties before it lists anew.
class ResultsBox : public LineSink {
  public:
    virtual void clear() = 0;
};

// A single-line box whose whole text an operation replaces.
class TextTarget {
  public:
    virtual ~TextTarget() = default;
    virtual void setText(std::string_view text) = 0;
};

}  // namespace operations
