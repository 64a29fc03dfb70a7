// TEdit: a single-line text box holding UTF-8 text, with no length limit. Owned by its Qt
// parent.
#pragma once

#include <string>
#include <string_view>

#include <QLineEdit>

class TEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TEdit(QWidget* parent);

    [[nodiscard]] std::string Text() const;
    void SetText(std::string_view text);
};
