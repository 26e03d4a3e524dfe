#!/usr/bin/env python3
"""Writes scenes/sample_scene1.json, the challenge scene, from the level table below.

Challenge levels come in three kinds, fixed by the level index: coins against
the clock (0, 3, 6), a race against an opponent bus (1, 4, 7, 9) and a
passenger pick-up and drop-off (2, 5, 8). Each level is a road of the world
kit (straights, bends of their own radius and angle, junctions with closed
side streets) in a setting of its own, lined so that the road is the only way
through. This tool lays out each level's road, the guide arrows painted along
the driving line, and what the level's kind needs, fills in the level
controller and the trigger handler on the bus, and checks the result the way a
player would meet it:

  - the kit's checks: the road joins up, every target is reached by road, and
    no gap in the edges lets a bus leave the road's ground;
  - no two levels share a road layout or a sequence of turns;
  - coins stand at least 15 m from each other and from every other volume, and
    far enough from every "Damage" object that a bus resting on one touches
    nothing else; each coin can be reached by a bus;
  - "Damage" objects stand on the road and leave a way past them;
  - coin levels hold ten coins or more in both lanes, some off the driving
    line, three "Damage" objects or more, and a good driver reaches the finish
    with 10-35 % of the level timer left;
  - a race opponent reaches the race finish 60-150 s after its release, a good
    driver gets there first by a margin that shrinks from race to race, the
    opponent's lane keeps clear of the bus's, and "Damage" stands on the bus's
    racing line in two races or more;
  - passenger levels have "Damage" on the road between the pick-up and the
    drop-off, and the walks fit the stop sequences' fixed waits (8 s after the
    last passenger starts).

Markers copy local values onto the bus, so every level container is kept at the
identity transform and positions below are world positions.

Run it from anywhere after changing the table: python3 content/tools/challenge_levels.py
(an optional argument names another output file; the tests use it to check that
the scene file in content/ is what this table gives). challenge_times.py then
measures how the bot actually plays each level.

Index of sections: the level table; geometry; a level (its road, guide arrows,
coins, opponent, passengers and checks); the scene (canvas, skins, bus, level
controller); output.
"""
import math
import os
import sys

from buses import COACH_MESHES, COACHES, profile_objects
import world_kit as kit
from scene_writer import (BUS_Y, RESULT_PANELS, Problem, add, dashboard, dist, driving_camera, fwd, ground_and_hills,
                          hidden_picture, in_frame, instruction_panel, label, level_canvas, level_scene, mesh,
                          music_source, panel, paths, player_bus, r3, right, rot, seg_dist, ui_word, vec, vehicle_body)
from scene_writer import NUMBER, Field, read_pieces, read_rows, run_tool

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "scenes", "sample_scene1.json")

ROAD_WIDTH = 12.0          # coin and passenger levels: two lanes, the bus drives the middle
RACE_ROAD_WIDTH = 14.0     # races: a lane each
RACE_LANE = 3.5            # lane centres either side of the centreline
BAY = ROAD_WIDTH / 2 + kit.KERB_WIDTH + kit.PAVEMENT_WIDTH / 2  # a coin on the pavement of a bay
BAY_HALF = 8.0             # a bay's low kerb reaches this far either side of its coin
STOP_BAY = 7.0             # and this far either side of a bus stop
BUS_HALF_WIDTH = 1.25
BUS_HALF_LENGTH = 6.0
ARROW_STEP = 8.0           # guide arrows along the driving line
RUN_OUT = 30.0             # road beyond the last volume
BEHIND_START = 12.0        # road behind the starting point
STUB = 16.0                # a junction's side street, closed at its end

COIN_MIN_GAP = 15.0        # from each other and from any other tagged volume
COIN_DAMAGE_GAP = BUS_HALF_LENGTH + 1.5  # a bus resting on a coin touches no "Damage" object
COIN_TOUCH = 2.0 + BUS_HALF_WIDTH - 0.25  # a bus centre this near a coin's centre takes it
PASSAGE = 2 * BUS_HALF_WIDTH + 2.6  # the free width a "Damage" object leaves on its road
SIGHT = 15.0               # "Damage" on the driving line stands this far or more after a bend
OPPONENT_CLEAR = 1.0       # "Damage" keeps this far from the opponent's body

# A good driver, for the timing checks: top speed on the straights, the
# sideways grip it uses in bends, and its acceleration and braking. Measured
# against the bot (challenge_times.py), so the margins checked here are close
# to those the bot has.
GOOD_TOP = 14.0
GOOD_LATERAL = 2.4
GOOD_ACCEL = 1.3
GOOD_BRAKE = 2.0
GOOD_ROUND = 8.0           # moving over round a "Damage" object on its line
ROUND_LEAD = 10.0          # it starts moving over this far before the object
ROUND_CLEAR = 1.3          # and keeps this far from it
# Race margins the good driver must have: at least this much on every race, at
# least RACE_FIRST_MARGIN on the first, at most RACE_LAST_MARGIN on the last.
RACE_MIN_MARGIN = 3.0
RACE_FIRST_MARGIN = 24.0
RACE_LAST_MARGIN = 8.0
TIMER_LEFT = (0.10, 0.35)  # share of a coin level's timer a good driver has left

PASSENGER_SPEED = 2        # units/s of the walkers (an integer field)
WALK_WAIT = 8.0            # a stop waits this long after the last walk starts
DOOR = (1.6, -1.2, 4.4)    # the bus's door point in its frame (ground level)
SEATS = [(-0.6, 2.5), (0.6, 1.0), (-0.6, -0.5), (0.6, -2.0)]
SEAT_Y = -0.55
KERBSIDE = ROAD_WIDTH / 2 + kit.KERB_WIDTH + 1.2  # waiting and drop-off spots: on the pavement
WAITING_SPOTS = [(KERBSIDE, 2.0), (KERBSIDE + 0.8, 4.0), (KERBSIDE, 6.0), (KERBSIDE + 0.8, 0.5)]  # stop's frame
DROP_SPOTS = [(KERBSIDE, -1.0), (KERBSIDE + 0.8, 1.5), (KERBSIDE, 4.0), (KERBSIDE + 0.8, 6.0)]

COIN_TIMERS = {0: 50.0, 3: 85.0, 6: 120.0}
SHIRTS = ["ShirtRed", "ShirtGreen", "ShirtYellow", "ShirtPurple"]

