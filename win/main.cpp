// SPDX-License-Identifier: MIT
#include "win/tapplication.h"
#include "win/tform1.h"

#include <windows.h>

#include <exception>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    TApplication application(instance);
    try {
        TForm1 form(application);
        form.Show(showCommand);
        return application.Run();
    } catch (...) {
        // The window could not be made: say why, then give up.
        application.ShowError(std::current_exception());
        return 1;
    }
}
