// SPDX-License-Identifier: MIT
#pragma once

class QEvent;
class QObject;
class QWidget;

// While a box is open, the other windows take no input, though the box is
// not modal in Qt's sense (which would make Qt ignore a request to close the
// main window). TApplication::notify() asks these two for every event.

// Whether `event` is a person's input: keys, the mouse, touch, a shortcut,
// an input method's text, a drag.
bool isUserInput(const QEvent *event);

// Where input for `receiver` goes while `box` is open: to the receiver, if
// it is part of the box (or neither a widget nor a window); to the box, for
// keys that reached another window; nowhere (null) for anything else, and a
// click there brings the box to the front.
QObject *gatedReceiver(QObject *receiver, QEvent *event, QWidget *box);
