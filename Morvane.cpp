#include "Application.h"
#include "Unit1.h"

int main(int, char* argv[]) {
    TApplication application(argv[0]);
    Application->SetHelpFile(QStringLiteral("Morvane.hlp"));
    Application->SetTitle(QStringLiteral("Morvane"));
    Application->CreateForm(Form1);
    return Application->Run();
}
