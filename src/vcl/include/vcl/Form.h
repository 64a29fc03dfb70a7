// TForm: a top-level window described by a FormRow (caption, position, client size, border,
// title-bar buttons, colour, font). The application object owns the forms it creates; the
// form owns its controls through Qt's parent chain.
//
// Position: QWidget::move places the window's frame, so Left/Top are those of the whole
// window, frame included; where no window manager draws a frame (offscreen, a bare X server)
// the client area stands there.
#pragma once

#include <string>
#include <string_view>

#include <QWidget>

#include "vcl/Graphics.h"

namespace vcl {

enum class TFormBorderStyle {
    bsSingle,  // fixed: the user cannot resize the window
    bsSizeable,
};

struct TBorderIcons {
    bool biSystemMenu = true;  // the system menu with its close button
    bool biMinimize = true;
    bool biMaximize = true;
};

struct FormRow {
    std::string_view name = {};
    std::string_view caption = {};
    int left = 0;
    int top = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    TFormBorderStyle borderStyle = TFormBorderStyle::bsSizeable;
    TBorderIcons borderIcons = {};
    TColor color = TColor::clBtnFace;
    TFont font = {};
};

}  // namespace vcl

class TForm : public QWidget {
    Q_OBJECT
  public:
    explicit TForm(const vcl::FormRow& row);

    [[nodiscard]] std::string Caption() const;

  protected:
    // Closing the application's main form ends its event loop.
    void closeEvent(QCloseEvent* event) override;
};
