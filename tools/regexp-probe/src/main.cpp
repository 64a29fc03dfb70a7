// regexp-probe: a developer's tool that drives the RegExp component through the binding, as
// the pages do, one JSON request per line on standard input and one JSON answer per line on
// standard output, for differential tests against other engines.
#include <exception>
#include <iostream>
#include <string>

#include "Answer.h"
#include "Request.h"
#include "com/Runtime.h"
#include "regexp/Registration.h"

int main() {
    std::ios::sync_with_stdio(false);
    if (com::failed(com::CoInitialize(nullptr))) {
        std::cerr << "regexp-probe: the object runtime did not initialise\n";
        return 1;
    }
    if (const com::HRESULT registered = regexp::registerRegExpClass(); com::failed(registered)) {
        std::cerr << "regexp-probe: the RegExp component could not be registered\n";
        com::CoUninitialize();
        return 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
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
