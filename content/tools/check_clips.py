#!/usr/bin/env python3
"""Checks the made sound clips against the asset list, measuring each with sox:
every clip asset has a file, none is silent or a click, and a clip that is not
a loop (voices, horn, countdown) fits in the duration its asset gives, so the
audio source does not cut it off before its end.

    check_clips.py CLIPS_DIR ASSETS_JSON
"""
import json
import os
import subprocess
import sys

MIN_RMS = 0.05      # full scale is 1; the quietest real clip measures about 0.13
MIN_SECONDS = 0.3
# Loops are shorter than the asset's duration and repeat; the rest play once.
PLAYED_ONCE = ("Voice", "Horn", "CountDownSou")


def stat(path):
    out = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True, check=True).stderr
    values = {}
    for line in out.splitlines():
        key, _, value = line.partition(":")
        try:
            values[key.strip()] = float(value)
        except ValueError:
            pass
    return values


def main():
    clips_dir, assets = sys.argv[1], sys.argv[2]
    clips = json.load(open(assets))["clips"]
    faults = []
    for clip in clips:
        name = clip["name"]
        path = os.path.join(clips_dir, name + ".wav")
        if not os.path.exists(path):
            faults.append(f"{name}: no file {path}")
            continue
        s = stat(path)
        length, rms = s.get("Length (seconds)", 0), s.get("RMS     amplitude", 0)
        print(f"{name}: {length:.2f} s, RMS {rms:.3f}")
        if rms < MIN_RMS:
            faults.append(f"{name}: silent (RMS {rms:.4f} below {MIN_RMS})")
        if length < MIN_SECONDS:
            faults.append(f"{name}: only {length:.2f} s long")
        if name.startswith(PLAYED_ONCE) and length > clip["duration"]:
            faults.append(f"{name}: {length:.2f} s does not fit its asset's {clip['duration']} s")
    for f in faults:
        print("FAULT " + f)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
