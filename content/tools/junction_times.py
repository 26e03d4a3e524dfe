#!/usr/bin/env python3
"""Times a bus driving the route to each junction, for the level table's `meet`.

Writes the route scene without its traffic cars into a scratch copy of the
content, lets the bot drive every level with a junction, and prints, for each
junction, when the bus's front reached the near lane's edge and the `meet`
time that puts the car across the bus's path just then. The bot drives as a
careful player and waits only for what it sees, so with the cars left out it
drives the route the way a player who meets the car would.

    python3 content/tools/junction_times.py build/busgame

Run it again after a change to the driving model or to the levels, and copy
the times into the table of route_levels.py.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no cache files next to the content
sys.path.insert(0, HERE)
import route_levels as rl  # noqa: E402

# The car crosses the bus's path this long after the bus's front reaches the
# lane: the car then runs into the bus's side while the bus keeps going.
MEET_AFTER = 0.8
BUS_HALF_LENGTH = 6.0
DEBUG = re.compile(r"^bot t=([\d.]+) pos=\(([-\d.]+),([-\d.]+)\) fwd=\(([-\d.]+),([-\d.]+)\)")


def main():
    exe = sys.argv[1] if len(sys.argv) > 1 else "build/busgame"
    scratch = tempfile.mkdtemp(prefix="junctions")
    try:
        content = os.path.join(scratch, "content")
        shutil.copytree(os.path.join(HERE, ".."), content, ignore=shutil.ignore_patterns("tools"))
        scene = os.path.join(content, "scenes", "sample_scene.json")
        subprocess.run([sys.executable, os.path.join(HERE, "route_levels.py"), "--no-traffic", scene],
                       check=True, stdout=subprocess.DEVNULL)
        rl.NO_TRAFFIC = True
        levels, _ = rl.build_levels(rl.LEVELS)
        for i, level in enumerate(levels):
            if not level.layout.get("traffic"):
                continue
            run = subprocess.run([exe, "run", "--bot", "--mode", "route", "--level", str(i), "--content", content,
                                  "--data-dir", os.path.join(scratch, "data"), "--seed", "7", "--quiet"],
                                 env=dict(os.environ, BUSGAME_BOT_DEBUG="1"), capture_output=True, text=True)
            samples = [tuple(float(x) for x in m.groups()) for m in map(DEBUG.match, run.stderr.splitlines()) if m]
            for j in level.junctions:
                u = rl.fwd(j["yaw"])
                edge = -(rl.LANE_OFFSET + 1.0)  # the near lane's car side, along the route from the centre

                def front(sample):
                    t, x, z, fx, fz = sample
                    p = (x + fx * BUS_HALF_LENGTH - j["centre"][0], z + fz * BUS_HALF_LENGTH - j["centre"][1])
                    return p[0] * u[0] + p[1] * u[1]
                reached = None
                for a, b in zip(samples, samples[1:]):
                    fa, fb = front(a), front(b)
                    if fa < edge <= fb and rl.dist((b[1], b[2]), j["centre"]) < 30:
                        reached = a[0] + (b[0] - a[0]) * (edge - fa) / (fb - fa)
                        break
                if reached is None:
                    print("level %d %s: the bus never got there" % (i, j["name"]))
                else:
                    print("level %d %s: front at the lane at %.2f s, meet=%.1f (table: %.1f)"
                          % (i, j["name"], reached, reached + MEET_AFTER, j["meet"]))
    finally:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    main()
