#include "vcl/Graphics.h"

#include <cmath>
#include <vector>

#include <QFontDatabase>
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

void installLayoutFonts() {
    // The layouts were measured with Liberation Sans, whose faces reproduce the metrics of the
    // user-interface faces they name. A system may lack it or fall back to a wider face, so
    // the library carries the regular and bold faces it uses (resources/fonts; their licence,
    // the SIL Open Font License, permits embedding them, and its text lies beside them).
    // Registered by their resource paths: Qt then prefers them to a system face of the same
    // family, which it does not for faces handed over as data. Qt keeps application fonts
    // beyond one application object; the ids tell whether they are still registered.
    static std::vector<int> registered;
    if (registered.empty() ||
        QFontDatabase::applicationFontFamilies(registered.front()).isEmpty()) {
        registered.clear();
        for (const char* file :
             {":/vcl/fonts/LiberationSans-Regular.ttf", ":/vcl/fonts/LiberationSans-Bold.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            if (id < 0) {
                qWarning(
                    "The layout font %s could not be registered; layouts fall back to "
                    "installed faces and may not fit.",
                    file);
            } else {
                registered.push_back(id);
            }
        }
    }
    // The carried face first, so that it is used whatever the system has; the others only
    // stand in should it fail to register. DejaVu Sans is the last resort on any Debian system.
    const QStringList sansSerif{"Liberation Sans", "Arimo", "Nimbus Sans", "DejaVu Sans"};
    for (const char* face : {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma"}) {
        QFont::removeSubstitutions(QString::fromLatin1(face));
        QFont::insertSubstitutions(QString::fromLatin1(face), sansSerif);
    }
}

}  // namespace vcl
