#!/usr/bin/env python3
"""Writes a copy of the game's content in which challenge level 0 has three
more "Damage" barriers standing on the road, 1.5-1.8 m off the driving line,
so that a bus keeping to the guide arrows would hit each of them: the bot must
steer round them (and still make the finish inside the timer) without
touching one. Usage: barriers_on_the_road.py OUT_DIR (OUT_DIR/content is
written afresh)."""
import json
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "..", "..", "content")
sys.path.insert(0, os.path.join(CONTENT, "tools"))
import challenge_levels as tool  # noqa: E402

# (distance along the road, metres right of the driving line)
BARRIERS = [(45, 1.6), (165, -1.8), (258, -1.5)]


def child(objects, name):
    return [o for o in objects if o["name"] == name][0]


def main():
    out = os.path.join(sys.argv[1], "content")
    shutil.rmtree(out, ignore_errors=True)
    shutil.copytree(CONTENT, out, ignore=shutil.ignore_patterns("tools"))
    path = os.path.join(out, "scenes", "sample_scene1.json")
    with open(path) as f:
        scene = json.load(f)
    level0 = child(child(scene["objects"], "Levels")["children"], "Level0")
    damage = child(level0["children"], "Damage")
    layout = tool.Level(0, tool.LEVELS[0])
    for k, (s, off) in enumerate(BARRIERS):
        p, yaw = layout.pose(s, off)
        damage["children"].append({
            "name": "OnRoad%d" % k, "tag": "Damage", "position": tool.vec(p, 0.6), "rotation": tool.rot(yaw),
            "components": [{"type": "Collider", "size": [1, 1.2, 8]}, {"type": "Renderer", "materials": ["Barrier"]}]})
    with open(path, "w") as f:
        json.dump(scene, f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
