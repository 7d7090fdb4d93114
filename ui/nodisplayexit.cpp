// SPDX-License-Identifier: MIT
#include "ui/nodisplayexit.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

NoDisplayExit::NoDisplayExit() { s_previous = qInstallMessageHandler(&NoDisplayExit::handle); }

NoDisplayExit::~NoDisplayExit()
{
    qInstallMessageHandler(s_previous);
    for (const Held &held : std::exchange(s_held, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        s_previous(held.type, context, held.message);
    }
}

void NoDisplayExit::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray category(context.category ? context.category : "");
    if (type != QtFatalMsg) {
        if (category.startsWith("qt.qpa"))
            s_held.append({type, category, message});
        else
            s_previous(type, context, message);
        return;
    }

    // Qt gives up on the platform only after its plugin said why, e.g.
    // "qt.qpa.xcb: could not connect to display :1".
    QString reason = QStringLiteral("no window system answered");
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        reason = QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
    else if (!s_held.isEmpty())
        reason = s_held.front().message.trimmed();
    std::fprintf(stderr, "lanwake: cannot open a display: %s\n", qPrintable(reason));
    std::fflush(stderr);
    std::_Exit(1);
}
