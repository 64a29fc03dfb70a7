// The program's entry point. The application object lives for the whole of main: its end
// destroys the window, then runs the start-up hooks' end steps (COM's uninitialisation among
// them). The program reads no argument, environment variable or file of its own.
#include <cstdlib>
#include <exception>
#include <iostream>

#include "Unit1.h"
#include "vcl/Application.h"

int main() {
    TApplication application;
    try {
        Application->Initialize();
        Application->CreateForm(frmRegExp);
    } catch (const std::exception& failure) {
        // The window could not be built: there is no failure display yet to show it in.
        std::cerr << Application->Title() << ": " << failure.what() << '\n';
        return EXIT_FAILURE;
    }
    return Application->Run();
}
