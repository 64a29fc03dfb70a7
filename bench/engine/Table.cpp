/*
 * Lays rows of text cells out under their headers, as aligned plain text or as Markdown. Both
 * forms take the number of columns from the headers: a short row is filled with empty cells and
 * cells beyond the last header are dropped. The plain form needs two passes over the rows, one to
 * find each column's width and one to print, while Markdown needs no widths. Neither changes the
 * table, so both can be called on the same one.
 */
#include "Table.h"

#include <algorithm>

namespace bench {

namespace {

// Display width: UTF-8 continuation bytes take no column.
std::size_t widthOf(const std::string& text) {
    // The bytes C3 A9 of "é" count as one column: A9 & C0 is 80, so the second byte is skipped.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

std::string padded(const std::string& text, std::size_t width, bool left) {
    // The min keeps the unsigned subtraction from wrapping when the text is wider than the column.
    const std::string padding(width - std::min(width, widthOf(text)), ' ');
    return left ? text + padding : padding + text;
}

}  // namespace

std::string Table::plain() const {
    std::vector<std::size_t> widths(headers_.size(), 0);
    for (std::size_t column = 0; column < headers_.size(); ++column)
        widths[column] = widthOf(headers_[column]);
    for (const auto& row : rows_)
        for (std::size_t column = 0; column < row.size() && column < widths.size(); ++column)
            widths[column] = std::max(widths[column], widthOf(row[column]));

    auto line = [&](const std::vector<std::string>& cells) {
        std::string result;
        for (std::size_t column = 0; column < widths.size(); ++column) {
            const std::string cell = column < cells.size() ? cells[column] : "";
            result +=
                (column == 0 ? "" : "  ") + padded(cell, widths[column], column < leftColumns_);
        }
        return result + "\n";
    };
    std::string result = line(headers_);
    std::size_t total = 0;
    for (const std::size_t width : widths)
        total += width + 2;
    // Each width was counted with a two-space gap, but the last column has none after it: widths 5
    // and 3 total 12, and the rule is 10 dashes long.
    result += std::string(total - 2, '-') + "\n";
    for (const auto& row : rows_)
        result += line(row);
    return result;
}

std::string Table::markdown() const {
    auto line = [](const std::vector<std::string>& cells, std::size_t columns) {
        std::string result = "|";
        for (std::size_t column = 0; column < columns; ++column) {
            // A copy, because escaping changes the cell. In "a|b" the pipe at 1 becomes "\|",
            // which moves it to 2, so the search goes on from 3 and does not find the same pipe
            // again.
            std::string cell = column < cells.size() ? cells[column] : "";
            // A pipe inside a cell would split it.
            for (std::size_t at = cell.find('|'); at != std::string::npos;
                 at = cell.find('|', at + 2))
                cell.replace(at, 1, "\\|");
            result += " " + cell + " |";
        }
        return result + "\n";
    };
    std::string result = line(headers_, headers_.size());
    result += "|";
    for (std::size_t column = 0; column < headers_.size(); ++column)
        result += column < leftColumns_ ? "---|" : "---:|";
    result += "\n";
    for (const auto& row : rows_)
        result += line(row, headers_.size());
    return result;
}

}  // namespace bench
