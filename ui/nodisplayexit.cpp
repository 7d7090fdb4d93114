// SPDX-License-Identifier: MIT
#include "ui/nodisplayexit.h"

#include <QDir>
#include <QLibraryInfo>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Whether Qt would find a Wayland platform plugin: in the folders Qt looks
// in for plugins, a platforms/libqwayland-*.so.
bool waylandPluginInstalled()
{
    QStringList platformFolders = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    QStringList pluginFolders = qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    pluginFolders.append(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    for (const QString &folder : std::as_const(pluginFolders))
        platformFolders.append(folder + QStringLiteral("/platforms"));
    for (const QString &folder : std::as_const(platformFolders)) {
        if (!QDir(folder).entryList({QStringLiteral("libqwayland-*")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

} // namespace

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
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!x11 && !wayland)
        reason = QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
    else if (!x11 && !waylandPluginInstalled())
        reason = QStringLiteral("only a Wayland display is set and Qt's Wayland plugin is missing; "
                                "install qt6-wayland");
    else if (!s_held.isEmpty())
        reason = s_held.front().message.trimmed();
    std::fprintf(stderr, "lanwake: cannot open a display: %s\n", qPrintable(reason));
    std::fflush(stderr);
    std::_Exit(1);
}
