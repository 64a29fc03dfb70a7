// regexp-probe: a developer's tool that drives the RegExp component through the binding, as
// the pages do, one JSON request per line on standard input and one JSON answer per line on
// standard output, for differential tests against other engines. Its switches (CommandLine.h)
// choose how the component matches, for testing every executor through the same requests.
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "Answer.h"
#include "CommandLine.h"
#include "Request.h"
#include "com/Runtime.h"
#include "regexp/EngineOptions.h"
#include "regexp/Registration.h"

namespace {

constexpr int usageExitCode = 2;

// The switches go to the component with its class entry: every RegExp object it makes carries
// them.
regexp::EngineOptions engineOptionsOf(const probe::CommandLine& commandLine) {
    regexp::EngineOptions options;
    options.programOnly = commandLine.programOnly;
    options.linearFirst = commandLine.linearFirst;
    options.backtrackingBudget = commandLine.backtrackingBudget;
    options.sequenceSearch = commandLine.sequenceSearch;
    options.anchoredPcre2 = commandLine.anchoredPcre2;
    options.dfa = commandLine.dfa;
    options.onePass = commandLine.onePass;
    options.relaxedPlan = commandLine.relaxedPlan;
    options.dfaFirst = commandLine.dfaFirst;
    options.reverseSuffix = commandLine.reverseSuffix;
    options.pcre2HandsOver = commandLine.pcre2HandsOver;
    options.literalSet = commandLine.literalSet;
    options.memo = commandLine.memo;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    regexp::EngineOptions options;
    try {
        const probe::CommandLine commandLine =
            probe::parseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
        if (commandLine.helpWanted) {
            std::cout << probe::usageText();
            return 0;
        }
        options = engineOptionsOf(commandLine);
    } catch (const probe::UsageError& error) {
        std::cerr << "regexp-probe: " << error.what() << '\n' << probe::usageText();
        return usageExitCode;
    }
    if (com::failed(com::CoInitialize(nullptr))) {
        std::cerr << "regexp-probe: the object runtime did not initialise\n";
        return 1;
    }
    if (const com::HRESULT registered = regexp::registerRegExpClass(options);
        com::failed(registered)) {
        std::cerr << "regexp-probe: the RegExp component could not be registered\n";
        com::CoUninitialize();
        return 1;
    }
    // Every line in gets one line out, a blank one too, so a client can pair them by count.
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            std::cout << probe::errorAnswer("empty request") << '\n' << std::flush;
            continue;
        }
        std::string reply;
        try {
            reply = probe::answer(probe::parseRequest(line));
        } catch (const probe::BadRequest& error) {
            reply = probe::errorAnswer(std::string("Unreadable request: ") + error.what());
        } catch (const std::exception& error) {
            reply = probe::errorAnswer(error.what());
        }
        std::cout << reply << '\n' << std::flush;
    }
    com::CoUninitialize();
    return 0;
}
