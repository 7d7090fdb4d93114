// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <QList>
#include <QString>

// Held while the application object is made. Where no display can be opened,
// Qt reports each plugin it tried and aborts; this says so in one line instead
// and exits with status 1. Qt's platform messages are held back meanwhile and
// passed on when the display opened after all.
class NoDisplayExit {
public:
    NoDisplayExit();
    ~NoDisplayExit();
    NoDisplayExit(const NoDisplayExit &) = delete;
    NoDisplayExit &operator=(const NoDisplayExit &) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    struct Held {
        QtMsgType type;
        QByteArray category;
        QString message;
    };
    static inline QList<Held> s_held;
    static inline QtMessageHandler s_previous = nullptr;
};
