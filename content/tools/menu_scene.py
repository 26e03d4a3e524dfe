#!/usr/bin/env python3
"""Writes scenes/menu.json, the menu scene, from the tables below.

The menu scene holds the menu controller with every screen of the front end:
the main panel, the mode panel, the showroom with its two bus lists, the three
level panels, the loading panel, the quit dialog and the cash notice. Every
panel but the main one starts hidden, as do all showroom buses.

Names that scenarios rely on: the route buses "Bus0" to "Bus3", the second
list's "Coach0" to "Coach2"; each level panel's first ten children are its
level buttons "0" to "9". The tool checks what a player would notice:

  - neighbouring camera points stand at least 5 m apart;
  - the camera glide between any two points of a list ends within two seconds
    at 60 frames a second (it closes 4% of the way each frame and stops within
    DISTANCE of its point);
  - every bus has its price and camera point, the first bus of a list is free.

Run it from anywhere after changing the tables: python3 content/tools/menu_scene.py
(an optional argument names another output file; the tests use it to check that
the scene file in content/ is what these tables give).
"""
import math
import os
import sys

import buses
from scene_writer import Field, Problem, r3, read_rows, run_tool, vehicle_body, wheel_group, xyz
from scene_writer import button as scene_button

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "scenes", "menu.json")

# The showroom buses: (object name, price, body material), names and prices
# from the bus table (tools/buses.py). Their colours follow the gameplay
# scenes' skins, bus index for bus index (the second list's those of the stunt
# scene).
ROUTE_COLOURS = ["BusYellow", "BusRed", "BusBlue", "BusGreen"]
COACH_COLOURS = ["MenuCoachOrange", "MenuCoachPurple", "MenuCoachTeal"]
ROUTE_BUSES = [(b[0], b[1], c) for b, c in zip(buses.ROUTE_BUSES, ROUTE_COLOURS)]
COACHES = [(b[0], b[1], c) for b, c in zip(buses.COACHES, COACH_COLOURS)]

SPACING = 8.0          # between neighbouring buses (and so their camera points), m
COACH_ROW_Z = 40.0     # the second list stands in its own row
DISTANCE = 1           # the glide's stop distance, m
CAMERA_OFFSET = (-6.0, 3.0, -11.0)  # from a bus to its camera point
LOOK_AT_HEIGHT = 1.5

FPS = 60
MAX_GLIDE_SECONDS = 2.0
MIN_POINT_GAP = 5.0

MODE_LEVELS = [  # (panel, title, choose-level operation, lock component)
    ("LevelPanel", "Route levels", "Level", "LevelUnlock"),
    ("LevelPanel1", "Challenge levels", "Level1", "LevelUnlock1"),
    ("LevelPanel2", "Stunt levels", "Level2", "LevelUnlock2"),
]
LEVEL_COUNT = 10

# The tables' fields, in the order their rows give them.
BUS_FIELDS = [Field("name", str, True), Field("price", int, True), Field("material", str, True)]
MODE_FIELDS = [Field("panel", str, True), Field("title", str, True), Field("operation", str, True),
               Field("lock", str, True)]

MM = "/MenuManager:MenuManager"


# ---------------------------------------------------------------- the showroom

def bus_position(i, row_z):
    return (i * SPACING, 0.0, row_z)


def camera_point(i, row_z):
    x, y, z = bus_position(i, row_z)
    return (x + CAMERA_OFFSET[0], y + CAMERA_OFFSET[1], z + CAMERA_OFFSET[2])


