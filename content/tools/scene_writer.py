"""What the content level tools share to write a scene file.

The scene builders (route_levels.py, challenge_levels.py, stunt_levels.py,
menu_scene.py) each make the objects of their own scene; this module holds the
pieces that they write alike: numbers and vectors as the scene files hold them
(r3, vec, xyz, rot), scene objects for buttons, labels, panels, a level's
canvas, the player bus, the vehicle parts the window draws by their marks and
the common scene furniture, the file layout, the plane geometry of the road layouts (a
point on the ground is (x, z); a yaw of 0 faces +z, 90 faces +x), the grammar
every tool's tables are written in, and a tool's command line. The town around
the roads (road pieces, edges, buildings, props) is world_kit.py's.

The table grammar. A table is a list of rows; a row is a dict of named fields,
or a tuple giving them in their declared order. `Field`s declare a table's
fields (kind, required or not); `read_rows` refuses a row with an unknown,
missing or mistyped field, naming the row and the field. A road is a list of
pieces, each a tuple whose first item is its kind's word and the rest its
arguments in the kind's declared order, as `read_pieces` reads them; a bare
number stands for ("straight", length) and a bare "L"/"R" for ("turn", side),
the short form of a road of straight legs and right-angle turns.

A tool imports it from its own folder; the scene files in content/scenes are
checked against the tools' output byte for byte, so a change here shows in
every scene at once.
"""

import json
import math


class Problem(Exception):
    """A table entry that a tool refuses, with what is wrong and where."""


def r3(v):
    """A number as the scene files hold it: three decimals (a whole number stays one), never -0.0."""
    v = round(v, 3)
    return (0 if isinstance(v, int) else 0.0) if v == 0 else v


def vec(p, y):
    """A scene position from a plane point (x, z) and a height."""
    return [r3(p[0]), r3(y), r3(p[1])]


def xyz(x, y, z):
    """A scene vector from its three values."""
    return [r3(x), r3(y), r3(z)]


def rot(yaw):
    """A scene rotation turning about the vertical by `yaw` degrees, written in -180..180."""
    y = (yaw + 180) % 360 - 180
    return [0, r3(y), 0]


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


def ui_word(target, name, word, text=None):
    """A button passing `word` to the UI function of the level controller `target`."""
    return button(name, target, "GameMangerUIFunc", word, text)


def panel(name, children, active=False, title=None, picture="Panel"):
    """A panel of the canvas, hidden unless `active`: its picture, then `title` as its first label."""
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = [{"type": "Image", "sprite": picture}]
    o["children"] = ([label("Title", title)] if title is not None else []) + children
    return o


def hidden_picture(name, sprite):
    """A picture of the canvas hidden until the level shows it (the count-down, the flicker)."""
    return {"name": name, "active": False, "components": [{"type": "Image", "sprite": sprite}]}


def paths(folder, *names):
    """Reference fields named as the objects they point at, each object `name` found in `folder`
    ("" for the scene's top): {"Flicker": "/Canvas/Flicker", ...}."""
    return {n: "%s/%s" % (folder, n) for n in names}


def driving_paths():
    """A level controller's fields for the driven bus, its controls and the driving camera, as
    level_scene places them."""
    return {"ActiveBus": "/Bus", **paths("", "BusController", "MainDRVcam")}


def mesh(name, position, scale, materials):
    """A box of the given materials (a list, or one name)."""
    listed = materials if isinstance(materials, list) else [materials]
    return {"name": name, "position": position, "scale": scale,
            "components": [{"type": "Renderer", "materials": listed}]}


# The result panels' names: the canvas's objects and the level controllers' fields alike.
RESULT_PANELS = ("LevelCompeletePanal", "LevelFailedPanal", "LevelPausedPanal")


def result_panels(target, complete, failed, failed_buttons=None, paused_buttons=("Resume", "Restart", "Menu"),
                  next_level=True):
    """The level complete, level failed and paused panels of a level controller `target`."""
    word = lambda w: ui_word(target, w, w)  # noqa: E731
    complete_panel, failed_panel, paused_panel = RESULT_PANELS
    return [
        panel(complete_panel, [word(w) for w in (("Next",) if next_level else ()) + ("Restart", "Menu")],
              title=complete),
        panel(failed_panel, failed_buttons if failed_buttons is not None else [word("Restart"), word("Menu")],
              title=failed),
        panel(paused_panel, [word(w) for w in paused_buttons], title="Paused")]


