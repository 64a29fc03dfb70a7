// The window under big results. For each case, in a process of its own so that its peak
// memory is its own:
//  - press: the Scratch page's button over 300,000 source lines, from the press until the
//    results are in the box, and how long an update request posted from another thread (as an
//    expose arrives from the display) waits for its paint while the press runs;
//  - component: the same match listing into a plain line sink, no window;
//  - floor: one setPlainText of the same result text into Qt's own box;
// and closing the window during a press, and pasting the source text into the Scratch page's
// source box.
// Goal: press within 1.5x of component + floor, and every repaint within 100 ms.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include "Unit1.h"
#include "com/Text.h"
#include "operations/MatchListing.h"
#include "vcl/Application.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int sourceLines = 300'000;
constexpr int runs = 3;

struct Case {
    const char* name;
    const char* pattern;
};
constexpr Case cases[] = {
    {"[0-9]+", "[0-9]+"},
    {"Scratch \\w+", "\\w+"},
    {"Scratch empty pattern", ""},
};

// Two numbers and five words in 30 characters a line, each line ended by CRLF as a source box
// gives it: 600,000 matches of [0-9]+, 1,500,000 of \w+, 9,000,001 of the empty pattern.
std::string sourceText() {
    std::string text;
    for (int line = 0; line < sourceLines; ++line) {
        text += "items " + std::to_string(100000 + line) + " costs " +
                std::to_string(100 + line % 900) + " today\r\n";
    }
    return text;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Collects what the operation lists, as a results box that is no widget.
class TextSink final : public operations::ResultsBox {
  public:
    void appendLine(std::string_view line) override {
        text += line;
        text += '\n';
        ++lines;
    }
    void clear() override {
        text.clear();
        lines = 0;
    }
    std::string text;
    long lines = 0;
};

// Posts an update of `widget` from another thread every 20 ms and records, for each, how long
// it waited for the widget's next paint.
class RepaintProbe : public QObject {
  public:
    explicit RepaintProbe(QWidget& widget) : widget_(widget) {
        widget_.installEventFilter(this);
        thread_ = std::thread([this] {
            while (!ending_) {
                if (!waiting_.exchange(true)) {
                    posted_ = Clock::now().time_since_epoch().count();
                    QMetaObject::invokeMethod(
                        &widget_, [this] { widget_.update(); }, Qt::QueuedConnection);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~RepaintProbe() override {
        ending_ = true;
        thread_.join();
        QCoreApplication::processEvents();
        widget_.removeEventFilter(this);
    }
    [[nodiscard]] double longestMilliseconds() const { return longest_; }
    [[nodiscard]] int paints() const { return paints_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_ && event->type() == QEvent::Paint && waiting_) {
            const auto waited = Clock::now().time_since_epoch().count() - posted_.load();
            longest_ = std::max(longest_, static_cast<double>(waited) / 1e6);
            ++paints_;
            waiting_ = false;
        }
        return false;
    }

  private:
    QWidget& widget_;
    std::thread thread_;
    std::atomic<bool> ending_ = false;
    std::atomic<bool> waiting_ = false;
    std::atomic<Clock::rep> posted_ = 0;
    double longest_ = 0;
    int paints_ = 0;
};

struct Figures {
    double milliseconds = 0;
    long peakKilobytes = 0;
    double longestRepaint = 0;
    double teardown = 0;
    long lines = 0;
};

// The program's window, as the program makes it, with the Scratch page in front; shown and
// exposed when `show` says so.
std::unique_ptr<TApplication> scratchPage(bool show) {
    auto application = std::make_unique<TApplication>("regexp-demo-bench");
    application->Initialize();
    application->CreateForm(frmRegExp);
    if (show) {
        frmRegExp->show();
        if (!QTest::qWaitForWindowExposed(frmRegExp)) {
            throw std::runtime_error("the window was never shown");
        }
    }
    frmRegExp->PageControl1->SetActivePage(frmRegExp->TabSheet6);
    return application;
}

// Runs `prepare` then `act` `runs` times; keeps the fastest `act`, its turn of the event loop
// included, and the longest repaint wait during any of them.
template <class Prepare, class Act>
void measureRounds(Figures& figures, const Prepare& prepare, const Act& act) {
    figures.milliseconds = 1e300;
    for (int run = 0; run < runs; ++run) {
        prepare();
        QCoreApplication::processEvents();
        RepaintProbe probe(*frmRegExp);
        const auto start = Clock::now();
        act();
        QCoreApplication::processEvents();
        figures.milliseconds = std::min(figures.milliseconds, millisecondsSince(start));
        figures.longestRepaint = std::max(figures.longestRepaint, probe.longestMilliseconds());
    }
}

Figures measurePress(const Case& c) {
    Figures figures;
    auto application = scratchPage(true);
    frmRegExp->Memo1->SetText(sourceText());
    frmRegExp->Edit4->SetText(c.pattern);
    measureRounds(
        figures, [] { frmRegExp->Memo2->SetText(""); },
        [] { frmRegExp->Button1->click(); });  // returns once the results are in the box
    const std::string listed = frmRegExp->Memo2->Text();
    figures.lines = static_cast<long>(std::count(listed.begin(), listed.end(), '\n'));
    figures.peakKilobytes = peakKilobytes();
    const auto start = Clock::now();
    frmRegExp->close();
    QCoreApplication::processEvents();
    application.reset();  // destroys the window with its boxes
    figures.teardown = millisecondsSince(start);
    return figures;
}

// Closing the window while a press runs: from the close to the end of Run and of the
// application object, the window's teardown included.
Figures measureCloseDuringPress(const Case& c) {
    Figures figures;
    auto application = scratchPage(false);  // Run shows it
    frmRegExp->Memo1->SetText(sourceText());
    frmRegExp->Edit4->SetText(c.pattern);
    Clock::time_point closed;
    QTimer::singleShot(0, frmRegExp, [] { frmRegExp->Button1->click(); });
    QTimer::singleShot(0, frmRegExp, [&] {  // runs inside the press
        closed = Clock::now();
        frmRegExp->close();
    });
    if (application->Run() != 0) {
        throw std::runtime_error("Run did not end with 0");
    }
    application.reset();
    figures.milliseconds = millisecondsSince(closed);
    figures.peakKilobytes = peakKilobytes();
    return figures;
}

// Pasting the source text into the Scratch page's source box with Ctrl+V.
Figures measurePaste() {
    Figures figures;
    const auto application = scratchPage(true);
    const std::string source = sourceText();
    QGuiApplication::clipboard()->setText(QString::fromStdString(source));
    measureRounds(
        figures,
        [] {
            frmRegExp->Memo1->SetText("");
            frmRegExp->Memo1->setFocus();
        },
        [] { QTest::keyClick(frmRegExp->Memo1, Qt::Key_V, Qt::ControlModifier); });
    if (frmRegExp->Memo1->Text() != source) {
        throw std::runtime_error("the pasted text reads back otherwise");
    }
    figures.lines = sourceLines;
    figures.peakKilobytes = peakKilobytes();
    return figures;
}

Figures measureComponent(const Case& c) {
    Figures figures;
    TApplication application{"regexp-demo-bench"};
    application.Initialize();  // COM for this thread
    const std::string source = sourceText();
    figures.milliseconds = 1e300;
    for (int run = 0; run < runs; ++run) {
        TextSink sink;
        const auto start = Clock::now();
        operations::listMatches(com::toWide(c.pattern), source, sink);
        figures.milliseconds = std::min(figures.milliseconds, millisecondsSince(start));
        figures.lines = sink.lines;
    }
    figures.peakKilobytes = peakKilobytes();
    return figures;
}

Figures measureFloor(const Case& c) {
    Figures figures;
    TApplication application{"regexp-demo-bench"};
    application.Initialize();
    QString text;
    {
        TextSink sink;
        operations::listMatches(com::toWide(c.pattern), sourceText(), sink);
        text = QString::fromStdString(sink.text);
        figures.lines = sink.lines;
    }
    QWidget window;
    window.resize(289, 484);
    auto* box = new QPlainTextEdit(&window);
    box->setGeometry(8, 237, 257, 108);
    window.show();
    QCoreApplication::processEvents();
    figures.milliseconds = 1e300;
    for (int run = 0; run < runs; ++run) {
        box->setPlainText(QString());
        QCoreApplication::processEvents();
        const auto start = Clock::now();
        box->setPlainText(text);
        QCoreApplication::processEvents();
        figures.milliseconds = std::min(figures.milliseconds, millisecondsSince(start));
    }
    figures.peakKilobytes = peakKilobytes();
    return figures;
}

// Runs this program again for one part of one case and reads the figures it prints.
Figures runChild(const char* self, const char* part, int caseIndex) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QString::fromLocal8Bit(self),
                  {QString::fromLatin1(part), QString::number(caseIndex)});
    const bool ended = process.waitForFinished(-1);
    const QByteArray answer = process.readAllStandardOutput();
    Figures figures;
    if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        std::sscanf(answer.constData(), "%lf %ld %lf %lf %ld", &figures.milliseconds,
                    &figures.peakKilobytes, &figures.longestRepaint, &figures.teardown,
                    &figures.lines) != 5) {
        throw std::runtime_error(std::string("the ") + part + " measurement failed");
    }
    return figures;
}

int child(std::string_view part, int caseIndex) {
    const Case& c = cases[caseIndex];
    const Figures figures = part == "press"       ? measurePress(c)
                            : part == "paste"     ? measurePaste()
                            : part == "close"     ? measureCloseDuringPress(c)
                            : part == "component" ? measureComponent(c)
                                                  : measureFloor(c);
    std::printf("%f %ld %f %f %ld\n", figures.milliseconds, figures.peakKilobytes,
                figures.longestRepaint, figures.teardown, figures.lines);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    try {
        if (argc == 3) {
            return child(argv[1], std::atoi(argv[2]));
        }
        const QCoreApplication launcher(argc, argv);
        std::printf(
            "Platform: %s; %d source lines; fastest of %d presses, peak RSS per process\n\n",
            std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "(display)",
            sourceLines, runs);
        std::printf("%-22s %9s | %10s %8s | %10s %8s | %10s %8s %6s | %11s %9s\n", "case", "lines",
                    "component", "peak", "setPlain", "peak", "press", "peak", "ratio",
                    "repaint max", "teardown");
        for (int index = 0; index < static_cast<int>(std::size(cases)); ++index) {
            const Figures component = runChild(argv[0], "component", index);
            const Figures floor = runChild(argv[0], "floor", index);
            const Figures press = runChild(argv[0], "press", index);
            std::printf(
                "%-22s %9ld | %7.0f ms %5ld MB | %7.0f ms %5ld MB | %7.0f ms %5ld MB %6.2f | %8.0f "
                "ms %6.0f ms\n",
                cases[index].name, component.lines, component.milliseconds,
                component.peakKilobytes / 1024, floor.milliseconds, floor.peakKilobytes / 1024,
                press.milliseconds, press.peakKilobytes / 1024,
                press.milliseconds / (component.milliseconds + floor.milliseconds),
                press.longestRepaint, press.teardown);
            std::fflush(stdout);
        }
        const int emptyPattern = static_cast<int>(std::size(cases)) - 1;
        const Figures close = runChild(argv[0], "close", emptyPattern);
        std::printf(
            "\nClosing the window during the press with the empty pattern: %.0f ms to the "
            "end of the application object\n",
            close.milliseconds);
        const Figures paste = runChild(argv[0], "paste", 0);
        std::printf(
            "\nPasting the %d source lines into Scratch's source box: %.0f ms, peak %ld MB, "
            "repaint max %.0f ms\n",
            sourceLines, paste.milliseconds, paste.peakKilobytes / 1024, paste.longestRepaint);
        std::printf(
            "\nratio: press / (component + setPlain); goal <= 1.50. repaint max: the longest "
            "wait of an update request for its paint during the presses; goal <= 100 ms.\n");
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "window-bench: %s\n", failure.what());
        return 1;
    }
    return 0;
}
