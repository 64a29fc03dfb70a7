/*
 * Builds the Qt application object and everything that hangs on it, runs the event loop, and takes
 * it all down in reverse. The constructor derives the title from the executable's path, then
 * creates the Qt object before fonts, accessibility and icon are set up. Startup hooks wait in a
 * process-wide list until Initialize runs them and keeps the end step each returns. The destructor
 * drops forms first, then runs the end steps, then deletes the Qt object.
 */
#include "vcl/Application.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "FailureBox.h"
#include "QtApplication.h"
#include "QtText.h"
#include "WorkThreadControl.h"
#include "vcl/Accessibility.h"
#include "vcl/FailureText.h"
#include "vcl/Form.h"
#include "vcl/Graphics.h"

TApplication* Application = nullptr;

namespace {

// The list is built on first use, so a hook registered during static initialisation finds it
// ready.
std::vector<TApplication::StartupHook>& registeredHooks() {
    static std::vector<TApplication::StartupHook> hooks;
    return hooks;
}

std::string runningExecutable() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("application") : path.string();
}

// The program icon. Qt's image reader would load every image-format plugin to recognise an
// XPM picture, a millisecond and more at each start; Qt's own XPM decoder takes the picture's
// strings directly, so an XPM resource (strings without escapes) is handed to it.
QIcon programIcon(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray text = file.readAll();
    if (!text.startsWith("/* XPM */")) {
        return QIcon(path);
    }
    std::vector<QByteArray> strings;
    // Takes the text between each pair of quotes: with quotes at 10 and 13, mid(11, 2) is kept and
    // the search resumes at 14. An unpaired last quote ends the loop.
    for (qsizetype start = text.indexOf('"'); start >= 0; start = text.indexOf('"', start)) {
        const qsizetype end = text.indexOf('"', start + 1);
        if (end < 0) {
            break;
        }
        strings.push_back(text.mid(start + 1, end - start - 1));
        start = end + 1;
    }
    // These pointers borrow from `strings`, which must stay unchanged until the image has been
    // decoded.
    std::vector<const char*> lines;
    for (const QByteArray& string : strings) {
        lines.push_back(string.constData());
    }
    lines.push_back(nullptr);
    const QImage image(lines.data());
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

}  // namespace

namespace vcl {
std::string titleFromExecutablePath(std::string_view path) {
    // Only the last extension goes: "/opt/viewer.tar.gz" gives "viewer.tar".
    return std::filesystem::path(path).stem().string();
}
}  // namespace vcl

TApplication::TApplication(std::string_view executablePath)
    : argument0_(executablePath.empty() ? runningExecutable() : std::string(executablePath)) {
    title_ = vcl::titleFromExecutablePath(argument0_);
    // Qt keeps referring to the argument count and array, so they and the string behind them are
    // members that outlive qtApplication_.
    arguments_[0] = argument0_.data();
    qtApplication_ = std::make_unique<vcl::QtApplication>(argumentCount_, arguments_);
    // The main form's close ends the program, not the closing of whatever window is last.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setApplicationName(vcl::toQString(title_));
    QGuiApplication::setDesktopFileName(vcl::toQString(title_));
    vcl::installLayoutFonts();
    vcl::installAccessibleInterfaces();
    const QIcon icon = programIcon(QStringLiteral(":/MAINICON"));
    if (!icon.isNull()) {
        QGuiApplication::setWindowIcon(icon);
    }
    Application = this;
}

TApplication::~TApplication() {
    while (!forms_.empty()) {
        forms_.pop_back();
    }
    while (!endSteps_.empty()) {
        // Taken off the list before it runs, last registered first; a hook may return an empty
        // step, which is skipped.
        EndStep step = std::move(endSteps_.back());
        endSteps_.pop_back();
        if (step) {
            step();
        }
    }
    qtApplication_.reset();
    Application = nullptr;
}

void TApplication::registerStartupHook(StartupHook hook) {
    registeredHooks().push_back(std::move(hook));
}

void TApplication::registerWorkThreadHook(StartupHook hook) {
    vcl::addWorkThreadHook(std::move(hook));
}

void TApplication::Initialize() {
    // Each call runs every hook again and adds its end steps again.
    for (const StartupHook& hook : registeredHooks()) {
        endSteps_.push_back(hook());
    }
}

void TApplication::adoptForm(std::unique_ptr<TForm> form) {
    forms_.push_back(std::move(form));
}

int TApplication::Run() {
    if (TForm* main = MainForm()) {
        main->show();
    }
    return QCoreApplication::exec();
}

void TApplication::Terminate() {
    vcl::stopEveryWorkThread();
    QCoreApplication::quit();
}

void TApplication::ShowException(std::string_view message) {
    vcl::FailureBox box(vcl::toQString(title_), vcl::toQString(vcl::failureText(message)),
                        MainForm());
    box.exec();
}