def instruction_panel(target, skip_text=None):
    """The level's instruction, shown at its start, with the button that skips it (captioned
    `skip_text`, else "Skip") calling the level controller `target`."""
    return panel("InstructionPanal", [label("Inst", "..."), ui_word(target, "Skip", "Skip", skip_text)], active=True)


def level_canvas(target, before, complete, failed, after, **results):
    """A level scene's canvas: the objects `before`, the result panels of the level controller
    `target` (titled `complete` and `failed`, with result_panels' options `results`), then the
    objects `after`."""
    return {"name": "Canvas", "children": list(before) + result_panels(target, complete, failed, **results) +
            list(after)}


# The player bus, its body, wheels and tuning, is one prefab; its body's materials are each
# mode's own. BUS_Y is the height of the prefab's origin when it rests on level ground.
BUS_PREFAB = "prefabs/bus.json"
BUS_Y = 1.2


def player_bus(body, components, children, overrides=None):
    """The player bus at the scene's origin: the bus prefab with its body of the materials `body`,
    the mode's own `components` (its stop manager) and `children` (doors, cameras, seats), and
    `overrides` of the prefab's other values."""
    every = dict(overrides or {})
    every["BusBody:Renderer.materials"] = body
    return {"prefab": BUS_PREFAB, "name": "Bus", "position": [0, BUS_Y, 0], "overrides": every,
            "components": components, "children": children}


def vehicle_body(name, position, scale, materials):
    """A vehicle's body box, marked for the window, which draws it with the vehicle's lamps and
    bumpers (and, on a vehicle without wheels of its own, wheels under it)."""
    o = mesh(name, position, scale, materials)
    o["components"].append({"type": "VehicleBody"})
    return o


def wheel_group(wheels):
    """The group of a vehicle's own wheels (cylinders), marked for the window, which turns them
    with the vehicle's speed and steers the front ones."""
    return {"name": "Wheels", "components": [{"type": "VehicleWheels"}], "children": wheels}


def dashboard(extra=(), engine_extra=None):
    """The dashboard: the engine button (with `engine_extra` components), and what else a mode puts there."""
    return {"name": "Dashboard", "children": [
        button("StartEngine", "/Bus:BusVehicle", "ToggleEngine", text="Engine", extra=engine_extra)] + list(extra)}


def ground_and_hills(surface=None, standing=False, hills=8):
    """The environment of the road modes, inactive until a level starts: wide flat ground (of
    `surface`, else the default ground) and a ring of hills, domes standing on the ground when
    `standing`, else balls resting on it."""
    collider = {"type": "Collider", "size": [4000, 1, 4000]}
    if surface:
        collider["surface"] = surface
    height, y = (120, 0) if standing else (60, 30)
    return {"name": "Env", "active": False, "children": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [collider],
         "children": [{"name": "Grass", "position": [0, 0.49, 0], "scale": [4000, 0.02, 4000],
                       "components": [{"type": "Renderer", "materials": ["Grass"]}]}]},
        {"name": "Hills", "children": [
            {"name": "Hill%d" % k, "position": [r3(900 * math.sin(k * 0.785)), y, r3(900 * math.cos(k * 0.785))],
             "scale": [300, height, 300], "components": [{"type": "Renderer", "shape": "sphere", "materials": ["Hill"]}]}
            for k in range(hills)]}]}


def driving_camera(distance, height):
    """The vehicle's driving camera, following the bus from `distance` behind and `height` above,
    with the screen tint."""
    return {"name": "MainDRVcam", "position": [0, 6, -14],
            "components": [{"type": "Camera", "depth": 0},
                           {"type": "DrivingCamera", "target": "/Bus", "distance": distance, "height": height},
                           {"type": "Vintage"}]}


def level_scene(env, sky, levels, bus, camera, manager, sounds, canvas, bus_list=None):
    """A level scene's objects in the order every mode keeps: its environment (or None), the sky
    box of material `sky`, the levels, the bus, the mode's bus list (`bus_list`, or None) and the
    bus's controls, the driving camera, the level controller, the mode's sound objects, the horn
    and the canvas."""
    return {"objects": ([env] if env else []) + [
        {"name": "Sky", "components": [{"type": "Skybox", "material": sky}]},
        {"name": "Levels", "children": levels},
        bus] + ([bus_list] if bus_list else []) + [
        {"name": "BusController"},
        camera,
        manager] + sounds + [horn(), canvas]}


