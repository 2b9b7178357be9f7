/*
 * Ends with status 1, before any application object exists, if RequireDisplay fails; otherwise
 * builds the window and runs the event loop.
 */
#include "platform/Application.h"
#include "ui/StartUp.h"

int main(int, char* argv[]) {
    if (!morvane::platform::RequireDisplay()) return 1;
    TApplication application(argv[0]);
    StartUp();
    return Application->Run();
}
