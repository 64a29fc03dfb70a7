// A small table of text cells that prints either as aligned plain text for the console or
// as a Markdown table for docs/benchmarks.md.
#pragma once

#include <string>
#include <vector>

namespace bench {

class Table {
  public:
    // The first `leftColumns` columns are aligned left, the others right.
    explicit Table(std::vector<std::string> headers, std::size_t leftColumns = 1)
        : headers_(std::move(headers)), leftColumns_(leftColumns) {}

    void addRow(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }

    [[nodiscard]] std::string plain() const;
    [[nodiscard]] std::string markdown() const;

  private:
    std::vector<std::string> headers_;
    std::vector<std::vector<std::string>> rows_;
    std::size_t leftColumns_;
};

}  // namespace bench
