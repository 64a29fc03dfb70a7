#include "vcl/Graphics.h"

#include <cmath>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QString>
#include <QStringList>

#include "QtText.h"

namespace vcl {

QColor systemColor(TColor color) {
    const QPalette palette = QGuiApplication::palette();
    switch (color) {
        case TColor::clBtnFace:
            return palette.color(QPalette::Button);
        case TColor::clWindowText:
            return palette.color(QPalette::WindowText);
    }
    return palette.color(QPalette::WindowText);
}

QFont toQFont(const TFont& font) {
    QFont result(toQString(font.name));
    result.setBold(font.bold);
    result.setItalic(false);
    if (font.height < 0) {
        result.setPixelSize(-font.height);
    } else if (font.height > 0) {
        // A cell height: scale the em size by the face's own ratio of em to cell.
        QFont probe = result;
        probe.setPixelSize(100);
        const qreal cell = QFontMetricsF(probe).height();
        result.setPixelSize(std::max(1, static_cast<int>(std::lround(font.height * 100 / cell))));
    }
    return result;
}

void installFontSubstitutes() {
    // The user-interface faces the layouts name share one set of metrics, which Liberation
    // Sans and Arimo reproduce; DejaVu Sans is the last resort on any Debian system.
    const QStringList sansSerif{"Microsoft Sans Serif", "Liberation Sans", "Arimo", "Nimbus Sans",
                                "DejaVu Sans"};
    for (const char* face : {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma"}) {
        if (QFont::substitutes(QString::fromLatin1(face)).isEmpty()) {
            QFont::insertSubstitutions(QString::fromLatin1(face), sansSerif);
        }
    }
}

}  // namespace vcl
