// The program: application object, title, main window, message loop.
#include <cstdio>
#include <exception>
#include <string>

#include "core/counters/CounterTable.h"
#include "core/table/IfTableSnapshot.h"
#include "ui/Unit1.h"
#include "vcl/Forms.h"

// Stops with exit code 1 and the reason on stderr when no display is available, before any
// application object exists. Otherwise the form is created with the table reader and the counter
// reader as callbacks, and the message loop runs until it ends.
int main(int argc, char* argv[])
{
    std::string reason;
    if (!TApplication::DisplayAvailable(reason)) {
        std::fprintf(stderr, "vantrel: %s\n", reason.c_str());
        return 1;
    }
    TApplication application(argc, argv);
    try {
        Application->Initialize();
        Application->Title = "Vantrel -- brought to you by Osgrim";
        TForm1* Form1 = nullptr;
        Application->CreateForm(
            Form1, [](bool sortByIndex) { return FetchIfTable(sortByIndex); },
            [](CounterTable& counters) { static_cast<void>(ReadInterfaceCounters(counters)); });
        Application->Run();
    } catch (const std::exception& error) {
        // A std::exception from set-up or the loop ends here, and the exit code is still 0.
        Application->ShowException(error);
    }
    return 0;
}
