// SPDX-License-Identifier: MIT
#include "nodisplayexit.h"
#include "tapplication.h"
#include "tform1.h"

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
