// The end of a run: after the windows are gone, one quit request reaches the help viewer,
// naming the help file current at that moment.
// Usage: HelpQuitTest TIMES — chooses Help File that many times before closing the window.

#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "platform/Application.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/StartUp.h"
#include "ui/Unit1.h"

int main(int argc, char* argv[]) {
    const int helpFileChoices = argc > 1 ? std::atoi(argv[1]) : 0;
    auto log = std::make_shared<HelpLog>();
    bool windowsGoneAtQuit = false;
    {
        TApplication application(argv[0]);
        StartUp();  // the program's own start-up, short of its loop
        Application->SetHelpViewer(std::make_unique<RecordingHelpViewer>(log));
        QTimer::singleShot(0, [&] {
            for (int i = 0; i < helpFileChoices; ++i) Form1->HelpFile1->trigger();
            Form1->close();
        });
        Application->Run();
        windowsGoneAtQuit = Form1 == nullptr;
    }
    const char* expected = helpFileChoices == 0 ? "Morvane.hlp" : "\\Morvane.hlp";
    int quits = 0;
    for (const HelpRequest& r : log->requests) quits += r.command == HELP_QUIT ? 1 : 0;
    const HelpRequest& last = log->requests.back();
    const bool ok = quits == 1 && last.command == HELP_QUIT && last.helpFile == expected &&
                    last.owner == nullptr && last.data == 0 && windowsGoneAtQuit;
    std::printf("quit request for '%s' after %d Help File choices: %s\n", qPrintable(last.helpFile),
                helpFileChoices, ok ? "as expected" : "WRONG");
    return ok ? 0 : 1;
}
