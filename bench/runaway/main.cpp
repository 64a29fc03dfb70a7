// runaway-bench: runs each hostile case of tests/runaway once through the binding and prints
// how long its operation took (Execute with every match read, or Replace), what it ended with,
// and how long the ordinary operation after it took on the same object. With --advisories it
// runs the patterns of public ReDoS advisories instead, beside V8 (AdvisoryRun.h).
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "AdvisoryRun.h"
#include "CaseRunner.h"
#include "CoRegExp.h"
#include "HostileCases.h"
#include "com/Runtime.h"
#include "regexp/Registration.h"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The outcome, cut to a width a terminal shows on one line.
std::string shortened(std::string text, std::size_t width) {
    // Cut at 100, a longer text keeps 97 bytes and the three dots.
    if (text.size() > width)
        text = text.substr(0, width - 3) + "...";
    return text;
}

// The row is printed only after both operations have finished, so an exception from either leaves
// no partial row and the caller can print its own line for the case.
void printCase(const runaway::HostileCase& hostileCase) {
    const auto regExp = VBScript_RegExp_55_TLB::CoRegExp::Create();
    const runaway::PreparedCase prepared = runaway::prepare(hostileCase);

    // Filled in by run through the pointer, apart from the total, so the call's share can be told
    // from the reading of the matches.
    std::chrono::nanoseconds callTime{};
    const auto start = Clock::now();
    const runaway::Outcome outcome = runaway::run(*regExp, hostileCase, prepared, &callTime);
    const auto operationTime = Clock::now() - start;

    const auto nextStart = Clock::now();
    // Uses the same object on purpose: a new one would not show whether the hostile case left this
    // one slow or unusable.
    const std::vector<std::u16string> next = runaway::runNormalOperation(*regExp);
    const auto nextTime = Clock::now() - nextStart;
    // Both values must come back in this order and with nothing extra; "1" alone prints BAD.
    const bool nextNormal = next == std::vector<std::u16string>{u"1", u"22"};

    std::printf("%-46s %10.1f %10.1f  %-4s %-100s %8.3f %s\n", hostileCase.summary.c_str(),
                milliseconds(operationTime), milliseconds(callTime),
                runaway::accepts(hostileCase, outcome) ? "ok" : "BAD",
                shortened(runaway::describe(outcome, hostileCase.operation), 100).c_str(),
                milliseconds(nextTime), nextNormal ? "ok" : "BAD");
}

}  // namespace

int main(int argc, char** argv) {
    bool advisories = false;
    std::string filter;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--advisories") {
            advisories = true;
        } else if (argument == "--case" && index + 1 < argc) {
            // Consumes the following argument as the text. A --case at the very end has none, so
            // it falls through to the usage message and status 2.
            filter = argv[++index];
        } else {
            std::fprintf(argument == "--help" ? stdout : stderr,
                         "usage: runaway-bench [--advisories [--case TEXT]]\n"
                         "  --advisories  the patterns of public ReDoS advisories, beside V8\n"
                         "  --case TEXT   only the advisory cases whose name holds TEXT\n");
            return argument == "--help" ? 0 : 2;
        }
    }
    // The || keeps the order: the class is registered only once COM has been initialized.
    if (com::failed(com::CoInitialize(nullptr)) || com::failed(regexp::registerRegExpClass())) {
        std::fprintf(stderr, "runaway-bench: the component cannot be set up\n");
        return 1;
    }
    if (advisories) {
        // The status is held in a variable so that COM is shut down before returning, after the
        // run has released its own objects.
        const int status = runaway::runAdvisories(filter);
        com::CoUninitialize();
        return status;
    }
    std::printf("%-46s %10s %10s  %-4s %-100s %8s\n", "case", "total ms", "call ms", "", "outcome",
                "next ms");
    // Becomes 1 only when an exception escapes a case; a row marked BAD does not change it.
    int status = 0;
    for (const runaway::HostileCase& hostileCase : runaway::hostileCases()) {
        // Caught per case, so one that throws costs its own row and the remaining cases still run.
        try {
            printCase(hostileCase);
        } catch (const std::exception& error) {
            std::printf("%-46s aborted: %s\n", hostileCase.summary.c_str(), error.what());
            status = 1;
        }
        // Pushes each row out at once, so finished cases stay visible while a slow one runs, even
        // when stdout is a pipe or file.
        std::fflush(stdout);
    }
    std::printf(
        "\ntotal ms: the operation with every match read; call ms: the Execute or "
        "Replace call alone;\nnext ms: [0-9]+ over \"a1b22\" on the same object "
        "afterwards.\n");
    // Each RegExp object is local to printCase, so none is still held here.
    com::CoUninitialize();
    return status;
}
