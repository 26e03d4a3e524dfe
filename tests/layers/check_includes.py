"""Fails on an include across the layering lines of src/.

    python3 check_includes.py SRC_DIR

Each folder of src/ may include the folders its row below names (and its own
headers); anything else is a crossing, printed as "FILE:LINE: FOLDER may not
include "HEADER"" with exit status 1. The build keeps the same lines for
platform/ and the front end (each library compiles against an include root of
what it may see); this check also holds the lines inside one library: a mode
includes no other mode, and actors reach the modes' controllers (through their
Instance) but the modes do not reach each other.
"""

import os
import re
import sys

SHARED = {"platform", "progress", "game"}
MODE_SEES = SHARED | {"actors", "sound", "effects", "game_types.h"}
ALLOWED = {
    "platform": {"platform"},
    "progress": {"platform", "progress"},
    "game": SHARED,
    "route": MODE_SEES | {"route"},
    "challenge": MODE_SEES | {"challenge"},
    "stunt": MODE_SEES | {"stunt"},
    "actors": MODE_SEES | {"route", "challenge", "stunt"},
    "sound": {"platform", "progress", "sound", "game_types.h"},
    "effects": {"platform", "effects", "game_types.h"},
    "frontend": MODE_SEES | {"frontend"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def crossings(src):
    """The crossings under `src`, as printable lines."""
    out = []
    for folder in sorted(os.listdir(src)):
        top = os.path.join(src, folder)
        if not os.path.isdir(top):
            continue  # the root's list of all types may include anything
        allowed = ALLOWED.get(folder)
        for dirpath, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        header = m.group(1)
                        if "/" not in header and os.path.exists(os.path.join(dirpath, header)):
                            continue  # a header beside it
                        target = header.split("/")[0]
                        if allowed is None:
                            out.append("%s:%d: %s/ has no row in the layering table (tests/layers/check_includes.py)"
                                       % (os.path.relpath(path, src), number, folder))
                            break
                        if target not in allowed:
                            out.append('%s:%d: %s/ may not include "%s"'
                                       % (os.path.relpath(path, src), number, folder, header))
    return out


def main(argv):
    if len(argv) != 2:
        print("usage: check_includes.py SRC_DIR", file=sys.stderr)
        return 2
    found = crossings(argv[1])
    for line in found:
        print(line, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
