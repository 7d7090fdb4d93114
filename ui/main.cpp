// SPDX-License-Identifier: MIT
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
    // plugin (6.4, Debian 12's) can hang for good as it disconnects. Its
    // display waits for its event thread, and that thread waits in
    // wl_display_read_events() for a read that never comes (seen on two
    // busy cores: the window closed, and the process stayed). The windows
    // are gone by now and lanwake keeps nothing to save, so nothing is lost.
    if (TApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
