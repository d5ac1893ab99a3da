// Shows the error box of a refused step, as the program would if its step were 3: a program
// of the core and one side of the platform layer (the Windows program's tests build it for
// Win32, the web page's for the browser), for the test of the message with the user's
// decimal separator. The program itself never refuses its step.
#include "Unit1/Scene.h"
#include "platform/Application.h"
#include "platform/RegionalSettings.h"

int main()
{
    Application->Initialize();
    runHandler([] {
        Picture picture;
        Scene scene;
        scene.Image = &picture;
        config(scene, rgbColor(0xF0, 0xF0, 0xF0), 3.0f, decimalSeparator());
    });
    return 0;
}
