// SPDX-License-Identifier: MIT
#include "ui/desktop.h"
#include "ui/nodisplayexit.h"
#include "ui/tapplication.h"
#include "ui/tform1.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char **argv)
{
    std::unique_ptr<TApplication> app;
    {
        const NoDisplayExit noDisplay;
        app = std::make_unique<TApplication>(argc, argv);
    }
    int status = 0;
    {
        TForm1 form;
        form.show();
        status = app->exec();
    }
    // On Wayland, lanwake ends here, without taking Qt down: Qt's Wayland
    // plugin can hang for good as it disconnects, Debian 12's (Qt 6.4) and
    // Debian 13's (Qt 6.8) alike. Its display waits for its event thread to
    // end, and that thread waits in wl_display_read_events() for a read that
    // never comes (seen on two busy cores: the window closed, and the
    // process stayed; with Qt 6.8, 6 times in 32 closes, four lanwakes at
    // once). The windows are gone by now and lanwake keeps nothing to save,
    // so nothing is lost; nor is anything of lanwake's own on Wayland taken
    // down (ui/frontwatch.cpp, ui/waylandattention.cpp): it goes with the
    // process.
    if (Desktop::isWayland()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
