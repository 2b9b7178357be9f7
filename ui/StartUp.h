#pragma once

// The program's start-up short of its message loop: the application's help file name and
// title, then the main window. The application object must exist.
void StartUp();