def music_source():
    """The music source of the challenge and stunt scenes, with the level tracks and the countdown sound."""
    return {"name": "Music", "components": [
        {"type": "AudioSource"},
        {"type": "AudioManagerBG", "GamStart": "GamStart", "GamStart1": "GamStart1", "GamStart2": "GamStart2",
         "GamStart3": "GamStart3", "CutSceneMusic": "CutSceneMusic", "CountDownSou": "CountDownSou"}]}


def horn():
    return {"name": "Horn", "components": [{"type": "AudioSource", "clip": "Horn"}]}


# --- the table grammar

class Field:
    """A field of a table's rows: its name, the kinds of value it takes (Python types), and
    whether a row must give it."""

    def __init__(self, name, kinds, required=False):
        self.name, self.kinds, self.required = name, kinds if isinstance(kinds, tuple) else (kinds,), required


NUMBER = (int, float)


def read_rows(rows, fields, what):
    """The rows of a table as dicts, checked against its `fields`; `what` names a row ("level")."""
    return [_read_row(row, fields, "%s %d" % (what, i)) for i, row in enumerate(rows)]


def _read_row(row, fields, where):
    names = [f.name for f in fields]
    if isinstance(row, tuple):
        if len(row) > len(fields):
            raise Problem("%s: %d values for the fields %s" % (where, len(row), ", ".join(names)))
        row = dict(zip(names, row))
    if not isinstance(row, dict):
        raise Problem("%s: a row is a dict or a tuple, not %r" % (where, row))
    for key in row:
        if key not in names:
            raise Problem("%s: unknown field %r (the fields are %s)" % (where, key, ", ".join(names)))
    for f in fields:
        if f.name not in row:
            if f.required:
                raise Problem("%s: %r is missing" % (where, f.name))
            continue
        v = row[f.name]
        if not isinstance(v, f.kinds) or (isinstance(v, bool) and bool not in f.kinds):
            raise Problem("%s: %r is %r, not %s" % (where, f.name, v, " or ".join(k.__name__ for k in f.kinds)))
    return row


def read_pieces(pieces, kinds, what):
    """A road's pieces as (kind, args) with args a dict, checked against `kinds` ({word: [Field, ...]});
    bare numbers and "L"/"R" are the short form of straights and turns."""
    out = []
    for i, p in enumerate(pieces):
        if isinstance(p, bool):
            raise Problem("%s, piece %d: %r is no piece" % (what, i, p))
        if isinstance(p, NUMBER):
            p = ("straight", p)
        elif p in ("L", "R"):
            p = ("turn", p)
        if not isinstance(p, tuple) or not p or p[0] not in kinds:
            raise Problem("%s, piece %d: %r is no piece (the pieces are %s)" % (what, i, p, ", ".join(kinds)))
        fields = kinds[p[0]]
        args = p[1:]
        need = [f for f in fields if f.required]
        if not len(need) <= len(args) <= len(fields):
            raise Problem("%s, piece %d: %s takes %s" % (what, i, p[0], ", ".join(f.name for f in fields) or "nothing"))
        row = _read_row(tuple(args), fields, "%s, piece %d (%s)" % (what, i, p[0]))
        out.append((p[0], row))
    return out


# A road of straight legs joined by right-angle turns, as the route and challenge tables give it.
LEGS = {"straight": [Field("length", NUMBER, True)], "turn": [Field("side", str, True)]}


# --- a tool's command line

def run_tool(name, build, default_out, flags=()):
    """Runs a scene tool from its command line: `build(flags given)` returns (scene, report lines),
    or (None, lines) to write nothing, or raises Problem, printed as "name: problem" with exit
    status 1. The scene goes to the first argument that is not a flag, else to `default_out`."""
    import sys
    args = sys.argv[1:]
    given = {f for f in flags if f in args}
    args = [a for a in args if a not in flags]
    try:
        scene, lines = build(given)
    except Problem as p:
        print("%s: %s" % (name, p), file=sys.stderr)
        return 1
    if scene is not None:
        write_scene(args[0] if args else default_out, scene)
    for line in lines:
        print(line)
    return 0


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
