// prism-demo: a square prism turning in a window.
#include "ProgramIcon.h"
#include "Unit1/Unit1.h"
#include "platform/Application.h"

int main()
{
    Application->Initialize();
    Application->SetIcon(programIcon);
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