# What stands along the road in each setting: the rows beside the straights
# (left, right), what lines every other edge, lamps, trees in the fields
# beyond, and hills.
SETTINGS = {
    "town streets": dict(left="buildings", right="buildings", rest="buildings", lamps=True),
    "country road with hedges": dict(left="hedge", right="hedge", rest="hedge", trees=True, hills=3),
    "village high street": dict(left="buildings", right="buildings", rest="hedge", lamps=True),
    "industrial estate": dict(left="fence", right="buildings", rest="fence", lamps=True),
    "ring road": dict(left="trees", right="buildings", rest="wall", lamps=True),
    "park avenue": dict(left="trees", right="hedge", rest="hedge", trees=True),
    "hill road": dict(left="wall", right="wall", rest="wall", hills=6),
    "docks": dict(left="fence", right="wall", rest="wall", lamps=True),
    "town centre": dict(left="buildings", right="buildings", rest="buildings", lamps=True),
    "mountain pass": dict(left="wall", right="hedge", rest="wall", hills=8),
}

# "Damage" objects: road works (a barrier fencing off part of a lane) and parked lorries.
DAMAGE_KINDS = {"works": ((2.4, 1.2, 6.0), "Barrier"), "lorry": ((2.5, 3.2, 10.0), "ChLorry")}


# The levels. road: the pieces in driving order from the start: ("S", length),
# ("C", radius, angle) with angle + to the right, and ("J", "T" or "X", the arm
# taken: "left", "right" or "ahead"; the other arms are side streets closed
# after a few metres). Positions along the road are distances s from the
# starting point along the centreline; lateral offsets are + to the right.
# Coin levels give their coins (s, offset) and the "Damage" objects
# (s, offset, kind); races the opponent's speed and their "Damage"; passenger
# levels the pick-up's s, how many wait there, and their "Damage". Coins lie
# 3 m either side of the centre (a lane each) or on the pavement of a bay
# (BAY), where the kerb is low.
LEVELS = [
    dict(  # 0
        kind="coins", setting="town streets",
        instruction="Collect the coins in the town streets and reach the finish before the clock runs out. "
                    "Keep off the road works!",
        road=[("S", 90), ("J", "T", "right"), ("S", 80), ("C", 30, -90), ("S", 100)],
        coins=[(20, 3), (36, -3), (52, 3), (68, -3), (142, -3), (160, BAY), (176, -3), (212, -3), (250, 3),
               (266, -3), (297, 3), (313, -3)],
        damage=[(80, 4.2, "works"), (130, -2.6, "works"), (285, 4.2, "works")]),
    dict(  # 1
        kind="race", setting="country road with hedges",
        instruction="Race the red bus along the country lanes to the chequered line. Stay in your lane and "
                    "get there first!",
        road=[("S", 130), ("C", 60, 45), ("S", 90), ("C", 45, -70), ("S", 110), ("C", 80, 25), ("S", 80)],
        opponent_speed=7.15, damage=[]),
    dict(  # 2
        kind="passengers", setting="village high street",
        instruction="Stop at the village bus stop to pick up the passengers, then take them to the terminal. "
                    "Mind the road works on the way!",
        road=[("S", 110), ("C", 25, 75), ("S", 70), ("C", 35, -105), ("S", 90)],
        pick=70, waiting=3, damage=[(175, 4.2, "works"), (300, -4.2, "works")]),
    dict(  # 3
        kind="coins", setting="industrial estate",
        instruction="Coins all over the industrial estate: grab what you can, mind the parked lorries and "
                    "cross the finish in time.",
        road=[("S", 100), ("J", "T", "left"), ("S", 90), ("C", 22, 90), ("S", 110), ("J", "X", "right"),
              ("S", 90), ("C", 25, -60), ("S", 80)],
        coins=[(20, -3), (60, 3), (78, -3), (135, BAY), (175, -3), (191, 3), (226, 3), (258, -3), (274, 3),
               (314, 3), (330, -BAY), (388, -3), (404, 3), (440, -3), (476, 3), (500, -3), (540, 3)],
        damage=[(42, 4.2, "lorry"), (160, -2.6, "works"), (300, 4.2, "lorry"), (425, -4.2, "lorry"),
                (520, 2.6, "works")]),
    dict(  # 4
        kind="race", setting="ring road",
        instruction="Round the ring road against a faster rival. Watch for the road works and beat the red bus!",
        road=[("S", 70), ("C", 70, 90), ("S", 40), ("C", 70, 90), ("S", 40), ("C", 70, 60), ("S", 110)],
        opponent_speed=7.3, damage=[(200, -5.5, "works"), (480, -5.5, "lorry")]),
    dict(  # 5
        kind="passengers", setting="park avenue",
        instruction="Two passengers wait by the park. Pick them up and drop them at the terminal, clear of "
                    "the parked lorries.",
        road=[("S", 80), ("C", 40, -60), ("S", 90), ("C", 30, 100), ("S", 80), ("C", 50, -40), ("S", 90)],
        pick=160, waiting=2, damage=[(300, -4.2, "lorry"), (420, 4.2, "works")]),
    dict(  # 6
        kind="coins", setting="hill road",
        instruction="The long coin run up the hill road: hairpin bends, coins in both lanes and road works "
                    "on the way. Watch the clock!",
        road=[("S", 80), ("C", 40, 60), ("S", 60), ("C", 18, -180), ("S", 90), ("C", 18, 180), ("S", 80),
              ("C", 18, -180), ("S", 80), ("C", 18, 180), ("S", 80), ("C", 40, -60), ("S", 70)],
        coins=[(20, 3), (57, -3), (73, 3), (101, -3), (137, 3), (153, -3), (169, 3), (210, -3), (272, 3),
               (290, -BAY), (306, 3), (322, -3), (356, 3), (400, -3), (416, 3), (447, -3), (486, 3), (522, -3),
               (553, 3), (570, -3), (586, 3), (630, -3), (670, 3), (690, BAY), (706, -3), (760, 3), (800, -3),
               (816, 3)],
        damage=[(45, -4.2, "works"), (260, 4.2, "works"), (435, -4.2, "works"), (540, 4.2, "works"),
                (725, -2.6, "works")]),
    dict(  # 7
        kind="race", setting="docks",
        instruction="Race through the docks. The red bus knows the way, and lorries are parked in your lane: "
                    "don't hang about!",
        road=[("S", 100), ("C", 30, -90), ("S", 90), ("C", 30, 90), ("S", 70), ("C", 40, 110), ("S", 100)],
        opponent_speed=7.75, damage=[(60, -5.5, "lorry"), (320, -5.5, "works"), (470, -5.5, "lorry")]),
    dict(  # 8
        kind="passengers", setting="town centre",
        instruction="Four passengers to collect in the town centre. Pick them all up and bring them safely to "
                    "the terminal.",
        road=[("S", 70), ("J", "X", "ahead"), ("S", 80), ("J", "T", "left"), ("S", 90), ("C", 30, 90),
              ("S", 80)],
        pick=55, waiting=4, damage=[(140, -4.2, "works"), (230, 4.2, "lorry"), (360, -4.2, "works")]),
    dict(  # 9
        kind="race", setting="mountain pass",
        instruction="The final race over the mountain pass: the longest road and the fastest rival. Win it!",
        road=[("S", 110), ("C", 50, -45), ("S", 60), ("C", 35, 120), ("S", 80), ("C", 35, -120), ("S", 70),
              ("C", 60, 45), ("S", 100)],
        opponent_speed=8.85, damage=[(80, -5.5, "works"), (470, -5.5, "lorry"), (600, -5.5, "works")]),
]


