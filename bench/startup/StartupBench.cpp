// Start-up and results-box benchmark of regexp-demo, printed side by side with its floors:
//  - time from process start to the first paint of the window, and peak resident memory,
//    of regexp-demo and of a minimal Qt Widgets program with one window;
//  - listing 100,000 matches into a results box through the match-listing operation, against
//    setting the box's whole text once (and, for scale, appending line by line to Qt's box).
// Goals: start-up within 1.3x of the minimal program; listing within 1.5x of one setting.
// The window with one label is a second floor: the first text drawn loads the font
// configuration, which an empty window never does.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QWidget>

#include "BoxTargets.h"
#include "operations/MatchListing.h"
#include "vcl/Application.h"
#include "vcl/Memo.h"

extern char** environ;

namespace {

constexpr int startupRuns = 15;
constexpr int listedLines = 100'000;
constexpr int listingRuns = 5;

long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

struct StartupRun {
    double milliseconds;
    long peakKilobytes;
};

// Starts `program`, which prints the moment of its first paint and then ends.
StartupRun runOnce(const char* program) {
    int output[2];
    if (pipe(output) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* arguments[] = {const_cast<char*>(program), nullptr};
    pid_t child = 0;
    const long long started = monotonicNanoseconds();
    if (posix_spawn(&child, program, &actions, nullptr, arguments, environ) != 0) {
        throw std::runtime_error(std::string("cannot start ") + program);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    std::string printed;
    char buffer[256];
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;) {
        printed.append(buffer, static_cast<std::size_t>(got));
    }
    close(output[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    long long painted = 0;
    if (std::sscanf(printed.c_str(), "first-paint-ns %lld", &painted) != 1 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        throw std::runtime_error(std::string(program) + " did not report its first paint");
    }
    return {static_cast<double>(painted - started) / 1e6, usage.ru_maxrss};
}

template <class T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct StartupFigures {
    double medianMilliseconds;
    double fastestMilliseconds;
    long peakKilobytes;
};

StartupFigures measureStartup(const char* program) {
    std::vector<double> times;
    std::vector<long> peaks;
    runOnce(program);  // warm the file cache
    for (int run = 0; run < startupRuns; ++run) {
        const StartupRun once = runOnce(program);
        times.push_back(once.milliseconds);
        peaks.push_back(once.peakKilobytes);
    }
    return {median(times), *std::min_element(times.begin(), times.end()), median(peaks)};
}

template <class Work>
double fastestMilliseconds(Work work) {
    double fastest = 1e300;
    for (int run = 0; run < listingRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        fastest = std::min(fastest, took.count());
    }
    return fastest;
}

void benchmarkListing() {
    TApplication application{"regexp-demo-bench"};
    application.Initialize();  // COM and the component, as the program starts them
    QWidget window;
    window.resize(289, 484);
    auto* memo = new TMemo(&window);
    memo->setGeometry(8, 8, 257, 400);
    window.show();
    QCoreApplication::processEvents();

    std::string source;
    std::string listed;
    for (int line = 0; line < listedLines; ++line) {
        const std::string number = std::to_string(100000 + line);
        source += number + " items\r\n";
        listed += number + "\r\n";
    }

    // Each measurement ends with the event loop's turn, so the box has shown the text.
    const double throughOperation = fastestMilliseconds([&] {
        memo->SetText("");
        MemoResults results(*memo);
        operations::listMatches(u"[0-9]+", source, results);
        QCoreApplication::processEvents();
    });
    if (memo->Text() != listed) {
        throw std::runtime_error("the operation listed something else");
    }
    const double settingOnce = fastestMilliseconds([&] {
        memo->SetText("");
        memo->SetText(listed);
        QCoreApplication::processEvents();
    });
    const QString line = QStringLiteral("100000");
    double appendingEach = 0;
    {
        const auto start = std::chrono::steady_clock::now();
        memo->setPlainText(QString());
        for (int count = 0; count < listedLines; ++count) {
            memo->appendPlainText(line);
        }
        QCoreApplication::processEvents();
        appendingEach =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    }

    std::printf("\nListing %d matches into a results box (fastest of %d)\n", listedLines,
                listingRuns);
    std::printf("  %-44s %9.1f ms\n", "match-listing operation into a TMemo", throughOperation);
    std::printf("  %-44s %9.1f ms\n", "setting the box's whole text once", settingOnce);
    std::printf("  %-44s %9.1f ms  (Qt's box, one line at a time, once)\n",
                "appendPlainText per line", appendingEach);
    std::printf("  ratio operation / one setting: %.2f  (goal <= 1.50)\n",
                throughOperation / settingOnce);
}

}  // namespace

int main() {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    std::printf("Platform: %s\n",
                std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "(display)");
    try {
        const StartupFigures floor = measureStartup(MINIMAL_WINDOW_PROGRAM);
        const StartupFigures textFloor = measureStartup(MINIMAL_LABEL_WINDOW_PROGRAM);
        const StartupFigures demo = measureStartup(REGEXP_DEMO_PROBE_PROGRAM);
        std::printf("\nStart-up to first paint (%d runs each)   median      fastest   peak RSS\n",
                    startupRuns);
        auto row = [](const char* name, const StartupFigures& figures) {
            std::printf("  %-36s %7.1f ms %8.1f ms %7ld KiB\n", name, figures.medianMilliseconds,
                        figures.fastestMilliseconds, figures.peakKilobytes);
        };
        row("minimal Qt Widgets window", floor);
        row("minimal window with one label", textFloor);
        row("regexp-demo", demo);
        std::printf("  ratio regexp-demo / minimal window: time %.2f (goal <= 1.30), memory %.2f\n",
                    demo.medianMilliseconds / floor.medianMilliseconds,
                    static_cast<double>(demo.peakKilobytes) / floor.peakKilobytes);
        std::printf("  ratio regexp-demo / window with label: time %.2f, memory %.2f\n",
                    demo.medianMilliseconds / textFloor.medianMilliseconds,
                    static_cast<double>(demo.peakKilobytes) / textFloor.peakKilobytes);
        benchmarkListing();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "startup-bench: %s\n", failure.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
