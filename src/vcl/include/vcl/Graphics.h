// Fonts and system colours as the form layouts describe them. A layout font names a face that
// a Linux system seldom has and a height in pixels; toQFont turns it into a Qt font that keeps
// the face's name (so a layout reads back as written) and resolves to the metric-compatible
// face this library carries in its resources, whatever fonts the system has.
#pragma once

#include <string_view>

#include <QColor>
#include <QFont>

namespace vcl {

// The system colours the layouts use, resolved against the current Qt palette.
enum class TColor {
    clBtnFace,     // face of three-dimensional elements: windows and buttons
    clWindowText,  // text on a window or a control
};

[[nodiscard]] QColor systemColor(TColor color);

struct TFont {
    std::string_view name = "MS Sans Serif";
    // Negative: the character height in pixels without internal leading (Qt's pixel size).
    // Positive: the cell height, internal leading included.
    int height = -11;
    bool bold = false;
    TColor color = TColor::clWindowText;
};

[[nodiscard]] QFont toQFont(const TFont& font);

// Registers the library's own sans-serif face with Qt and maps the user-interface faces the
// layouts name onto it. Called by TApplication before any widget is made; calling it again is
// harmless. A face that cannot be registered is reported on standard error, and the layouts
// then fall back to installed look-alikes.
void installLayoutFonts();

}  // namespace vcl
