// Morvane's start-up exactly as the program runs it, quitting once the window is shown: the
// program itself reads no command line, so it cannot be told to quit.

#include <QTimer>

#include "Application.h"
#include "Unit1.h"

int main(int, char* argv[]) {
    TApplication application(argv[0]);
    Application->SetHelpFile(QStringLiteral("Morvane.hlp"));
    Application->SetTitle(QStringLiteral("Morvane"));
    Application->CreateForm(Form1);
    QTimer::singleShot(0, Application, &QCoreApplication::quit);  // runs once the loop has shown it
    return Application->Run();
}
