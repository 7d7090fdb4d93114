// SPDX-License-Identifier: MIT
// main() for the window's tests: one TApplication for the whole run, on Qt's
// offscreen platform (with the screen the build names) unless another is
// asked for, since Qt allows only one
// application object per process and gtest_discover_tests runs the binary
// at build time, where there may be no display.
#include "ui/tapplication.h"

#include <gtest/gtest.h>

#include <QByteArray>

#ifndef LANWAKE_TEST_PLATFORM
#define LANWAKE_TEST_PLATFORM "offscreen"
#endif

namespace {

QtMessageHandler defaultHandler = nullptr;

// A connection that fails at run time is a bug: fail the test that made it.
void failOnConnectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("QObject::connect")))
        ADD_FAILURE() << "Qt warned: " << message.toStdString();
    // The offscreen platform says this of every message box it shows.
    if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    defaultHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", LANWAKE_TEST_PLATFORM);
    testing::InitGoogleTest(&argc, argv);
    defaultHandler = qInstallMessageHandler(failOnConnectWarnings);
    TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