# What a level of the table may give (see the notes above the table), and the road's pieces.
LEVEL_FIELDS = [Field("kind", str, True), Field("setting", str, True), Field("instruction", str, True),
                Field("road", list, True), Field("coins", list), Field("damage", list),
                Field("opponent_speed", NUMBER), Field("pick", NUMBER), Field("waiting", int)]
ROAD = {"S": [Field("length", NUMBER, True)],
        "C": [Field("radius", NUMBER, True), Field("angle", NUMBER, True)],
        "J": [Field("shape", str, True), Field("arm", str, True)]}
COIN_FIELDS = [Field("s", NUMBER, True), Field("offset", NUMBER, True)]
DAMAGE_FIELDS = [Field("s", NUMBER, True), Field("offset", NUMBER, True), Field("kind", str, True)]


# ---------------------------------------------------------------- geometry

class Path:
    """The road's centreline, as the kit laid it: lines and arcs, sampled densely."""
    DS = 0.25

    def __init__(self):
        self.segs = []   # dicts: s0, length, and start/yaw (line) or centre/radius/a0/sign (arc)
        self.length = 0.0

    def line(self, start, yaw, length):
        self.segs.append(dict(kind="line", s0=self.length, length=length, start=start, yaw=yaw))
        self.length += length

    def arc(self, centre, radius, a0, angle):
        """Round `centre` at `radius`, starting where the direction from the centre has yaw a0, turning by angle."""
        self.segs.append(dict(kind="arc", s0=self.length, length=abs(math.radians(angle)) * radius, centre=centre,
                              radius=radius, a0=a0, sign=1 if angle > 0 else -1, angle=angle))
        self.length += abs(math.radians(angle)) * radius

    def seg_at(self, s):
        for g in self.segs:
            if s <= g["s0"] + g["length"] + 1e-9:
                return g
        return self.segs[-1]

    def at(self, s, offset=0.0):
        """(point, yaw) at arc length s of the centreline, moved `offset` to its right."""
        g = self.seg_at(s)
        t = max(0.0, s - g["s0"])
        if g["kind"] == "line":
            p, yaw = add(g["start"], fwd(g["yaw"]), t), g["yaw"]
        else:
            a = g["a0"] + math.degrees(t / g["radius"]) * g["sign"]
            p, yaw = add(g["centre"], fwd(a), g["radius"]), a + g["sign"] * 90
        return add(p, right(yaw), offset), yaw

    def radius_at(self, s, offset=0.0):
        """The radius of the line `offset` right of the centre at s; None on a straight."""
        g = self.seg_at(s)
        return None if g["kind"] == "line" else g["radius"] - g["sign"] * offset

    def on_arc(self, s, margin=0.0):
        return any(g["kind"] == "arc" and g["s0"] - margin <= s <= g["s0"] + g["length"] + margin for g in self.segs)

    def lane(self, offset, step, until=None):
        """Points every `step` m along the line `offset` right of the centreline, measured along that line."""
        dense = [self.at(s, offset)[0] for s in frange(0, until or self.length, self.DS)]
        out, run = [dense[0]], 0.0
        for k in range(1, len(dense)):
            run += dist(dense[k - 1], dense[k])
            if run >= step - 1e-9:
                out.append(dense[k])
                run = 0.0
        if dist(out[-1], dense[-1]) > 1.0:
            out.append(dense[-1])
        else:
            out[-1] = dense[-1]
        return out


def frange(a, b, step):
    n = max(1, int(round((b - a) / step)))
    return [a + (b - a) * k / n for k in range(n + 1)]


def good_driver_time(path, offset=0.0, stop_at=(), until=None, slow=()):
    """Seconds a good driver takes from rest to `until` (the road's end) along the line `offset` right of the
    centre, braking to rest at each `stop_at` too, and keeping to GOOD_ROUND while it passes round each
    stretch (s0, s1) of `slow`."""
    ss = frange(0, until or path.length, Path.DS)
    limit = []
    for s in ss:
        r = path.radius_at(s, offset)
        limit.append(GOOD_TOP if r is None else min(GOOD_TOP, math.sqrt(GOOD_LATERAL * r)))
        if any(s0 <= s <= s1 for s0, s1 in slow):
            limit[-1] = min(limit[-1], GOOD_ROUND)
    limit[0] = 0.0
    for s in stop_at:
        limit[min(range(len(ss)), key=lambda k: abs(ss[k] - s))] = 0.0
    v = list(limit)
    for k in range(1, len(v)):
        v[k] = min(v[k], math.sqrt(v[k - 1] ** 2 + 2 * GOOD_ACCEL * (ss[k] - ss[k - 1])))
    for k in range(len(v) - 2, -1, -1):
        v[k] = min(v[k], math.sqrt(v[k + 1] ** 2 + 2 * GOOD_BRAKE * (ss[k + 1] - ss[k])))
    t = 0.0
    for k in range(1, len(v)):
        a, b = path.at(ss[k - 1], offset)[0], path.at(ss[k], offset)[0]
        t += dist(a, b) / max((v[k - 1] + v[k]) / 2, 0.3)
    return t


def turn_sequence(road):
    """The turns of a road in order: (side, angle) of every bend and junction turn."""
    out = []
    for piece in road:
        if piece[0] == "C":
            out.append(("R" if piece[2] > 0 else "L", abs(piece[2])))
        elif piece[0] == "J" and piece[2] != "ahead":
            out.append(("R" if piece[2] == "right" else "L", 90))
    return tuple(out)


# ---------------------------------------------------------------- a level

