#!/usr/bin/env python3
"""Makes the game's sound clips, one WAV file per clip asset, into a folder.

Voices are spoken by espeak-ng and cleaned up by sox (silence trimmed, level
normalised); the horn, the countdown and the music loops are synthesised here.
Everything is made from code: no recorded sound goes in.

    make_clips.py OUT_DIR
"""
import array
import math
import os
import random
import subprocess
import sys
import tempfile
import wave

RATE = 22050

# The voice prompts: clip name -> what the announcer says.
VOICES = {
    "VoiceLeft": "Turn left.",
    "VoiceRight": "Turn right.",
    "VoiceStraight": "Go straight on.",
    "VoiceLetsGo": "Let's go!",
    "VoicePickUp": "All aboard! Let's move.",
    "VoiceDropOff": "Your stop. Please get off.",
}
# A clear announcer voice, brisk, as announcements are.
VOICE_ARGS = ["-v", "en-gb+m3", "-s", "170", "-p", "45", "-a", "180"]

NOTE = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def hz(name):
    """'A4' -> 440.0; 'C#3' and so on."""
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((NOTE[pitch] + 12 * (octave + 1) - 69) / 12)


def write_wav(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.89 / peak * 32767
    pcm = array.array("h", (int(s * scale) for s in samples))
    if sys.byteorder != "little":
        pcm.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def envelope(t, length, attack=0.01, release=0.08):
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def tone(samples, start, length, freq, level, shape="sine", release=0.08, wrap=False):
    """Adds one note into `samples` at `start` seconds. `wrap`: a note that
    rings past the end goes on at the start (a loop's own tail)."""
    first = int(start * RATE)
    count = int(length * RATE)
    step = 2 * math.pi * freq / RATE
    for i in range(count):
        j = first + i
        if j >= len(samples):
            if not wrap:
                break
            j %= len(samples)
        t = i / RATE
        phase = step * i
        if shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
            v = 0.6 * v + 0.4 * math.sin(phase)  # softened
        elif shape == "saw":
            v = 2 * ((freq * t) % 1.0) - 1
        elif shape == "pluck":
            v = (math.sin(phase) + 0.5 * math.sin(2 * phase) + 0.25 * math.sin(3 * phase)) * math.exp(-4 * t)
        else:
            v = math.sin(phase)
        samples[j] += level * v * envelope(t, length, release=release)


def drum(samples, start, kind, level):
    """Adds one drum hit; its ring past the end goes on at the start (drums play only in loops)."""
    first = int(start * RATE)
    rnd = random.Random(first)
    length = 0.12 if kind == "hat" else 0.25
    for i in range(int(length * RATE)):
        j = (first + i) % len(samples)
        t = i / RATE
        if kind == "kick":
            v = math.sin(2 * math.pi * (60 + 90 * math.exp(-30 * t)) * t) * math.exp(-12 * t)
        elif kind == "snare":
            v = (rnd.uniform(-1, 1) * 0.7 + 0.3 * math.sin(2 * math.pi * 190 * t)) * math.exp(-18 * t)
        else:
            v = rnd.uniform(-1, 1) * math.exp(-45 * t)
        samples[j] += level * v


# A music loop plays for minutes: it lasts at least this long and changes as
# it goes, so that its repeat is not heard every few seconds.
LOOP_SECONDS = 60.0
# Sections of a loop, in turn, by the layers they sound: (pad, bass, drums, lead, lead an octave up).
SECTIONS = [
    (1, 1, 0, 1, 0),    # the tune alone
    (1, 1, 1, 1, 0),    # with the band
    (1, 1, 1, 0, 0.8),  # the tune an octave up
    (1, 1, 1, 0, 0),    # the band without the tune
    (1, 1, 1, 1, 0),
    (0.6, 1, 1, 0.5, 0.6),
    (1, 1, 1, 1, 0.4),  # all of it, into the tune alone again
]
# Where one section hands over to the next (and the loop's end to its start), this long a cross-fade.
HANDOVER = 0.03


def music(chords, bpm, lead, bass_shape, lead_shape, beats_per_chord=4, drums=True, hats=True, seconds=LOOP_SECONDS):
    """A loop of at least `seconds`: the chord progression played through in
    sections (SECTIONS) of a chord pad, a bass line on the roots, a lead
    melody, and drums. Every note that rings past a section's end rings on
    into the next, the last section's into the first, so the loop repeats
    with no gap and no fade.

    `chords` are lists of note names, one chord per bar; `lead` is a list of
    (note or None, beats) filling the same length."""
    beat = 60.0 / bpm
    length = len(chords) * beats_per_chord * beat
    n = int(length * RATE)
    pad, bass, band, tune, high = ([0.0] * n for _ in range(5))
    for bar, chord in enumerate(chords):
        at = bar * beats_per_chord * beat
        for note in chord:
            # Held into the next chord's attack: the pad never dips between bars.
            tone(pad, at, beats_per_chord * beat + 0.2, hz(note), 0.08, "sine", release=0.2, wrap=True)
        root = hz(chord[0]) / 2
        for b in range(beats_per_chord):
            tone(bass, at + b * beat, beat + 0.04, root, 0.22, bass_shape, wrap=True)
        if drums:
            for b in range(beats_per_chord):
                drum(band, at + b * beat, "kick" if b % 2 == 0 else "snare", 0.35)
                if hats:
                    drum(band, at + (b + 0.5) * beat, "hat", 0.12)
    at = 0.0
    for note, beats in lead:
        if note:
            tone(tune, at, beats * beat * 0.95, hz(note), 0.16, lead_shape, wrap=True)
            tone(high, at, beats * beat * 0.95, 2 * hz(note), 0.12, lead_shape, wrap=True)
        at += beats * beat
    layers = (pad, bass, band, tune, high)
    passes = max(1, math.ceil(seconds / length - 1e-9))
    mixes = {}

    def mix(k):
        gains = SECTIONS[k % len(SECTIONS)] if passes > 1 else (1, 1, 1, 1, 0)
        if gains not in mixes:
            g0, g1, g2, g3, g4 = gains
            mixes[gains] = [g0 * a + g1 * b + g2 * c + g3 * d + g4 * e for a, b, c, d, e in zip(*layers)]
        return mixes[gains]

    out = []
    for k in range(passes):
        out.extend(mix(k))
    # Each section rings on into its own start (its layers are loops), so the
    # hand-over fades from the last section's ringing into the new one.
    fade = min(n, int(HANDOVER * RATE))
    for k in range(passes):
        before, now = mix(k - 1 if k else passes - 1), mix(k)
        if before is now:
            continue
        for i in range(fade):
            t = i / fade
            out[k * n + i] = before[i] * (1 - t) + now[i] * t
    return out


def countdown():
    """Three short beeps a second apart, then a long higher one (the "Go")."""
    s = [0.0] * int(4.5 * RATE)
    for k in range(3):
        tone(s, k, 0.18, 880, 0.6, "square", release=0.04)
    tone(s, 3, 0.7, 1760, 0.6, "square", release=0.2)
    return s


def horn():
    """A two-tone horn: two notes a third apart, sounded together with a slight waver."""
    s = [0.0] * int(1.0 * RATE)
    for f in (370.0, 466.0):
        for i in range(len(s)):
            t = i / RATE
            ph = 2 * math.pi * f * t + 0.02 * math.sin(2 * math.pi * 6 * t)
            v = math.sin(ph) + 0.45 * math.sin(2 * ph) + 0.25 * math.sin(3 * ph) + 0.12 * math.sin(5 * ph)
            s[i] += 0.3 * v * envelope(t, 1.0, attack=0.02, release=0.1)
    return s


# Each mode's music and the radio's three stations, each with its own key,
# tempo and instruments so they are told apart at once.
def loops():
    return {
        "RouteTheme": music([["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]], 100,
                            [("E5", 1), ("G5", 1), ("C5", 2), ("A4", 1), ("C5", 1), ("E5", 2),
                             ("F5", 1), ("E5", 1), ("C5", 2), ("D5", 2), ("B4", 2)], "sine", "pluck", drums=False),
        "Radio0": music([["D4", "F#4", "A4"], ["B3", "D4", "F#4"], ["G3", "B3", "D4"], ["A3", "C#4", "E4"]], 124,
                        [("A4", 0.5), ("D5", 0.5), ("F#5", 1), ("E5", 1), ("D5", 1)] * 4, "square", "square"),
        "Radio1": music([["A3", "C4", "E4"], ["F3", "A3", "C4"], ["C4", "E4", "G4"], ["G3", "B3", "D4"]], 88,
                        [("E5", 2), ("C5", 1), ("D5", 1), ("E5", 1.5), ("G5", 0.5), ("E5", 2), ("D5", 4),
                         (None, 4)], "sine", "sine", hats=False),
        "Radio2": music([["E3", "G3", "B3"], ["C3", "E3", "G3"], ["D3", "F#3", "A3"], ["B2", "D#3", "F#3"]], 70,
                        [("B4", 3), ("A4", 1), ("G4", 2), ("F#4", 2), ("E4", 4), (None, 4)], "sine", "pluck",
                        drums=False),
        "GamStart": music([["E4", "G#4", "B4"], ["C#4", "E4", "G#4"], ["A3", "C#4", "E4"], ["B3", "D#4", "F#4"]], 140,
                          [("B4", 0.5), ("E5", 0.5), ("G#5", 0.5), ("B5", 0.5)] * 8, "saw", "square"),
        "GamStart1": music([["G3", "B3", "D4"], ["E3", "G3", "B3"], ["C4", "E4", "G4"], ["D4", "F#4", "A4"]], 132,
                           [("D5", 1), ("B4", 0.5), ("D5", 0.5), ("G5", 2)] * 4, "saw", "pluck"),
        "GamStart2": music([["F3", "A3", "C4"], ["D3", "F3", "A3"], ["A#3", "D4", "F4"], ["C4", "E4", "G4"]], 150,
                           [("C5", 0.5), ("F5", 0.5), ("A5", 1), ("G5", 0.5), ("F5", 0.5), ("C5", 1)] * 4,
                           "square", "saw"),
        "GamStart3": music([["A3", "C4", "E4"], ["G3", "B3", "D4"], ["F3", "A3", "C4"], ["E3", "G#3", "B3"]], 128,
                           [("A4", 0.5), ("C5", 0.5), ("E5", 0.5), ("A5", 0.5)] * 4 +
                           [("G#5", 2), ("E5", 2)] * 2, "saw", "square"),
        "MenuTheme": music([["G3", "B3", "D4"], ["E3", "G3", "B3"], ["C3", "E3", "G3"], ["D3", "F#3", "A3"]], 108,
                           [("B4", 1), ("D5", 1), ("G5", 2), ("E5", 1), ("D5", 1), ("B4", 2),
                            ("C5", 1), ("E5", 1), ("G5", 2), ("F#5", 2), ("D5", 2)], "sine", "pluck", hats=False),
        "CutSceneMusic": music([["C4", "E4", "G4", "C5"], ["F3", "A3", "C4", "F4"], ["G3", "B3", "D4", "G4"],
                                ["C4", "E4", "G4", "C5"]], 96,
                               [("G5", 1), ("E5", 1), ("C5", 1), ("E5", 1), ("F5", 2), ("A5", 2),
                                ("G5", 2), ("D5", 2), ("C6", 4)], "sine", "pluck", hats=False, seconds=0),
    }


def speak(name, text, out_dir):
    raw = os.path.join(out_dir, name + ".raw.wav")
    subprocess.run(["espeak-ng", *VOICE_ARGS, "-w", raw, text], check=True)
    # Trim the silence at both ends, resample, and bring the peak to -1 dB.
    subprocess.run(["sox", raw, "-r", str(RATE), "-c", "1", "-b", "16", os.path.join(out_dir, name + ".wav"),
                    "silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.5%", "reverse",
                    "norm", "-1"], check=True)
    os.remove(raw)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_clips.py OUT_DIR")
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    for name, text in VOICES.items():
        speak(name, text, out_dir)
    write_wav(os.path.join(out_dir, "Horn.wav"), horn())
    write_wav(os.path.join(out_dir, "CountDownSou.wav"), countdown())
    for name, samples in loops().items():
        write_wav(os.path.join(out_dir, name + ".wav"), samples)


if __name__ == "__main__":
    main()
