/*
 * Sets up the application object, then copies Form1 to the engine after CreateForm has run.
 */
#include "ui/StartUp.h"

#include "engine/MainFormView.h"
#include "platform/Application.h"
#include "ui/Unit1.h"

void StartUp() {
    Application->SetHelpFile(QStringLiteral("Morvane.hlp"));
    Application->SetTitle(QStringLiteral("Morvane"));
    Application->CreateForm(Form1);
    morvane::Form1 = Form1;
}
