// The floors of the start-up benchmark: the least a Qt Widgets program with one window of
// regexp-demo's size does before its first paint; built with WITH_LABEL, the same window
// showing one line of text.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "FirstPaintProbe.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    installFirstPaintProbe();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.resize(289, 484);
#ifdef WITH_LABEL
    new QLabel(QStringLiteral("Source text"), &window);
#endif
    window.show();
    return QApplication::exec();
}
