// Morvane's start-up exactly as the program runs it, quitting once the window is shown: the
// program itself reads no command line, so it cannot be told to quit.

#include <QTimer>

#include "platform/Application.h"
#include "ui/StartUp.h"

int main(int, char* argv[]) {
    TApplication application(argv[0]);
    StartUp();
    QTimer::singleShot(0, Application, &QCoreApplication::quit);  // runs once the loop has shown it
    return Application->Run();
}
