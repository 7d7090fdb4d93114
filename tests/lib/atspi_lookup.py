# SPDX-License-Identifier: MIT
"""What the scripts that read lanwake through the accessibility bus (AT-SPI)
share: waiting on the tree, which changes under them while windows come and
go, and finding lanwake's application in it by its process."""
import time

import pyatspi


def within(seconds, probe):
    """probe()'s first true result within the time given, else None."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            result = probe()
        except Exception:  # the tree changes under us while windows come and go
            result = None
        if result or time.monotonic() > deadline:
            return result
        time.sleep(0.1)


def application(pid):
    """The accessible application of process pid, else None."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None
