#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Checks that every relative link in Markdown pages points at a file that
# exists, and every #anchor at a heading of the page it names, as GitHub
# makes anchors from headings. Links to other sites are left alone: whether
# they answer is not ours to test, and the tests run offline.
# usage: check-links.py PAGE-OR-FOLDER...   (a folder: its *.md pages)
# Prints one line per broken link, FILE:LINE: TARGET: why; exits 1 if any.
import os
import re
import sys

FENCE = re.compile(r"^\s*(```|~~~)")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
# [text](target) and ![alt](target), with an optional "title"; the text may
# hold one level of brackets, as an image inside a link does.
INLINE = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$")
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)(?:\s+#+)?\s*$")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def prose_lines(path):
    """(number, line) of the lines outside fenced code, code spans blanked."""
    with open(path, encoding="utf-8") as page:
        fenced = False
        for number, line in enumerate(page, 1):
            if FENCE.match(line):
                fenced = not fenced
                continue
            if not fenced:
                yield number, CODE_SPAN.sub(lambda m: " " * len(m.group(0)), line.rstrip("\n"))


def slug(heading):
    """The anchor GitHub gives a heading's text."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)  # a link: its text
    text = text.replace("`", "").lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def anchors(path, cache={}):
    if path not in cache:
        seen = {}
        found = set()
        with open(path, encoding="utf-8") as page:
            fenced = False
            for line in page:
                if FENCE.match(line):
                    fenced = not fenced
                    continue
                match = HEADING.match(line) if not fenced else None
                if match:
                    base = slug(match.group(2))
                    count = seen.get(base, 0)
                    seen[base] = count + 1
                    found.add(base if count == 0 else f"{base}-{count}")
        cache[path] = found
    return cache[path]


def check(path):
    broken = []
    for number, line in prose_lines(path):
        targets = [m.group(1) for m in INLINE.finditer(line)]
        reference = REFERENCE.match(line)
        if reference:
            targets.append(reference.group(1))
        for target in targets:
            if not target or SCHEME.match(target) or target.startswith("//"):
                continue
            file_part, _, anchor = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
            if not os.path.exists(linked):
                broken.append((number, target, "no such file"))
            elif anchor:
                if not linked.endswith(".md") or os.path.isdir(linked):
                    broken.append((number, target, "an anchor into a file that is no Markdown page"))
                elif anchor not in anchors(linked):
                    broken.append((number, target, "no such heading"))
    return broken


def main(arguments):
    if not arguments:
        print("usage: check-links.py PAGE-OR-FOLDER...", file=sys.stderr)
        return 2
    pages = []
    for argument in arguments:
        if os.path.isdir(argument):
            pages += sorted(os.path.join(argument, name) for name in os.listdir(argument) if name.endswith(".md"))
        else:
            pages.append(argument)
    status = 0
    for page in pages:
        for number, target, why in check(page):
            print(f"{page}:{number}: {target}: {why}")
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
