#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the manual page frostleaf(6) from the game's own --help text, so the two never
disagree.

    tools/man_from_help.py FROSTLEAF_EXECUTABLE VERSION OUT_FILE
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngfile  # noqa: E402  (its atomic writer)


def roff(text):
    text = text.replace("\\", "\\\\").replace("-", "\\-")
    return "\\&" + text if text[:1] in ".'" else text


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    exe, version, out = sys.argv[1:]
    help_text = subprocess.run([exe, "--help"], check=True, capture_output=True, text=True).stdout
    lines = help_text.splitlines()
    page = [
        f'.TH FROSTLEAF 6 "" "frostleaf {version}" "Games"',
        ".SH NAME",
        "frostleaf \\- a 2D pixel\\-art platformer",
        ".SH SYNOPSIS",
        ".B frostleaf",
        "[\\fIoptions\\fR]",
        ".SH DESCRIPTION",
        roff(lines[0]) if lines else "",
        "With no options it opens its window on the title screen.",
        ".SH OPTIONS",
    ]
    flag = re.compile(r"^  (-\S+)(?: (\S+))?\s{2,}(.*)$")
    notes = []
    for line in lines[1:]:
        m = flag.match(line)
        if m:
            name, value, text = m.groups()
            page.append(".TP")
            page.append(f"\\fB{roff(name)}\\fR" + (f" \\fI{roff(value)}\\fR" if value else ""))
            page.append(roff(text))
        elif line.startswith(" " * 10) and page[-2] != ".TP" and page[-1] != ".SH OPTIONS":
            # A continuation line of --help stays a line of its own.
            page.append(".br")
            page.append(roff(line.strip()))
        elif line.strip() and not line.startswith("Usage:") and len(page) > 10:
            notes.append(roff(line.strip()))
    if notes:
        page += [".SH NOTES"] + notes
    page += [
        ".SH ENVIRONMENT",
        ".TP",
        "\\fBFROSTLEAF_CONTENT\\fR",
        "folder of the game's content, used when \\fB\\-\\-content\\-dir\\fR is not given",
        ".TP",
        "\\fBFROSTLEAF_LOG_LEVEL\\fR",
        "error, warning, info or debug, used when \\fB\\-\\-log\\-level\\fR is not given",
        ".TP",
        "\\fBXDG_DATA_HOME\\fR",
        "the saved progress and ghosts live in its \\fIfrostleaf\\fR folder",
        ".TP",
        "\\fBXDG_CONFIG_HOME\\fR",
        "the preferences and control bindings live in its \\fIfrostleaf\\fR folder",
        ".SH FILES",
        ".TP",
        "\\fI~/.local/share/frostleaf/progress.sav0\\fR",
        "the desktop progress: opened levels, best times and marks",
        ".TP",
        "\\fI~/.local/share/frostleaf/ghosts/\\fR",
        "the best run of each level per hero, replayed as a ghost",
        ".TP",
        "\\fI~/.config/frostleaf/preferences.json\\fR",
        "volumes, assists, the handheld coin balance and per\\-level records",
        ".TP",
        "\\fI~/.config/frostleaf/controls.json\\fR",
        "the keys and pad buttons changed on the controls page",
        ".PP",
        "With \\fB\\-\\-data\\-dir\\fR \\fIDIR\\fR all of them live in \\fIDIR\\fR.",
        ".SH EXIT STATUS",
        "0 when the run ends normally, 1 when it cannot start (no window, no content),",
        "2 for a command line it does not understand.",
    ]
    pngfile.write_atomic(out, ("\n".join(page) + "\n").encode())


if __name__ == "__main__":
    main()
