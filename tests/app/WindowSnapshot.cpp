// Developer tool, not a test: saves pictures of the program's window as the program builds
// it, first as it opens and then with results on "Simple Matching" and "Advanced Matching",
// for the documentation. Run it under a display (for example xvfb-run) with an output folder:
//   window-snapshot docs/
#include <cstdio>
#include <string>

#include <QCoreApplication>
#include <QPixmap>
#include <QTest>

#include "Unit1.h"
#include "vcl/Application.h"

namespace {

bool save(const std::string& folder, const char* name) {
    QCoreApplication::processEvents();
    QTest::qWait(200);
    const QString path = QString::fromStdString(folder + "/" + name);
    const bool saved = frmRegExp->grab().save(path);
    std::printf("%s %s\n", saved ? "saved" : "could not save", path.toUtf8().constData());
    return saved;
}

}  // namespace

int main(int argumentCount, char** arguments) {
    const std::string folder = argumentCount > 1 ? arguments[1] : ".";
    TApplication application{"regexp-demo"};
    application.Initialize();
    application.CreateForm(frmRegExp);
    frmRegExp->show();
    if (!QTest::qWaitForWindowExposed(frmRegExp)) {
        return 1;
    }
    bool saved = save(folder, "window-opened.png");
    frmRegExp->btnMatch->click();
    saved = save(folder, "window-simple-matching.png") && saved;
    frmRegExp->PageControl1->SetActivePage(frmRegExp->TabSheet5);
    frmRegExp->btnAdvancedApply->click();
    saved = save(folder, "window-advanced-matching.png") && saved;
    return saved ? 0 : 1;
}
