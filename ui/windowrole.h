// SPDX-License-Identifier: MIT
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Screen readers see the main window (TForm1) as a frame, as they see any
// application's main window, not as a filler: a plain QWidget window is
// otherwise exposed as a client area. A factory for
// QAccessible::installFactory(); null for every other class.
QAccessibleInterface *windowAccessible(const QString &className, QObject *object);