class Level:
    def __init__(self, index, layout):
        self.i = index
        self.layout = layout
        self.kind = layout["kind"]
        self.setting = layout.get("setting")
        if self.setting not in SETTINGS:
            raise Problem("level %d: setting %r is none of %s" % (index, self.setting, sorted(SETTINGS)))
        self.root = "/Levels/Level%d" % index
        where = "level %d" % index
        self.pieces = read_pieces(layout["road"], ROAD, where + " road")
        self.coins = [(c["s"], c["offset"]) for c in read_rows(layout.get("coins", []), COIN_FIELDS, where + " coin")]
        self.damage_table = [(d["s"], d["offset"], d["kind"])
                             for d in read_rows(layout.get("damage", []), DAMAGE_FIELDS, where + " Damage")]
        self.race = self.kind == "race"
        self.drive_offset = -RACE_LANE if self.race else 0.0
        self.width = RACE_ROAD_WIDTH if self.race else ROAD_WIDTH
        self.tagged = []   # (name, tag, centre) of every tagged volume
        self.damage = []   # (name, outline points) of every "Damage" object
        self.children = []
        self.opponent_time = None
        self.good_time = None
        self.town = kit.Town("level %d" % index, road_width=self.width)
        self.path = Path()
        self.straights = []  # (s0 along the path, the kit piece, length) of each straight the table gives
        self.lay_road()
        self.end_s = self.path.length - RUN_OUT

    def pose(self, s, offset=0.0):
        return self.path.at(s, offset)

    def needs(self, field):
        if field not in self.layout:
            raise Problem("level %d: a %s level gives %r" % (self.i, self.kind, field))
        return self.layout[field]

    # -------------------------------------------------------- the road
    def lay_road(self):
        t, path = self.town, self.path
        bays = self.bays()
        p, yaw = (0.0, -BEHIND_START), 0.0
        first = True
        for k, (kind, a) in enumerate(self.pieces + [("S", {"length": RUN_OUT})]):
            name = "Road%d" % k
            if kind == "S":
                length = a["length"] + (BEHIND_START if first else 0.0)
                s0 = path.length - (BEHIND_START if first else 0.0)
                gaps = [(side, max(g0, s0) - s0, min(g1, s0 + length) - s0) for side, g0, g1 in bays
                        if g0 < s0 + length and g1 > s0]
                pc = t.straight(name, p, yaw, length, gaps=gaps)
                if first:
                    t.close([pc.ends["in"]])
                    path.line(add(p, fwd(yaw), BEHIND_START), yaw, a["length"])
                else:
                    path.line(p, yaw, length)
                self.straights.append((s0, pc, length))
            elif kind == "C":
                radius, angle = a["radius"], a["angle"]
                pc = t.curve(name, p, yaw, radius, angle)
                sign = 1 if angle > 0 else -1
                path.arc(pc.centre, radius, yaw - sign * 90, angle)
            elif kind == "J":
                shape, arm = a["shape"], a["arm"]
                pc = t.junction(name, p, yaw, kind=shape)
                e = self.width / 2 + kit.CORNER_RADIUS
                if arm == "ahead":
                    path.line(p, yaw, 2 * e)
                elif arm in ("left", "right"):
                    sign = 1 if arm == "right" else -1
                    path.arc(add(p, right(yaw), sign * e), e, yaw - sign * 90, sign * 90)
                else:
                    raise Problem("level %d: junction %s has no arm %r" % (self.i, name, arm))
                if arm not in pc.ends:
                    raise Problem("level %d: a %s junction has no arm %r" % (self.i, shape, arm))
                for other, end in pc.ends.items():
                    if other not in ("in", arm):
                        stub = t.straight("%s%s" % (name, other.capitalize()), end.pos, end.yaw, STUB)
                        t.close([stub.ends["out"]])
                pc = _Exit(pc, arm)
            first = False
            p, yaw = pc.exit()
            end, _ = path.at(path.length)
            if dist(end, p) > 0.05:
                raise Problem("level %d: the driving line leaves piece %s at (%.1f, %.1f), the road at (%.1f, %.1f)"
                              % (self.i, name, end[0], end[1], p[0], p[1]))
        t.close(t.open_ends())

    def bays(self):
        """Low kerbs (side, s0, s1) where a coin lies on the pavement, and at the bus stops of a passenger
        level, where the passengers step off the pavement."""
        out = []
        for s, off in self.coins:
            if abs(off) > self.width / 2:
                out.append(("right" if off > 0 else "left", s - BAY_HALF, s + BAY_HALF))
        if self.kind == "passengers":
            for s in (self.layout.get("pick", 0), self.road_length()):
                out.append(("right", s - STOP_BAY, s + STOP_BAY))
        return out

    def road_length(self):
        """The length of the table's road along its centreline, up to the finish or the drop-off."""
        e = self.width / 2 + kit.CORNER_RADIUS
        total = 0.0
        for kind, a in self.pieces:
            if kind == "S":
                total += a["length"]
            elif kind == "C":
                total += abs(math.radians(a["angle"])) * a["radius"]
            else:
                total += 2 * e if a["arm"] == "ahead" else math.pi / 2 * e
        return total

    def dress(self):
        """What stands along the road: the setting's rows, lamps, trees and hills."""
        t, look = self.town, SETTINGS[self.setting]
        for s0, pc, length in self.straights:
            for side in ("left", "right"):
                t.line(pc, side, look[side], seed=self.i * 7 + int(s0) % 11)
            if look.get("lamps") and length > 30:
                t.lamps(pc, "left", every=30)
        t.enclose(look["rest"])
        road = [self.pose(q)[0] for q in frange(0, self.path.length, 5)]
        if look.get("trees"):
            # Field trees beyond the rows, clear of every stretch of the road.
            back = self.width / 2 + kit.KERB_WIDTH + kit.PAVEMENT_WIDTH + 5
            for k, s in enumerate(frange(10, self.path.length - 10, 23)):
                p, _ = self.pose(s, (1 if k % 2 else -1) * (back + 3 * (k % 3)))
                if all(dist(p, q) > back - 1 for q in road):
                    t.tree(p)
        for k in range(look.get("hills", 0)):
            s = self.path.length * (k + 0.5) / look["hills"]
            p, yaw = self.pose(s, (1 if k % 2 else -1) * (70 + 15 * (k % 3)))
            if all(dist(p, q) > 55 for q in road):
                t.hill(p, 40 + 8 * (k % 3), 18 + 6 * (k % 2))

    # -------------------------------------------------------- parts
    def build(self):
        expected = {0: "coins", 3: "coins", 6: "coins", 2: "passengers", 5: "passengers", 8: "passengers"}
        if self.kind != expected.get(self.i, "race"):
            raise Problem("level %d is a %s level by its index, not %s" % (self.i, expected.get(self.i, "race"),
                                                                         self.kind))
        start, yaw = self.pose(0, self.drive_offset)
        self.children.append({"name": "StartingPoint", "tag": "StartingPoint", "position": vec(start, BUS_Y),
                              "rotation": rot(yaw)})
        self.children.append({"name": "GuideArrows", "children": self.arrows()})
        self.children.append({"name": "Damage", "children": self.damage_objects()})
        if self.kind == "coins":
            self.build_coins()
        elif self.kind == "race":
            self.build_race()
        else:
            self.build_passengers()
        self.children.append(self.ending())
        self.dress()
        self.children.append(self.town.scene_object())
        self.check()

    def arrows(self):
        pts = self.path.lane(self.drive_offset, ARROW_STEP, until=self.end_s)
        out = []
        for k, p in enumerate(pts):
            q = pts[k + 1] if k + 1 < len(pts) else add(p, (p[0] - pts[k - 1][0], p[1] - pts[k - 1][1]))
            yaw = math.degrees(math.atan2(q[0] - p[0], q[1] - p[1]))
            out.append({"name": "Arrow%03d" % k, "tag": "GuideArrow", "position": vec(p, 0.03), "rotation": rot(yaw),
                        "scale": [0.9, 0.02, 2.2], "components": [{"type": "Renderer", "materials": ["ChArrow"]}]})
        self.arrow_points = pts
        return out

    def volume(self, name, tag, s, size, offset=0.0, children=None):
        p, yaw = self.pose(s, offset)
        self.tagged.append((name, tag, p))
        o = {"name": name, "tag": tag, "position": vec(p, 1.5), "rotation": rot(yaw),
             "components": [{"type": "Collider", "isTrigger": True, "size": size}]}
        if children:
            o["children"] = children
        return o

    def damage_objects(self):
        objs = []
        for k, (s, off, what) in enumerate(self.damage_table):
            if what not in DAMAGE_KINDS:
                raise Problem("level %d: no such Damage kind %r (%s)" % (self.i, what, sorted(DAMAGE_KINDS)))
            (w, h, length), material = DAMAGE_KINDS[what]
            p, yaw = self.pose(s, off)
            name = "%s%d" % ("RoadWorks" if what == "works" else "Lorry", k)
            outline = [in_frame(p, yaw, x, z) for x in (-w / 2, 0, w / 2) for z in frange(-length / 2, length / 2, 1)]
            self.damage.append((name, s, off, w, length, outline))
            objs.append({"name": name, "tag": "Damage", "position": vec(p, h / 2), "rotation": rot(yaw),
                         "scale": [w, h, length],
                         "components": [{"type": "Collider"}, {"type": "Renderer", "materials": [material]}]})
        return objs

    def build_coins(self):
        objs = []
        self.coin_s = []
        for k, (s, off) in enumerate(sorted(self.coins)):
            objs.append(self.volume("Coin%02d" % k, "Coin", s, [4, 4, 4], offset=off, children=[
                {"name": "Face", "position": [0, 0.3, 0], "rotation": [90, 0, 0], "scale": [1.6, 0.25, 1.6],
                 "components": [{"type": "Renderer", "shape": "cylinder", "materials": ["ChCoin"]}]}]))
            self.coin_s.append((s, off))
        self.children.append({"name": "Coins", "children": objs})
        self.children.append(self.volume("Finish", "Finish", self.end_s, [self.width, 4, 6],
                                         children=finish_arch(self.width)))
        self.good_time = good_driver_time(self.path, until=self.end_s, slow=self.in_the_way())

    def in_the_way(self):
        """Stretches (s0, s1) where a driver on the driving line moves over round a "Damage" object."""
        out = []
        for _, s, off, w, length, _ in self.damage:
            if abs(off - self.drive_offset) < w / 2 + BUS_HALF_WIDTH + ROUND_CLEAR:
                out.append((s - length / 2 - ROUND_LEAD, s + length / 2 + BUS_HALF_LENGTH))
        return out

    def build_race(self):
        self.children.append(self.volume("FinishRace", "FinishRace", self.end_s, [self.width, 4, 6],
                                         children=finish_arch(self.width)))
        lane = self.path.lane(RACE_LANE, 10.0, until=self.end_s + 8)
        speed = self.needs("opponent_speed")
        # The mover's curve runs through the waypoints; it is as long as the lane to well under a metre.
        length = sum(dist(lane[k], lane[k + 1]) for k in range(len(lane) - 1))
        self.opponent_time = length / speed
        self.good_time = good_driver_time(self.path, self.drive_offset, until=self.end_s, slow=self.in_the_way())
        waypoints = [{"name": "P%02d" % k, "position": vec(p, 0)} for k, p in enumerate(lane)]
        start, yaw = self.pose(0, RACE_LANE)
        names = ["%s/Opponent/Path/P%02d" % (self.root, k) for k in range(len(lane))]
        self.children.append({"name": "Opponent", "children": [
            {"name": "OpponentBus", "position": vec(start, 0), "rotation": rot(yaw), "components": [
                {"type": "Rigidbody", "isKinematic": True, "mass": 10000},
                {"type": "Collider", "size": [2.5, 3, 12], "center": [0, 1.6, 0]},
                {"type": "PathMover", "enabled": False, "waypoints": names, "speed": speed, "loop": False},
                {"type": "CCCClollll"}],
             "children": [
                vehicle_body("Body", [0, 1.6, 0], [2.5, 3, 12], "ChOpponent"),
                {"name": "Windows", "position": [0, 2.3, 0.3], "scale": [2.52, 0.9, 10.5],
                 "components": [{"type": "Renderer", "materials": ["Glass"]}]}]},
            {"name": "Path", "children": waypoints}]})
        self.opponent_lane = lane

    def build_passengers(self):
        n = self.needs("waiting")
        if not 2 <= n <= 4:
            raise Problem("level %d: %d waiting passengers (2 to 4 wait at a stop)" % (self.i, n))
        pick_s = float(self.needs("pick"))
        self.pick_s = pick_s
        if self.path.on_arc(pick_s, 15):
            raise Problem("level %d: the pick-up is on a bend" % self.i)
        go, yaw = self.pose(pick_s)
        self.children.append(self.volume("Pick", "Pick", pick_s, [self.width - 2, 4, 8]))
        self.children.append({"name": "Go", "tag": "Go", "position": vec(go, BUS_Y), "rotation": rot(yaw)})
        self.children.append(bus_stop_sign("PickSign", in_frame(go, yaw, KERBSIDE - 0.3, -6.0), yaw))
        # The passengers walk to where the bus's door is when it stands at the stop, so they meet
        # the bus there and nowhere else.
        door = in_frame(go, yaw, DOOR[0], DOOR[2])
        self.children.append({"name": "Boarding", "position": vec(door, 0)})
        people = []
        for k in range(n):
            x, z = WAITING_SPOTS[k]
            p = in_frame(go, yaw, x, z)
            walk = dist(p, door)
            if walk / PASSENGER_SPEED > WALK_WAIT + (n - 1 - k):  # the last one starts n - 1 s after the first
                raise Problem("level %d: waiting passenger %d walks %.1f m (longer than the wait)" % (self.i, k, walk))
            people.append({"name": "Passenger%d" % k, "tag": "P1", "position": vec(p, 0), "rotation": rot(yaw - 90),
                           "components": [{"type": "Animator"},
                                          {"type": "PessengerAi", "Distence": 0.3, "Speed": PASSENGER_SPEED,
                                           "MovToW": self.root + "/Boarding"}],
                           "children": [
                               {"name": "WaitSign", "position": [0, 2.2, 0], "scale": [0.3, 0.3, 0.3],
                                "components": [{"type": "Renderer", "shape": "sphere", "materials": ["WaitIcon"]}]},
                               {"name": "Body", "position": [0, 0.85, 0], "scale": [0.5, 1.7, 0.5],
                                "components": [{"type": "Renderer", "shape": "cylinder",
                                                "materials": [SHIRTS[(self.i + k) % len(SHIRTS)]]}]}]})
        self.children.append({"name": "Waiting", "active": False, "children": people})
        self.waiting_path = self.root + "/Waiting"
        stop, syaw = self.pose(self.end_s)
        self.children.append(self.volume("Drop", "Drop", self.end_s, [self.width - 2, 4, 8]))
        self.children.append({"name": "Stop", "tag": "Stop", "position": vec(stop, BUS_Y), "rotation": rot(syaw)})
        self.children.append(bus_stop_sign("TerminalSign", in_frame(stop, syaw, KERBSIDE - 0.3, -6.0), syaw))
        spots = []
        self.seated = []
        for k in range(n):
            x, z = DROP_SPOTS[k]
            p = in_frame(stop, syaw, x, z)
            seat = in_frame(stop, syaw, SEATS[k][0], SEATS[k][1])
            walk = dist(seat, p)
            if walk / PASSENGER_SPEED > WALK_WAIT + (n - 1 - k):  # the last one starts n - 1 s after the first
                raise Problem("level %d: seated passenger %d walks %.1f m (longer than the wait)" % (self.i, k, walk))
            spots.append({"name": "Spot%d" % k, "position": vec(p, 0)})
            self.seated.append("%s/DropSpots/Spot%d" % (self.root, k))
        self.children.append({"name": "DropSpots", "children": spots})
        self.good_time = good_driver_time(self.path, stop_at=[pick_s], until=self.end_s, slow=self.in_the_way())

    def ending(self):
        """The ending camera and fireworks, shown by a finish sequence."""
        end, yaw = self.pose(self.end_s, self.drive_offset)
        cam = in_frame(end, yaw, -3, 16)
        look = math.degrees(math.atan2(end[0] - cam[0], end[1] - cam[1]))
        sparks = []
        for k in range(6):
            a = k * 60.0
            p = in_frame(end, yaw, 4 * math.sin(math.radians(a)), 8 + 4 * math.cos(math.radians(a)))
            sparks.append({"name": "Spark%d" % k, "position": vec(p, 9 + (k % 3)), "scale": [1.2, 1.2, 1.2],
                           "components": [{"type": "Renderer", "shape": "sphere",
                                           "materials": ["ChFireRed" if k % 2 else "ChFireGold"]}]})
        return {"name": "Ending", "children": [
            {"name": "EndingCam", "active": False, "position": vec(cam, 6), "rotation": [15, r3(look), 0],
             "components": [{"type": "Camera", "depth": 3}]},
            {"name": "FireWork", "active": False, "children": sparks}]}

    # -------------------------------------------------------- checks
    def check(self):
        """The level's own rules first, then the kit's checks of the road and its edges (the slow part)."""
        coins = [t for t in self.tagged if t[1] == "Coin"]
        for a in coins:
            for b in self.tagged:
                if a is not b and dist(a[2], b[2]) < COIN_MIN_GAP:
                    raise Problem("level %d: %s is %.1f m from %s (at least %.0f m)" %
                                  (self.i, a[0], dist(a[2], b[2]), b[0], COIN_MIN_GAP))
            for name, _, _, _, _, outline in self.damage:
                d = min(dist(a[2], q) for q in outline)
                if d < COIN_DAMAGE_GAP:
                    raise Problem("level %d: %s is %.1f m from %s (at least %.1f m)" %
                                  (self.i, a[0], d, name, COIN_DAMAGE_GAP))
        self.check_damage()
        self.check_clear_of_itself()
        line = self.path.lane(self.drive_offset, 1.0, until=self.end_s)
        if self.kind == "coins":
            if len(coins) < 10:
                raise Problem("level %d: %d coins (ten or more)" % (self.i, len(coins)))
            offs = [off for _, off in self.coin_s]
            if not (min(offs) < -1 and max(offs) > 1):
                raise Problem("level %d: the coins lie in one lane only" % self.i)
            if not any(abs(off) > self.width / 2 for off in offs):
                raise Problem("level %d: every coin lies on the road (none off the driving line)" % self.i)
            if len(self.damage) < 3:
                raise Problem("level %d: fewer than three Damage objects" % self.i)
            timer = COIN_TIMERS[self.i]
            left = (timer - self.good_time) / timer
            if not TIMER_LEFT[0] <= left <= TIMER_LEFT[1]:
                raise Problem("level %d: a good driver needs %.0f s of the %.0f s timer (%.0f%% left, %.0f-%.0f%%)" %
                              (self.i, self.good_time, timer, 100 * left, 100 * TIMER_LEFT[0], 100 * TIMER_LEFT[1]))
        if self.race:
            if not 60 <= self.opponent_time <= 150:
                raise Problem("level %d: the opponent takes %.0f s (60 to 150)" % (self.i, self.opponent_time))
            if self.good_time + RACE_MIN_MARGIN > self.opponent_time:
                raise Problem("level %d: a good driver (%.0f s) does not beat the opponent (%.0f s) by %.0f s" %
                              (self.i, self.good_time, self.opponent_time, RACE_MIN_MARGIN))
            # The lanes never come within a bus's width and a half of each other.
            for p in self.opponent_lane:
                d = min(seg_dist(p, line[k], line[k + 1]) for k in range(len(line) - 1))
                if d < 2 * RACE_LANE - 0.5:
                    raise Problem("level %d: the opponent's lane comes %.1f m from the bus's" % (self.i, d))
        if self.kind == "passengers":
            if not any(self.pick_s < s < self.end_s for _, s, _, _, _, _ in self.damage):
                raise Problem("level %d: no Damage object between the pick-up and the drop-off" % self.i)
        start = self.pose(0, self.drive_offset)[0]
        self.town.check(start, [t[2] for t in self.tagged if t[1] != "Coin"])
        unreached = kit.unreached(self.town, start, [c[2] for c in coins], COIN_TOUCH)
        if unreached:
            name = [c[0] for c in coins if c[2] == unreached[0]][0]
            raise Problem("level %d: no bus can reach %s at (%.1f, %.1f)" %
                          (self.i, name, unreached[0][0], unreached[0][1]))

    def check_clear_of_itself(self):
        """Two stretches of the road far apart along it keep their pavements and a wall between them apart."""
        need = self.width + 2 * (kit.KERB_WIDTH + kit.PAVEMENT_WIDTH) + 1.0
        cells = {}
        for s in frange(0, self.path.length, 2.0):
            p = self.pose(s)[0]
            cells.setdefault((math.floor(p[0] / need), math.floor(p[1] / need)), []).append((s, p))
        for (cx, cz), here in cells.items():
            for dx in (-1, 0, 1):
                for dz in (-1, 0, 1):
                    for sa, pa in here:
                        for sb, pb in cells.get((cx + dx, cz + dz), []):
                            if sb - sa > 2.2 * need and dist(pa, pb) < need:
                                raise Problem("level %d: the road at s=%.0f m comes %.1f m from itself at s=%.0f m "
                                              "(%.1f m)" % (self.i, sb, dist(pa, pb), sa, need))

    def check_damage(self):
        """Each "Damage" object stands on the road and leaves a bus a way past; in a race it keeps off the
        opponent's lane."""
        half = self.width / 2
        for name, s, off, w, length, _ in self.damage:
            left, right_edge = off - w / 2, off + w / 2
            if right_edge < -half or left > half:
                raise Problem("level %d: %s stands off the road" % (self.i, name))
            if self.path.on_arc(s, length / 2):
                raise Problem("level %d: %s stands on a bend" % (self.i, name))
            in_the_way = abs(off - self.drive_offset) < w / 2 + BUS_HALF_WIDTH + ROUND_CLEAR
            if in_the_way and self.path.on_arc(s - length / 2 - SIGHT / 2, SIGHT / 2):
                raise Problem("level %d: %s stands on the driving line less than %.0f m after a bend" %
                              (self.i, name, SIGHT))
            if self.race:
                # Between it and the opponent's body, or between it and the kerb.
                opponent_edge = RACE_LANE - BUS_HALF_WIDTH
                if right_edge > opponent_edge - OPPONENT_CLEAR:
                    raise Problem("level %d: %s reaches into the opponent's lane" % (self.i, name))
                free = max(left + half, opponent_edge - right_edge)
            else:
                free = max(left + half, half - right_edge)
            if free < PASSAGE:
                raise Problem("level %d: %s leaves %.1f m of road past it (%.1f m or more)" %
                              (self.i, name, free, PASSAGE))

    def level_object(self):
        return {"name": "Level%d" % self.i, "active": False, "children": self.children}


