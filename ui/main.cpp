// SPDX-License-Identifier: MIT
#include "ui/nodisplayexit.h"
#include "ui/tapplication.h"
#include "ui/tform1.h"

#include <memory>

int main(int argc, char **argv)
{
    std::unique_ptr<TApplication> app;
    {
        const NoDisplayExit noDisplay;
        app = std::make_unique<TApplication>(argc, argv);
    }
    TForm1 form;
    form.show();
    return app->exec();
}
