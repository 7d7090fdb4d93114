// SPDX-License-Identifier: MIT
#include "ui/windowrole.h"

#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

QAccessibleInterface *windowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TForm1") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}