class _Exit:
    """A junction seen as the piece the road leaves by one arm."""

    def __init__(self, piece, arm):
        self.piece, self.arm = piece, arm

    def exit(self):
        return self.piece.exit(self.arm)


def check_levels(levels):
    """What no level shows alone: distinct layouts and turn sequences, the settings, the race margins."""
    seen_roads, seen_turns = {}, {}
    for lv in levels:
        road = tuple(tuple(p) for p in lv.layout["road"])
        turns = turn_sequence(lv.layout["road"])
        for what, seen, key in (("road layout", seen_roads, road), ("sequence of turns", seen_turns, turns)):
            if key in seen:
                raise Problem("levels %d and %d have the same %s" % (seen[key], lv.i, what))
            seen[key] = lv.i
    races = [lv for lv in levels if lv.race]
    if races:
        margins = [lv.opponent_time - lv.good_time for lv in races]
        if margins[0] < RACE_FIRST_MARGIN:
            raise Problem("level %d: the first race's margin is %.1f s (at least %.0f s)" %
                          (races[0].i, margins[0], RACE_FIRST_MARGIN))
        if margins[-1] > RACE_LAST_MARGIN:
            raise Problem("level %d: the last race's margin is %.1f s (at most %.0f s)" %
                          (races[-1].i, margins[-1], RACE_LAST_MARGIN))
        for a, b, ma, mb in zip(races, races[1:], margins, margins[1:]):
            if mb >= ma:
                raise Problem("level %d: a good driver's margin (%.1f s) is no smaller than on level %d (%.1f s)" %
                              (b.i, mb, a.i, ma))
        on_line = [lv for lv in races if any(off - w / 2 < -RACE_LANE + BUS_HALF_WIDTH
                                             for _, _, off, w, _, _ in lv.damage)]
        if len(on_line) < 2:
            raise Problem("Damage stands on the racing line in %d race levels (two or more)" % len(on_line))


