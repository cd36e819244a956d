// Runs refreshes of the real main window offscreen, with callgrind counting
// only inside them (run with --collect-atstart=no), for instruction counts
// per refresh.
//   refresh_profile scripted|idle|netns REFRESHES
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FormHarness.h"
#include "tests/support/linux/PrivateNetns.h"
#include "tests/support/BusyTable.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The application object of the program itself, as the window expects.
    TApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "scripted";
    const int refreshes = argc > 2 ? std::atoi(argv[2]) : 200;

    BusyTable table;
    std::unique_ptr<PrivateNetns> netns;
    std::unique_ptr<PrivateNetns::Inside> inside;
    IfTableFetcher fetcher = [&table](bool) { return table.Snapshot(); };
    if (mode == "netns") {
        std::string error;
        netns = PrivateNetns::Create(8, &error);
        if (!netns) {
            std::fprintf(stderr, "refresh_profile: %s\n", error.c_str());
            return 1;
        }
        inside = std::make_unique<PrivateNetns::Inside>(*netns);
        fetcher = [](bool sortByIndex) { return FetchIfTable(sortByIndex); };
    }
    const bool moving = mode != "idle";
    FormHarness harness(fetcher);
    auto step = [&] {
        if (moving) {
            table.Advance();
            if (netns) {
                netns->SendTraffic();
            }
        }
    };
    // Warm up past the first samples and Qt's first-use work.
    for (int i = 0; i < 5; ++i) {
        step();
        harness.Refresh();
        FormHarness::Flush();
    }
    const long allBefore = harness.AllPaints();
    const long hiddenBefore = harness.HiddenPagePaints();
    for (int i = 0; i < refreshes; ++i) {
        step();
        CALLGRIND_TOGGLE_COLLECT;
        harness.Refresh();
        FormHarness::Flush();
        CALLGRIND_TOGGLE_COLLECT;
    }
    std::printf("%d refreshes, %.2f paints of the shown list and %.2f of a hidden one per refresh\n",
                refreshes, double(harness.AllPaints() - allBefore) / refreshes,
                double(harness.HiddenPagePaints() - hiddenBefore) / refreshes);
    return 0;
}
