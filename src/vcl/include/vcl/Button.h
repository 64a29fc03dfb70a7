// TButton: a push button whose OnClick runs when it is pressed: by the mouse, by Space, or by
// Enter (the main or the keypad key) while it has the keyboard focus. A failure leaving OnClick
// is shown by the application's failure display and goes no further. Owned by its Qt parent.
#pragma once

#include <string>
#include <string_view>

#include <QPushButton>

#include "vcl/Object.h"

class TButton : public QPushButton {
    Q_OBJECT
  public:
    explicit TButton(QWidget* parent);

    [[nodiscard]] std::string Caption() const;
    void SetCaption(std::string_view caption);

    vcl::TNotifyEvent OnClick;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};