def finish_arch(width):
    half = width / 2 + 0.6
    return [
        {"name": "PostLeft", "position": [-half, 1.0, 0], "scale": [0.3, 5, 0.3],
         "components": [{"type": "Renderer", "shape": "cylinder", "materials": ["SignPost"]}]},
        {"name": "PostRight", "position": [half, 1.0, 0], "scale": [0.3, 5, 0.3],
         "components": [{"type": "Renderer", "shape": "cylinder", "materials": ["SignPost"]}]},
        {"name": "Banner", "position": [0, 3.3, 0], "scale": [r3(2 * half), 0.8, 0.15],
         "components": [{"type": "Renderer", "materials": ["Finish"]}]}]


def bus_stop_sign(name, p, yaw):
    return {"name": name, "position": vec(p, 0), "rotation": rot(yaw), "children": [
        {"name": "Post", "position": [0, 1.5, 0], "scale": [0.15, 3, 0.15],
         "components": [{"type": "Renderer", "shape": "cylinder", "materials": ["SignPost"]}]},
        {"name": "Plate", "position": [0, 3.0, 0], "scale": [0.1, 0.8, 0.8],
         "components": [{"type": "Renderer", "materials": ["SignBlue"]}]},
        {"name": "Shelter", "position": [1.5, 1.2, 3], "scale": [1.6, 2.4, 5],
         "components": [{"type": "Renderer", "materials": ["Shelter"]}]}]}


