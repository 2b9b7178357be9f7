#include "platform/Application.h"
#include "ui/StartUp.h"

int main(int, char* argv[]) {
    TApplication application(argv[0]);
    StartUp();
    return Application->Run();
}
