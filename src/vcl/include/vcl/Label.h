// TLabel: a static caption. It never takes the keyboard focus. Owned by its Qt parent.
#pragma once

#include <string>
#include <string_view>

#include <QLabel>

class TLabel : public QLabel {
    Q_OBJECT
  public:
    explicit TLabel(QWidget* parent);

    [[nodiscard]] std::string Caption() const;
    void SetCaption(std::string_view caption);
};