def camera_angles():
    """Pitch and yaw (degrees) that face a camera point's bus; the same for all."""
    dx, dy, dz = -CAMERA_OFFSET[0], LOOK_AT_HEIGHT - CAMERA_OFFSET[1], -CAMERA_OFFSET[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [r3(pitch), r3(yaw), 0]


def glide_frames(a, b):
    """Frames the glide from point a to point b takes, as the menu runs it."""
    p = list(a)
    for n in range(1, 10000):
        p = [p[k] + 0.04 * (b[k] - p[k]) for k in range(3)]
        if math.dist(p, b) <= DISTANCE:
            return n
    return 10000


def check_list(buses, row_z, what):
    if buses[0][1] != 0:
        raise Problem("%s: the first bus must be free (it is always owned)" % what)
    points = [camera_point(i, row_z) for i in range(len(buses))]
    for i in range(len(points) - 1):
        gap = math.dist(points[i], points[i + 1])
        if gap < MIN_POINT_GAP:
            raise Problem("%s: camera points %d and %d are %.1f m apart (at least %.0f)"
                          % (what, i, i + 1, gap, MIN_POINT_GAP))
    for a in range(len(points)):
        for b in range(len(points)):
            if a != b and glide_frames(points[a], points[b]) > MAX_GLIDE_SECONDS * FPS:
                raise Problem("%s: the glide from %d to %d takes over %.0f s" % (what, a, b, MAX_GLIDE_SECONDS))


def bus_card(bus):
    """What the showroom says of a bus on show: its name and four bars, from
    the same values the level start applies (the window draws it beside the
    bus, and only while the showroom is open)."""
    return {"name": "Card", "components": [{"type": "Label", "text": bus[2]}],
            "children": [{"name": caption.replace(" ", ""), "components": [
                {"type": "Label", "text": caption}, {"type": "Meter", "fill": fill}]}
                for caption, fill in buses.bars(bus)]}


def bus_model(name, i, row_z, material, coach, listed):
    length, height = (13.0, 3.4) if coach else (12.0, 3.0)
    wheels = [{"name": "Wheel%d" % k, "position": [sx * 1.1, 0.5, sz * length * 0.32], "rotation": [0, 0, 90],
               "scale": [1, 0.35, 1], "components": [{"type": "Renderer", "shape": "cylinder", "materials": ["Tyre"]}]}
              for k, (sx, sz) in enumerate([(1, 1), (-1, 1), (1, -1), (-1, -1)])]
    # "Turntable" is read by no game code: the window turns the bus on show.
    return {"name": name, "tag": "Turntable", "active": False, "position": xyz(*bus_position(i, row_z)),
            "components": [buses.profile(listed)],
            "children": [
        vehicle_body("Body", [0, 0.5 + height / 2, 0], [2.5, height, length], material),
        {"name": "Windows", "position": [0, 1.2 + height / 2, 0.3], "scale": [2.52, 0.9, length - 1.5],
         "components": [{"type": "Renderer", "materials": ["Glass"]}]},
        wheel_group(wheels),
        bus_card(listed)]}


def showroom():
    angles = camera_angles()
    points = [{"name": "BusCam%d" % i, "position": xyz(*camera_point(i, 0.0)), "rotation": angles}
              for i in range(len(ROUTE_BUSES))]
    points += [{"name": "CoachCam%d" % i, "position": xyz(*camera_point(i, COACH_ROW_Z)),
                "rotation": angles} for i in range(len(COACHES))]
    return {"name": "Showroom", "children": [
        {"name": "Floor", "position": [12, -0.05, 20], "scale": [80, 0.1, 80],
         "components": [{"type": "Renderer", "materials": ["MenuFloor"]}]},
        {"name": "RouteBuses", "children": [bus_model(n, i, 0.0, m, False, buses.ROUTE_BUSES[i])
                                            for i, (n, _, m) in enumerate(ROUTE_BUSES)]},
        {"name": "Coaches", "children": [bus_model(n, i, COACH_ROW_Z, m, True, buses.COACHES[i])
                                         for i, (n, _, m) in enumerate(COACHES)]},
        {"name": "CamPoints", "children": points}]}


# ---------------------------------------------------------------- the screens

def button(name, function, arg=None, text=None, active=True, extra=None):
    return scene_button(name, MM, function, arg, text, active, extra)


def word(name, w, text=None, active=True):
    return button(name, "MainMenuFunc", w, text, active)


def screen(name, title, children, active=False, picture="Panel"):
    """A screen of the front end, titled by its own label (a level's panels carry a title
    child instead). With no picture it frames the 3D view instead of covering it (the
    showroom's bus stays in sight); an opaque one covers everything."""
    pictures = [{"type": "Image", "sprite": picture}] if picture else []
    o = {"name": name, "components": pictures + [{"type": "Label", "text": title}], "children": children}
    if not active:
        o["active"] = False
    return o


def level_panel(name, title, function, lock):
    # Captioned with their numbers from 1: the window lays numbered buttons out as a grid.
    buttons = [button(str(n), function, n, text="%d" % (n + 1),
                      extra=[{"type": lock, "Locked": "MenuLocked"}]) for n in range(LEVEL_COUNT)]
    return screen(name, title, buttons + [word("Back", "Back")])


def canvas():
    return {"name": "Canvas", "children": [
        {"name": "Cash", "components": [{"type": "Label", "text": "$0"}]},
        screen("MainCanvas", "City Bus Driver", [
            word("Play", "Play"),
            word("Exit", "Exit"),
            word("Rate", "Rate", "Rate us"),
            word("More", "More", "More games"),
            word("SoundOn", "Sound", "Sound: on"),
            word("SoundOff", "Sound1", "Sound: off", active=False)], active=True),
        screen("ModePanal", "Choose a mode", [
            word("M1", "M1", "Route"),
            word("M2", "M2", "Challenge"),
            word("M3", "M3", "Stunt"),
            word("Back", "Back")]),
        screen("CarSelection", "Choose your bus", [
            button("Left", "CarSelFun", "Left", "< Previous"),
            button("Right", "CarSelFun", "Right", "Next >"),
            {"name": "Price", "active": False, "components": [{"type": "Label", "text": "$0"}]},
            {"name": "Owned", "active": False, "components": [{"type": "Label", "text": "Owned"}]},
            button("Select", "Selection1", "Select"),
            button("Buy", "Selection1", "Buy", active=False),
            word("Back", "Back")], picture=None),
    ] + [level_panel(*m) for m in MODE_LEVELS] + [
        screen("Loading", "Loading...", [
            {"name": "Hint", "components": [{"type": "Label", "text": "Your bus is on its way"}]}],
            picture="MenuBackground"),
        # "No" first: the focus starts there, so Escape then Enter keeps the game open.
        screen("Quite", "Quit the game?", [word("No", "No"), word("Yes", "Yes")]),
        screen("CashPanal", "Not enough cash for this bus", [word("Skip", "Skip", "OK")]),
    ]}


def menu_manager():
    return {"name": "MenuManager", "components": [{
        "type": "MenuManager",
        "LevelPanel": "/Canvas/LevelPanel",
        "LevelPanel1": "/Canvas/LevelPanel1",
        "LevelPanel2": "/Canvas/LevelPanel2",
        "MainCanvas": "/Canvas/MainCanvas",
        "CarSelection": "/Canvas/CarSelection",
        "Quite": "/Canvas/Quite",
        "ModePanal": "/Canvas/ModePanal",
        "Loading": "/Canvas/Loading",
        "CashPanal": "/Canvas/CashPanal",
        "CarSel": ["/Showroom/RouteBuses/%s" % n for n, _, _ in ROUTE_BUSES],
        "CarSel1": ["/Showroom/Coaches/%s" % n for n, _, _ in COACHES],
        "CamPos": ["/Showroom/CamPoints/BusCam%d" % i for i in range(len(ROUTE_BUSES))],
        "CamPos1": ["/Showroom/CamPoints/CoachCam%d" % i for i in range(len(COACHES))],
        "MainCam": "/ShowroomCamera",
        "Price": [p for _, p, _ in ROUTE_BUSES],
        "Price1": [p for _, p, _ in COACHES],
        "Price2": [],
        "Distance": DISTANCE,
        "Sel": "/Canvas/CarSelection/Select",
        "Bu": "/Canvas/CarSelection/Buy",
        "Left": "/Canvas/CarSelection/Left",
        "Right": "/Canvas/CarSelection/Right",
        "Soun": "/MenuMusic",
        "S1": "/Canvas/MainCanvas/SoundOn",
        "S2": "/Canvas/MainCanvas/SoundOff",
        "Cash": "/Canvas/Cash",
        "P1": "/Canvas/CarSelection/Price",
        "PP": "/Canvas/CarSelection/Price",
        "Owned": "/Canvas/CarSelection/Owned"}]}


def scene():
    first = camera_point(0, 0.0)
    return {"objects": [
        menu_manager(),
        {"name": "Ads", "components": [{"type": "MainAdsScript"}]},
        {"name": "MenuMusic", "components": [{"type": "AudioSource", "clip": "MenuTheme", "loop": True,
                                              "playOnAwake": True}]},
        {"name": "Sky", "components": [{"type": "Skybox", "material": "Sky"}]},
        showroom(),
        {"name": "ShowroomCamera", "position": xyz(*first), "rotation": camera_angles(),
         "components": [{"type": "Camera"}]},
        canvas()]}


# ---------------------------------------------------------------- output

def build(flags):
    read_rows(ROUTE_BUSES, BUS_FIELDS, "route bus")
    read_rows(COACHES, BUS_FIELDS, "coach")
    read_rows(MODE_LEVELS, MODE_FIELDS, "mode")
    try:
        buses.check(buses.ROUTE_BUSES, "route buses")
        buses.check(buses.COACHES, "second list")
    except ValueError as e:
        raise Problem(str(e))
    check_list(ROUTE_BUSES, 0.0, "route buses")
    check_list(COACHES, COACH_ROW_Z, "second list")
    lines = []
    for what, listed, row in (("route", ROUTE_BUSES, 0.0), ("second", COACHES, COACH_ROW_Z)):
        points = [camera_point(i, row) for i in range(len(listed))]
        longest = max(glide_frames(a, b) for a in points for b in points if a != b)
        lines.append("%s list: %d buses, longest glide %.2f s" % (what, len(listed), longest / FPS))
    return scene(), lines


if __name__ == "__main__":
    sys.exit(run_tool("menu_scene", build, OUT))
