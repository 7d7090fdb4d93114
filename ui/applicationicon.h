// SPDX-License-Identifier: MIT
#pragma once

class QApplication;

// Gives `app` its icon: the icon theme's where it has one, as the desktop
// entry names it (LANWAKE_APP_ID), else the same picture built in. The
// built-in one is set at once; the theme is asked once the first window has
// been painted.
void setApplicationIcon(QApplication *app);
