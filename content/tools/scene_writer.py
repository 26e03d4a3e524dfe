"""What the content level tools share to write a scene file.

The scene builders (route_levels.py, challenge_levels.py, stunt_levels.py,
menu_scene.py) each make the objects of their own scene; this module holds the
pieces that they write alike: scene objects for buttons, labels and the common
scene furniture, the file layout, and the plane geometry of the road layouts
(a point on the ground is (x, z); a yaw of 0 faces +z, 90 faces +x).

A tool imports it from its own folder; the scene files in content/scenes are
checked against the tools' output byte for byte, so a change here shows in
every scene at once.
"""

import json
import math


class Problem(Exception):
    """A table entry that a tool refuses, with what is wrong and where."""


def r3(v):
    return round(v, 3)


# --- plane geometry

def fwd(yaw):
    r = math.radians(yaw)
    return (math.sin(r), math.cos(r))


def right(yaw):
    r = math.radians(yaw)
    return (math.cos(r), -math.sin(r))


def add(p, d, k=1.0):
    return (p[0] + d[0] * k, p[1] + d[1] * k)


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def seg_dist(p, a, b):
    """Distance from p to the segment a-b."""
    ax, az = b[0] - a[0], b[1] - a[1]
    l2 = ax * ax + az * az
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * ax + (p[1] - a[1]) * az) / l2))
    return dist(p, (a[0] + ax * t, a[1] + az * t))


def in_frame(origin, yaw, x, z):
    """A point given in a frame at `origin` turned by `yaw` (x right, z forward)."""
    return add(add(origin, right(yaw), x), fwd(yaw), z)


# --- scene objects

def button(name, target, function, arg=None, text=None, active=True, extra=None):
    """A button calling `function` on `target` (with `arg` when given), labelled `text` or its name."""
    call = {"target": target, "function": function}
    if arg is not None:
        call["arg"] = arg
    o = {"name": name, "components": [{"type": "Button", "onClick": call},
                                      {"type": "Label", "text": text or name}] + (extra or [])}
    if not active:
        o["active"] = False
    return o


def label(name, text, active=True, extra=None):
    o = {"name": name, "components": [{"type": "Label", "text": text}] + (extra or [])}
    if not active:
        o["active"] = False
    return o


def ground_and_hills():
    """The environment of the road modes: wide flat ground and a ring of hills, inactive until a level starts."""
    return {"name": "Env", "active": False, "children": [
        {"name": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "Collider", "size": [4000, 1, 4000]}],
         "children": [{"name": "Grass", "position": [0, 0.49, 0], "scale": [4000, 0.02, 4000],
                       "components": [{"type": "Renderer", "materials": ["Grass"]}]}]},
        {"name": "Hills", "children": [
            {"name": "Hill%d" % k, "position": [r3(900 * math.sin(k * 0.785)), 30, r3(900 * math.cos(k * 0.785))],
             "scale": [300, 60, 300], "components": [{"type": "Renderer", "shape": "sphere", "materials": ["Hill"]}]}
            for k in range(8)]}]}


def driving_camera(distance, height):
    """The vehicle's driving camera, following the bus from `distance` behind and `height` above,
    with the screen tint."""
    return {"name": "MainDRVcam", "position": [0, 6, -14],
            "components": [{"type": "Camera", "depth": 0},
                           {"type": "DrivingCamera", "target": "/Bus", "distance": distance, "height": height},
                           {"type": "Vintage"}]}


def music_source():
    """The music source of the challenge and stunt scenes, with the level tracks and the countdown sound."""
    return {"name": "Music", "components": [
        {"type": "AudioSource"},
        {"type": "AudioManagerBG", "GamStart": "GamStart", "GamStart1": "GamStart1", "GamStart2": "GamStart2",
         "GamStart3": "GamStart3", "CutSceneMusic": "CutSceneMusic", "CountDownSou": "CountDownSou"}]}


def horn():
    return {"name": "Horn", "components": [{"type": "AudioSource", "clip": "Horn"}]}


# --- the file

def dump(o, ind=0):
    """JSON with one line per object that has no children, nested lists indented."""
    pad = "  " * ind
    if isinstance(o, dict) and o.get("children"):
        head = {k: v for k, v in o.items() if k != "children"}
        s = json.dumps(head)[:-1] + (", " if head else "") + '"children": [\n'
        s += ",\n".join(pad + "  " + dump(c, ind + 1) for c in o["children"])
        return s + "\n" + pad + "]}"
    if isinstance(o, dict) and "objects" in o:
        return '{"objects": [\n' + ",\n".join("  " + dump(c, 1) for c in o["objects"]) + "\n]}"
    return json.dumps(o)


def write_scene(path, scene):
    with open(path, "w") as f:
        f.write(dump(scene) + "\n")
