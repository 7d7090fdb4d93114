# SPDX-License-Identifier: MIT
"""The windows (views) in sway's tree, one line each, read from swaymsg -t get_tree
on stdin:

    CON_ID PID FOCUSED VISIBLE FLOATING X Y WIDTH HEIGHT APP_ID TITLE

FOCUSED, VISIBLE and FLOATING are 1 or 0; X, Y, WIDTH and HEIGHT are the
client area's, in the output's coordinates; the title comes last, as it may
hold blanks."""
import json
import sys


def views(node, floating=False):
    if node.get("pid"):
        rect, inner = node["rect"], node["window_rect"]
        yield (node["id"], node["pid"], int(node["focused"]), int(node.get("visible", False)), int(floating),
               rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"], inner["height"],
               node.get("app_id") or "-", node.get("name") or "")
    for child in node.get("nodes", []):
        yield from views(child, floating)
    for child in node.get("floating_nodes", []):
        yield from views(child, True)


for view in views(json.load(sys.stdin)):
    print(*view)