# ---------------------------------------------------------------- the scene

GM = "/GameManager1:GameManager1"


def canvas():
    return level_canvas(GM, [
        instruction_panel(GM, "Play"),
        panel("TimerPanal", [label("Timer", "0 0 : 0 0")], active=True),
        panel("CoinPanal", [label("Coins", "0")], active=True),
        ui_word(GM, "Pause", "Pause")], "Level complete!", "Level failed", [
        hidden_picture("CountDown", "Three"),
        hidden_picture("Flicker", "Flicker"),
        dashboard()])


# The second list's three coaches, coloured as the showroom and the stunt scene show them.
SKIN_COLOURS = ["Orange", "Purple", "Teal"]


def skin_lists():
    """The material lists of the six bus meshes for skins 0, 1, 2."""
    out = {}
    for k in range(3):
        c = SKIN_COLOURS[k]
        out["BusBody%d" % (k + 1)] = ["ChBody%s" % c, "ChRoof%s" % c]
        out["BusD%d" % (k + 1)] = ["ChDoor%s" % c]
        out["BusUPTires%d" % (k + 1)] = ["ChArch%s" % c, "Tyre"]
        out["pintudepan%d" % (k + 1)] = ["ChDoor%s" % c, "Glass"]
    out["D021"], out["D0221"], out["D023"] = (["ChMirror%s" % c] for c in SKIN_COLOURS)
    return out


