# SPDX-License-Identifier: MIT
# Form1's controls, clicked where a person would click them: points of the
# window's client area at 100 % scaling, the same in the Linux window and in
# the Windows one, whose controls have the same places. Functions only; the
# script that sources this defines click_at X Y, which clicks that point of
# its window its own way.
#
# The check box is clicked on its text, which ticks it as its box does in
# both windows; its box is drawn a little differently in each.

edit1() { click_at 108 18; }
button1() { click_at 268 40; }
checkbox1() { click_at 30 60; }
edit2() { click_at 164 58; }
