#!/usr/bin/env python3
"""Measures the challenge levels as the bot plays them, for tuning the level table.

For every challenge level and each bus of the second list it lets the bot
play and prints when the bot reached the finish (or the drop-off), counted
from the release of the bus, the coins it drove through against the level's
total, and what it had in hand: on a coin level the time left on the level
timer, on a race level the seconds it was ahead of the opponent. The
opponent's time comes from a run in which nobody drives: it is released when
the countdown ends and fails the level when it reaches the race finish.

    python3 content/tools/challenge_times.py build/busgame [--bus 0,1,2] [--levels 0,4]

Environment settings of the bot (BUSGAME_BOT_PACE, BUSGAME_BOT_SHORTCUT) pass
through, so the same table shows how a slower driver, or one who ignores the
road, fares.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
SCENE = os.path.join(HERE, "..", "scenes", "sample_scene1.json")
KINDS = {0: "coins", 3: "coins", 6: "coins", 2: "passengers", 5: "passengers", 8: "passengers"}
TIMERS = {0: 50.0, 3: 85.0, 6: 120.0}
# A finish sequence shows the ending camera this long after the bus entered the finish.
ENDING_AFTER = 0.5


def events(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def released(evs):
    """Game time at which the start countdown let the bus go (the first time its body turns physics-driven)."""
    for e in evs:
        if e["ev"] == "body" and e["obj"] == "/Bus" and not e["kinematic"]:
            return e["t"]
    return None


def first_on(evs, suffix):
    for e in evs:
        if e["ev"] == "active" and e["on"] and e["obj"].endswith(suffix):
            return e["t"]
    return None


def first_off(evs, suffix):
    for e in evs:
        if e["ev"] == "active" and not e["on"] and e["obj"].endswith(suffix):
            return e["t"]
    return None


def coin_totals():
    with open(SCENE) as f:
        scene = json.load(f)

    def count(o):
        return (o.get("tag") == "Coin") + sum(count(c) for c in o.get("children", []))
    levels = [o for o in scene["objects"] if o["name"] == "Levels"][0]["children"]
    return {int(lv["name"][5:]): count(lv) for lv in levels}


def run(exe, args, scratch):
    trace = os.path.join(scratch, "trace.jsonl")
    out = subprocess.run([exe, "run"] + args + ["--data-dir", os.path.join(scratch, "data"), "--trace", trace,
                                                "--seed", "7", "--quiet"], capture_output=True, text=True)
    return out, events(trace)


def bot_run(exe, level, bus):
    with tempfile.TemporaryDirectory() as d:
        out, evs = run(exe, ["--bot", "--mode", "challenge", "--level", str(level), "--bus", str(bus),
                             "--max-time", "300"], d)
    result = out.stdout.strip().splitlines()[-1].split()[1] if out.stdout.strip() else "?"
    start = released(evs)
    if KINDS.get(level) == "passengers":
        start = first_off(evs, "/InstructionPanal")  # no countdown: from "Skip"
        end = first_on(evs, "/LevelCompeletePanal")
        end = None if end is None else end - 0.25  # the drop-off's last frame
    else:
        end = first_on(evs, "/Ending/EndingCam")
        end = None if end is None else end - ENDING_AFTER
    coins = sum(1 for e in evs if e["ev"] == "active" and not e["on"] and "/Coins/Coin" in e["obj"])
    failed = first_on(evs, "/LevelFailedPanal")
    took = None if end is None or start is None else end - start
    return dict(result=result, took=took, coins=coins, failed=failed)


def opponent_time(exe, level):
    """Seconds from the opponent's release to its arrival at the race finish, nobody driving."""
    with tempfile.TemporaryDirectory() as d:
        script = os.path.join(d, "wait.script")
        with open(script, "w") as f:
            f.write("at 0.5 call GameManager1.GameMangerUIFunc Skip\n"
                    "when active @GameManager1.LevelFailedPanal end\n")
        _, evs = run(exe, ["--mode", "challenge", "--level", str(level), "--script", script, "--max-time", "400"], d)
    start, end = released(evs), first_on(evs, "/LevelFailedPanal")
    return None if start is None or end is None else end - start


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("exe", nargs="?", default="build/busgame")
    ap.add_argument("--bus", default="0,1,2")
    ap.add_argument("--levels", default=",".join(str(i) for i in range(10)))
    a = ap.parse_args()
    buses = [int(b) for b in a.bus.split(",")]
    levels = [int(x) for x in a.levels.split(",")]
    totals = coin_totals()
    with ThreadPoolExecutor(max_workers=6) as pool:
        runs = {(lv, b): pool.submit(bot_run, a.exe, lv, b) for lv in levels for b in buses}
        opp = {lv: pool.submit(opponent_time, a.exe, lv) for lv in levels if KINDS.get(lv, "race") == "race"}
        for lv in levels:
            kind = KINDS.get(lv, "race")
            for b in buses:
                r = runs[(lv, b)].result()
                took = "-" if r["took"] is None else "%.1f s" % r["took"]
                extra = ""
                if kind == "coins" and r["took"] is not None:
                    left = TIMERS[lv] - r["took"]
                    extra = "time left %.1f s (%.0f%%)" % (left, 100 * left / TIMERS[lv])
                elif kind == "race" and r["took"] is not None:
                    o = opp[lv].result()
                    extra = "opponent %.1f s, margin %.1f s" % (o, o - r["took"]) if o else "opponent never arrives"
                print("level %d bus %d %-10s %-9s took %-8s coins %2d/%-2d %s" %
                      (lv, b, kind, r["result"], took, r["coins"], totals.get(lv, 0), extra))
                sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