def bus(levels):
    by = {l.i: l for l in levels}

    def seated(level, name):
        people = []
        for k, spot in enumerate(by[level].seated):
            x, z = SEATS[k]
            people.append({"name": "Passenger%d" % k, "tag": "P1", "position": [x, SEAT_Y, z],
                           "components": [{"type": "Animator"},
                                          {"type": "PessengerAi", "Distence": 0.3, "Speed": PASSENGER_SPEED,
                                           "MovToW": spot}],
                           "children": [{"name": "Body", "position": [0, 0.65, 0], "scale": [0.5, 1.3, 0.5],
                                         "components": [{"type": "Renderer", "shape": "cylinder",
                                                         "materials": [SHIRTS[(level + k) % len(SHIRTS)]]}]}]})
        return {"name": name, "active": False, "children": people}

    return player_bus(["ChBodyOrange", "ChRoofOrange"], [
        {"type": "CheckPointManager1", "Pessenger": [],
         "L3PessOnBus": "/Bus/Seats/L3PessOnBus", "L6PessOnBus": "/Bus/Seats/L6PessOnBus",
         "L9PessOnBus": "/Bus/Seats/L9PessOnBus"}], [
        mesh("BusD", [1.27, 0.5, 4.4], [0.06, 2.2, 1.2], ["ChDoorOrange"]),
        mesh("BusUPTires", [0, -0.1, 0.2], [2.56, 0.5, 7.4], ["ChArchOrange", "Tyre"]),
        mesh("D02", [1.45, 1.6, 5.8], [0.15, 0.5, 0.3], ["ChMirrorOrange"]),
        mesh("D022", [-1.45, 1.6, 5.8], [0.15, 0.5, 0.3], ["ChMirrorOrange"]),
        mesh("pintudepan", [0, 1.2, 6.02], [2.3, 1.6, 0.06], ["ChDoorOrange", "Glass"]),
        mesh("Windows", [0, 1.6, 0.3], [2.52, 0.9, 10.5], ["Glass"]),
        {"name": "DoorPoint", "position": list(DOOR)},
        {"name": "BusPickCam", "active": False, "position": [10, 3.5, 12], "rotation": [10, -135, 0],
         "components": [{"type": "Camera", "depth": 1}]},
        {"name": "Seats", "children": [seated(2, "L3PessOnBus"), seated(5, "L6PessOnBus"),
                                       seated(8, "L9PessOnBus")]}])


def game_manager(levels):
    by = {l.i: l for l in levels}
    gm = {
        "type": "GameManager1",
        "Env": "/Env",
        "Levels": ["/Levels/Level%d" % i for i in range(10)],
        "SkyBoxes": ["ChSkyDay", "ChSkyDusk", "ChSkyHaze"],
        "Bus": "/Bus",
        "BusProfiles": profile_objects(COACHES)[1],
        "Oponent": ["/Levels/Level%d/Opponent/OpponentBus" % i for i in (1, 4, 7, 9)],
        "Level3Pessenger": by[2].waiting_path,
        "Level6Pessenger": by[5].waiting_path,
        "Level9Pessenger": by[8].waiting_path,
        **paths("/Canvas", *RESULT_PANELS, "InstructionPanal", "Flicker"),
        "ActiveBus": "/Bus",
        "BusController": "/BusController",
        "StartEng": "/Canvas/Dashboard/StartEngine",
        "MainDRVcam": "/MainDRVcam",
        "BusPickCam": "/Bus/BusPickCam",
        "Instruction": [l.layout["instruction"] for l in levels],
        "inst": "/Canvas/InstructionPanal/Inst",
        "m_timerLabel": "/Canvas/TimerPanal/Timer",
        "TimerPanal": "/Canvas/TimerPanal",
        "CoinPanal": "/Canvas/CoinPanal",
        "StMove": True,
        "CountDown": "/Canvas/CountDown",
        "Three": "Three", "Two": "Two", "One": "One", "Go": "Go",
        "m_Coin_Lable": "/Canvas/CoinPanal/Coins",
        "Horn": "/Horn",
        "MainSound": "/Music",
        **paths("/Bus", *COACH_MESHES)}
    gm.update(skin_lists())
    gm["EndingCam"] = ["/Levels/Level%d/Ending/EndingCam" % i for i in range(10)]
    gm["FireWork"] = ["/Levels/Level%d/Ending/FireWork" % i for i in range(10)]
    return {"name": "GameManager1", "components": [gm]}


def scene(levels):
    # The music source is the level's main sound: it plays whenever a level is driven.
    return level_scene(ground_and_hills(), "ChSkyDay", [l.level_object() for l in levels], bus(levels),
                       driving_camera(14, 5), game_manager(levels), [music_source()], canvas(),
                       bus_list=profile_objects(COACHES)[0])


# ---------------------------------------------------------------- output

def build_levels(table):
    levels = []
    for i, layout in enumerate(read_rows(table, LEVEL_FIELDS, "level")):
        lv = Level(i, layout)
        lv.build()
        levels.append(lv)
    check_levels(levels)
    return levels


def build(flags):
    levels = build_levels(LEVELS)
    lines = []
    for lv in levels:
        if lv.kind == "coins":
            timer = COIN_TIMERS[lv.i]
            extra = "%d coins, timer %.0f s, %.0f%% left" % (len(lv.coin_s), timer, 100 * (timer - lv.good_time) / timer)
        elif lv.kind == "race":
            extra = "opponent %.0f s, margin %.1f s" % (lv.opponent_time, lv.opponent_time - lv.good_time)
        else:
            extra = "%d passengers" % lv.layout["waiting"]
        lines.append("level %d: %-10s %-24s %3.0f m, %d turns, %d Damage, good driver %3.0f s, %s" %
                     (lv.i, lv.kind, lv.setting, lv.end_s, len(turn_sequence(lv.layout["road"])), len(lv.damage),
                      lv.good_time, extra))
    return scene(levels), lines


if __name__ == "__main__":
    sys.exit(run_tool("challenge_levels", build, OUT))
