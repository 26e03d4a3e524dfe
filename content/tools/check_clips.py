#!/usr/bin/env python3
"""Checks the made sound clips against the asset list, measuring each with sox:
every clip asset has a file, none is silent or a click, and a clip that is not
a loop (voices, horn, countdown) fits in the duration its asset gives, so the
audio source does not cut it off before its end. A loop lasts at least a
minute (unless its asset is shorter) and does not fade before it repeats: its
last tenth of a second is about as loud as the loop is.

    check_clips.py CLIPS_DIR ASSETS_JSON
"""
import array
import json
import math
import os
import statistics
import subprocess
import sys
import wave

MIN_RMS = 0.05      # full scale is 1; the quietest real clip measures about 0.13
MIN_SECONDS = 0.3
# Loops are shorter than the asset's duration and repeat; the rest play once.
PLAYED_ONCE = ("Voice", "Horn", "CountDownSou")
LOOP_SECONDS = 60
# A loop's last 100 ms against its median 100 ms: a fade to the repeat measures 13 to 16 dB down.
MOST_SEAM_DROP_DB = 8


def seam_drop_db(path):
    """How far the last 100 ms lie below the clip's median 100 ms, in dB."""
    with wave.open(path) as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            return 0.0
        pcm = array.array("h", w.readframes(w.getnframes()))
        if sys.byteorder != "little":
            pcm.byteswap()
        window = max(1, w.getframerate() // 10)

    def rms(start):
        part = pcm[start:start + window]
        return math.sqrt(sum(v * v for v in part) / max(1, len(part))) + 1e-9

    median = statistics.median(rms(i) for i in range(0, len(pcm) - window, window))
    return 20 * math.log10(median / rms(len(pcm) - window))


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
        if name.startswith(PLAYED_ONCE):
            if length > clip["duration"]:
                faults.append(f"{name}: {length:.2f} s does not fit its asset's {clip['duration']} s")
            continue
        # (A loop whose asset is shorter than a minute, a cut scene's, is as long as it is.)
        if clip["duration"] >= LOOP_SECONDS and length < LOOP_SECONDS:
            faults.append(f"{name}: a loop of only {length:.2f} s repeats too often")
        drop = seam_drop_db(path)
        if drop > MOST_SEAM_DROP_DB:
            faults.append(f"{name}: fades {drop:.1f} dB before it repeats")
    for f in faults:
        print("FAULT " + f)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
