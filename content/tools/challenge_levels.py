#!/usr/bin/env python3
"""Writes scenes/sample_scene1.json, the challenge scene, from the level table below.

Challenge levels come in three kinds, fixed by the level index: coins against
the clock (0, 3, 6), a race against an opponent bus (1, 4, 7, 9) and a
passenger pick-up and drop-off (2, 5, 8). Each level is a road of straight legs
joined by rounded 90 degree corners. This tool lays out each level's road, the
guide arrows painted along the driving line, and what the level's kind needs,
fills in the level controller and the trigger handler on the bus, and checks
the result the way a player would meet it:

  - coins stand at least 15 m from each other and from every other tagged
    volume or body, so a bus resting on one touches nothing else;
  - coin levels hold ten coins or more, a finish and three "Damage" objects
    beside the road, clear of the driving line, and a good driver reaches the
    finish with at least 10 s of the level timer left;
  - a race opponent left alone reaches the race finish 60-150 s after its
    release, and a good driver is there at least 10 s before it;
  - passenger walks fit the stop sequences' fixed waits (8 s after the last
    passenger starts).

Markers copy local values onto the bus, so every level container is kept at the
identity transform and positions below are world positions.

Run it from anywhere after changing the table: python3 content/tools/challenge_levels.py
(an optional argument names another output file; the tests use it to check that
the scene file in content/ is what this table gives).
"""
import math
import os
import sys

from scene_writer import (Problem, add, dashboard, dist, driving_camera, fwd, ground_and_hills, in_frame, label, level_scene,
                          music_source, panel, r3, result_panels, right, rot, seg_dist, vec)
from scene_writer import LEGS, NUMBER, Field, read_pieces, read_rows, run_tool
from scene_writer import ui_word as controller_word

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "scenes", "sample_scene1.json")

CORNER_RADIUS = 22.0       # centreline radius of every corner
ROAD_WIDTH = 12.0          # coin and passenger levels
RACE_ROAD_WIDTH = 16.0     # two lanes
RACE_LANE = 3.5            # lane centres either side of the centreline
BUS_Y = 1.2                # the bus's rest height above the ground
BUS_HALF_WIDTH = 1.25
ARROW_STEP = 8.0           # guide arrows along the driving line
RUN_OUT = 30.0             # road beyond the last volume

COIN_STEP = 16.0           # coins along the straights
COIN_FIRST = 25.0          # the first coin this far from the start
COIN_AFTER_CORNER = 10.0   # coins keep this far from the corners
COIN_BEFORE_CORNER = 10.0
COIN_BEFORE_FINISH = 20.0
COIN_MIN_GAP = 15.0        # from each other and from any other tagged volume or body
DAMAGE_SIDE = 8.5          # barriers this far off the driving line (centre), beside the road
DAMAGE_CLEAR = 6.0         # their nearest face at least this far from it

# A good driver, for the timing checks: top speed on the straights, the speed a
# corner allows, and gentle acceleration and braking.
GOOD_TOP = 12.5
GOOD_LATERAL = 2.2
GOOD_ACCEL = 1.0
GOOD_BRAKE = 2.0

PASSENGER_SPEED = 2        # units/s of the walkers (an integer field)
WALK_WAIT = 8.0            # a stop waits this long after the last walk starts
DOOR = (1.6, -1.2, 4.4)    # the bus's door point in its frame (ground level)
SEATS = [(-0.6, 2.5), (0.6, 1.0), (-0.6, -0.5), (0.6, -2.0)]
SEAT_Y = -0.55
WAITING_SPOTS = [(7.5, 2.0), (8.2, 4.0), (7.5, 6.0), (8.4, 0.5)]  # in the stop's frame
DROP_SPOTS = [(8.0, -1.0), (8.0, 1.5), (8.8, 4.0), (8.0, 6.0)]

COIN_TIMERS = {0: 50.0, 3: 85.0, 6: 120.0}
SHIRTS = ["ShirtRed", "ShirtGreen", "ShirtYellow", "ShirtPurple"]

# The levels. legs: straight lengths (m) and turns ("L"/"R", 90 degrees).
# Coins are set along the straights; "damage" gives each barrier's distance
# along the road and its side (+1 right, -1 left). Races give the
# opponent's speed. Passenger levels give the pick-up's distance along the
# road and how many wait there; the drop-off is at the road's end.
LEVELS = [
    dict(  # 0
        kind="coins",
        instruction="Collect the coins and reach the finish before the clock runs out. Keep off the barriers!",
        legs=[170, "R", 90], damage=[(5, 1), (170, -1), (235, 1)]),
    dict(  # 1
        kind="race",
        instruction="Race the red bus to the chequered line. Stay in your lane and get there first!",
        legs=[170, "R", 150, "L", 140], opponent_speed=5.5),
    dict(  # 2
        kind="passengers",
        instruction="Stop at the bus stop to pick up the passengers, then take them to the terminal.",
        legs=[120, "R", 120, "L", 90], pick=70, waiting=3),
    dict(  # 3
        kind="coins",
        instruction="More coins, longer road: grab them all and cross the finish in time.",
        legs=[140, "L", 140, "R", 120, "R", 110], damage=[(5, 1), (135, 1), (266, -1), (376, -1), (470, 1)]),
    dict(  # 4
        kind="race",
        instruction="A faster rival this time. Beat the red bus to the finish line!",
        legs=[160, "L", 150, "R", 130, "R", 120], opponent_speed=6.0),
    dict(  # 5
        kind="passengers",
        instruction="Two passengers wait at the roadside stop. Pick them up and drop them at the terminal.",
        legs=[100, "L", 130, "R", 120, "L", 80], pick=160, waiting=2),
    dict(  # 6
        kind="coins",
        instruction="The long coin run: a winding road full of coins. Watch the barriers on the bends.",
        legs=[150, "R", 140, "L", 130, "L", 120, "R", 110],
        damage=[(5, 1), (145, -1), (276, 1), (396, 1), (507, -1)]),
    dict(  # 7
        kind="race",
        instruction="Race through the twisty streets. The red bus knows the way, so don't hang about!",
        legs=[170, "R", 130, "R", 120, "L", 140], opponent_speed=6.0),
    dict(  # 8
        kind="passengers",
        instruction="Four passengers to collect. Pick them all up and bring them safely to the terminal.",
        legs=[110, "R", 120, "R", 110, "L", 100], pick=55, waiting=4),
    dict(  # 9
        kind="race",
        instruction="The final race: the longest road and the fastest rival. Win it!",
        legs=[160, "L", 150, "R", 150, "L", 130, "R", 110], opponent_speed=6.5),
]

# What a level of the table may give (see the notes above the table).
LEVEL_FIELDS = [Field("kind", str, True), Field("instruction", str, True), Field("legs", list, True),
                Field("damage", list), Field("opponent_speed", NUMBER), Field("pick", NUMBER), Field("waiting", int)]


# ---------------------------------------------------------------- geometry

class Path:
    """The road's centreline, sampled densely: straights joined by arcs of CORNER_RADIUS."""
    DS = 0.25

    def __init__(self, legs):
        self.pts = []    # (pos, yaw, s, on_arc)
        self.legs = []   # (start pos, yaw, length) of each straight as laid out, corners included
        pieces = read_pieces(legs, LEGS, "legs")
        turns = [a["side"] for k, a in pieces if k == "turn"]
        lengths = [a["length"] for k, a in pieces if k == "straight"]
        if len(turns) != len(lengths) - 1:
            raise Problem("legs and turns must alternate")
        p, yaw, s = (0.0, 0.0), 0.0, 0.0
        corner_p = (0.0, 0.0)
        for k, length in enumerate(lengths):
            cut_before = CORNER_RADIUS if k > 0 else 0.0
            cut_after = CORNER_RADIUS if k < len(lengths) - 1 else 0.0
            self.legs.append((corner_p, yaw, float(length)))
            straight = length - cut_before - cut_after
            if straight < 20:
                raise Problem("leg %d is too short for its corners" % k)
            n = int(round(straight / self.DS))
            for j in range(n):
                self.pts.append((p, yaw, s, False))
                p = add(p, fwd(yaw), straight / n)
                s += straight / n
            corner_p = add(corner_p, fwd(yaw), length)
            if k < len(turns):
                sign = 1 if turns[k] == "R" else -1
                arc = math.pi / 2 * CORNER_RADIUS
                n = int(round(arc / self.DS))
                for j in range(n):
                    self.pts.append((p, yaw, s, True))
                    mid = yaw + sign * 45.0 / n
                    p = add(p, fwd(mid), arc / n)
                    yaw += sign * 90.0 / n
                    s += arc / n
                yaw = round(yaw)
        self.pts.append((p, yaw, s, False))
        self.length = s

    def at(self, s):
        """(pos, yaw) on the centreline at arc length s (clamped)."""
        i = max(0, min(len(self.pts) - 1, int(round(s / self.DS))))
        return self.pts[i][0], self.pts[i][1]

    def on_arc(self, s, margin=0.0):
        for p, yaw, t, arc in self.pts:
            if arc and abs(t - s) <= margin:
                return True
        return False

    def lane(self, offset, step):
        """Points every `step` m along the line `offset` m right of the centreline, ends included."""
        dense = [add(p, right(yaw), offset) for p, yaw, _, _ in self.pts]
        out = [dense[0]]
        run = 0.0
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

    def straight_stretches(self):
        """(s0, s1) of each straight stretch of the centreline."""
        out, start = [], None
        for p, yaw, s, arc in self.pts:
            if not arc and start is None:
                start = s
            if arc and start is not None:
                out.append((start, s))
                start = None
        if start is not None:
            out.append((start, self.length))
        return out


def good_driver_time(path, lane_offset=0.0, stop_at=()):
    """Seconds a good driver takes from rest to the end of the lane (braking to rest at `stop_at` too)."""
    n = len(path.pts)
    limit = []
    for p, yaw, s, arc in path.pts:
        limit.append(min(GOOD_TOP, math.sqrt(GOOD_LATERAL * CORNER_RADIUS)) if arc else GOOD_TOP)
    limit[0] = 0.0
    for s in stop_at:
        limit[max(0, min(n - 1, int(round(s / Path.DS))))] = 0.0
    v = list(limit)
    for k in range(1, n):
        v[k] = min(v[k], math.sqrt(v[k - 1] ** 2 + 2 * GOOD_ACCEL * Path.DS))
    for k in range(n - 2, -1, -1):
        v[k] = min(v[k], math.sqrt(v[k + 1] ** 2 + 2 * GOOD_BRAKE * Path.DS))
    t = 0.0
    for k in range(1, n):
        t += Path.DS / max((v[k - 1] + v[k]) / 2, 0.3)
    return t


# ---------------------------------------------------------------- a level

class Level:
    def __init__(self, index, layout):
        self.i = index
        self.layout = layout
        self.kind = layout["kind"]
        self.root = "/Levels/Level%d" % index
        try:
            self.path = Path(layout["legs"])
        except Problem as p:
            raise Problem("level %d: %s" % (index, p))
        self.race = self.kind == "race"
        self.drive_offset = -RACE_LANE if self.race else 0.0
        self.width = RACE_ROAD_WIDTH if self.race else ROAD_WIDTH
        self.tagged = []   # (name, tag, centre) of every tagged volume or body
        self.children = []
        self.end_s = self.path.length
        self.opponent_time = None
        self.good_time = None

    def pose(self, s, offset=0.0):
        p, yaw = self.path.at(s)
        return add(p, right(yaw), offset), yaw

    # -------------------------------------------------------- parts
    def build(self):
        expected = {0: "coins", 3: "coins", 6: "coins", 2: "passengers", 5: "passengers", 8: "passengers"}
        if self.kind != expected.get(self.i, "race"):
            raise Problem("level %d is a %s level by its index, not %s" % (self.i, expected.get(self.i, "race"),
                                                                         self.kind))
        start, yaw = self.pose(0, self.drive_offset)
        self.children.append({"name": "StartingPoint", "tag": "StartingPoint", "position": vec(start, BUS_Y),
                              "rotation": rot(yaw)})
        self.children.append({"name": "Roads", "children": self.roads()})
        self.children.append({"name": "GuideArrows", "children": self.arrows()})
        if self.kind == "coins":
            self.build_coins()
        elif self.kind == "race":
            self.build_race()
        else:
            self.build_passengers()
        self.children.append(self.ending())
        self.check()

    def roads(self):
        out = []
        legs = self.path.legs
        for k, (p, yaw, length) in enumerate(legs):
            back = self.width / 2 if k else 6.0
            ahead = length + (RUN_OUT if k == len(legs) - 1 else self.width / 2)
            c = add(p, fwd(yaw), (ahead - back) / 2)
            out.append({"name": "Leg%d" % k, "position": vec(c, 0.01), "rotation": rot(yaw),
                        "scale": [r3(self.width), 0.02, r3(ahead + back)],
                        "components": [{"type": "Renderer", "materials": ["Road"]}]})
        # Each corner: a strip through the middle of its arc, along the chord.
        for k in range(len(legs) - 1):
            vertex, yaw_a, _ = legs[k + 1]
            yaw_b = legs[k + 1][1]
            a = add(vertex, fwd(legs[k][1]), -CORNER_RADIUS)
            b = add(vertex, fwd(yaw_b), CORNER_RADIUS)
            mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
            inward = (mid[0] - vertex[0], mid[1] - vertex[1])
            n = math.hypot(*inward)
            centre = add(vertex, (inward[0] / n, inward[1] / n), CORNER_RADIUS * (math.sqrt(2) - 1))
            chord = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
            out.append({"name": "Corner%d" % k, "position": vec(centre, 0.012), "rotation": rot(chord),
                        "scale": [r3(self.width), 0.02, r3(dist(a, b))],
                        "components": [{"type": "Renderer", "materials": ["Road"]}]})
        return out

    def arrows(self):
        pts = self.path.lane(self.drive_offset, ARROW_STEP)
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

    def build_coins(self):
        barriers = []
        outline = []
        for k, (at, side) in enumerate(self.layout["damage"]):
            p, yaw = self.pose(at, DAMAGE_SIDE * side)
            self.tagged.append(("Barrier%d" % k, "Damage", p))
            barriers.append({"name": "Barrier%d" % k, "tag": "Damage", "position": vec(p, 0.6), "rotation": rot(yaw),
                             "components": [{"type": "Collider", "size": [1, 1.2, 8]},
                                            {"type": "Renderer", "materials": ["Barrier"]}]})
            outline += [in_frame(p, yaw, x, z) for x in (-0.5, 0.5) for z in (-4, -2, 0, 2, 4)]
        self.barrier_outline = outline
        # Coins along the straights, leaving out any spot too near a barrier.
        coins = []
        for s0, s1 in self.path.straight_stretches():
            s = s0 + (COIN_FIRST if s0 == 0 else COIN_AFTER_CORNER)
            while s <= min(s1 - COIN_BEFORE_CORNER, self.end_s - COIN_BEFORE_FINISH):
                p, _ = self.pose(s)
                if all(dist(p, t[2]) >= COIN_MIN_GAP for t in self.tagged):
                    coins.append(s)
                s += COIN_STEP
        objs = []
        for k, s in enumerate(coins):
            objs.append(self.volume("Coin%02d" % k, "Coin", s, [4, 4, 4], children=[
                {"name": "Face", "position": [0, 0.3, 0], "rotation": [90, 0, 0], "scale": [1.6, 0.25, 1.6],
                 "components": [{"type": "Renderer", "shape": "cylinder", "materials": ["ChCoin"]}]}]))
        self.coin_s = coins
        self.children.append({"name": "Coins", "children": objs})
        self.children.append(self.volume("Finish", "Finish", self.end_s, [self.width, 4, 6],
                                         children=finish_arch(self.width)))
        self.children.append({"name": "Damage", "children": barriers})
        self.good_time = good_driver_time(self.path)

    def build_race(self):
        self.children.append(self.volume("FinishRace", "FinishRace", self.end_s, [self.width, 4, 6],
                                         children=finish_arch(self.width)))
        lane = self.path.lane(RACE_LANE, 10.0)
        speed = self.layout["opponent_speed"]
        length = sum(dist(lane[k], lane[k + 1]) for k in range(len(lane) - 1))
        self.opponent_time = length / speed
        self.good_time = good_driver_time(self.path)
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
                {"name": "Body", "position": [0, 1.6, 0], "scale": [2.5, 3, 12],
                 "components": [{"type": "Renderer", "materials": ["ChOpponent"]}]},
                {"name": "Windows", "position": [0, 2.3, 0.3], "scale": [2.52, 0.9, 10.5],
                 "components": [{"type": "Renderer", "materials": ["Glass"]}]}]},
            {"name": "Path", "children": waypoints}]})
        self.opponent_lane = lane

    def build_passengers(self):
        n = self.layout["waiting"]
        if not 2 <= n <= 4:
            raise Problem("level %d: %d waiting passengers (2 to 4 wait at a stop)" % (self.i, n))
        pick_s = float(self.layout["pick"])
        if self.path.on_arc(pick_s, 20):
            raise Problem("level %d: the pick-up is on a corner" % self.i)
        go, yaw = self.pose(pick_s)
        self.children.append(self.volume("Pick", "Pick", pick_s, [self.width - 2, 4, 8]))
        self.children.append({"name": "Go", "tag": "Go", "position": vec(go, BUS_Y), "rotation": rot(yaw)})
        self.children.append(bus_stop_sign("PickSign", in_frame(go, yaw, 7.5, -2.5), yaw))
        door = in_frame(go, yaw, DOOR[0], DOOR[2])
        people = []
        for k in range(n):
            x, z = WAITING_SPOTS[k]
            p = in_frame(go, yaw, x, z)
            walk = dist(p, door)
            if walk / PASSENGER_SPEED > WALK_WAIT:
                raise Problem("level %d: waiting passenger %d walks %.1f m (longer than the wait)" % (self.i, k, walk))
            people.append({"name": "Passenger%d" % k, "tag": "P1", "position": vec(p, 0), "rotation": rot(yaw - 90),
                           "components": [{"type": "Animator"},
                                          {"type": "PessengerAi", "Distence": 0.3, "Speed": PASSENGER_SPEED,
                                           "MovToW": "/Bus/DoorPoint"}],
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
        self.children.append(bus_stop_sign("TerminalSign", in_frame(stop, syaw, 7.5, -2.5), syaw))
        spots = []
        self.seated = []
        for k in range(n):
            x, z = DROP_SPOTS[k]
            p = in_frame(stop, syaw, x, z)
            seat = in_frame(stop, syaw, SEATS[k][0], SEATS[k][1])
            walk = dist(seat, p)
            if walk / PASSENGER_SPEED > WALK_WAIT:
                raise Problem("level %d: seated passenger %d walks %.1f m (longer than the wait)" % (self.i, k, walk))
            spots.append({"name": "Spot%d" % k, "position": vec(p, 0)})
            self.seated.append("%s/DropSpots/Spot%d" % (self.root, k))
        self.children.append({"name": "DropSpots", "children": spots})
        self.good_time = good_driver_time(self.path, stop_at=[pick_s])

    def ending(self):
        """The ending camera and fireworks, shown by a finish sequence."""
        end, yaw = self.pose(self.end_s, self.drive_offset)
        cam = in_frame(end, yaw, 12, 14)
        look = math.degrees(math.atan2(end[0] - cam[0], end[1] - cam[1]))
        sparks = []
        for k in range(6):
            a = k * 60.0
            p = in_frame(end, yaw, 6 * math.sin(math.radians(a)), 8 + 6 * math.cos(math.radians(a)))
            sparks.append({"name": "Spark%d" % k, "position": vec(p, 9 + (k % 3)), "scale": [1.2, 1.2, 1.2],
                           "components": [{"type": "Renderer", "shape": "sphere",
                                           "materials": ["ChFireRed" if k % 2 else "ChFireGold"]}]})
        return {"name": "Ending", "children": [
            {"name": "EndingCam", "active": False, "position": vec(cam, 6), "rotation": [15, r3(look), 0],
             "components": [{"type": "Camera", "depth": 3}]},
            {"name": "FireWork", "active": False, "children": sparks}]}

    # -------------------------------------------------------- checks
    def check(self):
        coins = [t for t in self.tagged if t[1] == "Coin"]
        for a in coins:
            for b in self.tagged:
                if a is not b and dist(a[2], b[2]) < COIN_MIN_GAP:
                    raise Problem("level %d: %s is %.1f m from %s (at least %.0f m)" %
                                  (self.i, a[0], dist(a[2], b[2]), b[0], COIN_MIN_GAP))
        line = self.path.lane(self.drive_offset, 1.0)
        if self.kind == "coins":
            if len(coins) < 10:
                raise Problem("level %d: %d coins (ten or more)" % (self.i, len(coins)))
            if len(self.layout["damage"]) < 3:
                raise Problem("level %d: fewer than three barriers" % self.i)
            for p in self.barrier_outline:
                d = min(seg_dist(p, line[k], line[k + 1]) for k in range(len(line) - 1))
                if d < DAMAGE_CLEAR:
                    raise Problem("level %d: a barrier is %.1f m from the driving line" % (self.i, d))
            timer = COIN_TIMERS[self.i]
            if self.good_time + 10 > timer:
                raise Problem("level %d: a good driver needs %.0f s of the %.0f s timer" %
                              (self.i, self.good_time, timer))
        if self.race:
            if not 60 <= self.opponent_time <= 150:
                raise Problem("level %d: the opponent takes %.0f s (60 to 150)" % (self.i, self.opponent_time))
            if self.good_time + 10 > self.opponent_time:
                raise Problem("level %d: a good driver (%.0f s) does not beat the opponent (%.0f s) by 10 s" %
                              (self.i, self.good_time, self.opponent_time))
            # The lanes never come within a bus's width and a half of each other.
            for p in self.opponent_lane:
                d = min(seg_dist(p, line[k], line[k + 1]) for k in range(len(line) - 1))
                if d < 2 * RACE_LANE - 0.5:
                    raise Problem("level %d: the opponent's lane comes %.1f m from the bus's" % (self.i, d))

    def level_object(self):
        return {"name": "Level%d" % self.i, "active": False, "children": self.children}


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


def ui_word(name, word, text=None):
    return controller_word(GM, name, word, text)


def canvas():
    return {"name": "Canvas", "children": [
        panel("InstructionPanal", [label("Inst", "..."), ui_word("Skip", "Skip", "Play")], active=True),
        panel("TimerPanal", [label("Timer", "0 0 : 0 0")], active=True),
        panel("CoinPanal", [label("Coins", "0")], active=True),
        ui_word("Pause", "Pause"),
    ] + result_panels(GM, "Level complete!", "Level failed") + [
        {"name": "CountDown", "active": False, "components": [{"type": "Image", "sprite": "Three"}]},
        {"name": "Flicker", "active": False, "components": [{"type": "Image", "sprite": "Flicker"}]},
        dashboard()]}


WHEELS = [[1.05, -0.3, 3.2], [-1.05, -0.3, 3.2], [1.05, -0.3, -2.8], [-1.05, -0.3, -2.8]]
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
    wheels = [{"name": "Wheel%d" % k, "position": [w[0], w[1] - 0.4, w[2]], "rotation": [0, 0, 90],
               "scale": [1, 0.35, 1], "components": [{"type": "Renderer", "shape": "cylinder", "materials": ["Tyre"]}]}
              for k, w in enumerate(WHEELS)]

    def mesh(name, pos, scale, materials):
        return {"name": name, "position": pos, "scale": scale,
                "components": [{"type": "Renderer", "materials": materials}]}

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

    return {
        "name": "Bus", "tag": "Player", "active": False, "position": [0, BUS_Y, 0],
        "components": [
            {"type": "Rigidbody", "mass": 10000},
            {"type": "Collider", "size": [2.5, 3, 12], "center": [0, 0.9, 0]},
            {"type": "BusVehicle", "controls": "/BusController", "wheels": WHEELS, "wheelRadius": 0.5,
             "suspensionRestLength": 0.4, "suspensionTravel": 0.25, "suspensionStiffness": 30,
             "suspensionCompression": 3, "suspensionRelaxation": 4, "wheelFriction": 1.2, "rollInfluence": 0.2},
            {"type": "CheckPointManager1", "Pessenger": [],
             "L3PessOnBus": "/Bus/Seats/L3PessOnBus", "L6PessOnBus": "/Bus/Seats/L6PessOnBus",
             "L9PessOnBus": "/Bus/Seats/L9PessOnBus"}],
        "children": [
            mesh("BusBody", [0, 0.9, 0], [2.5, 3, 12], ["ChBodyOrange", "ChRoofOrange"]),
            mesh("BusD", [1.27, 0.5, 4.4], [0.06, 2.2, 1.2], ["ChDoorOrange"]),
            mesh("BusUPTires", [0, -0.1, 0.2], [2.56, 0.5, 7.4], ["ChArchOrange", "Tyre"]),
            mesh("D02", [1.45, 1.6, 5.8], [0.15, 0.5, 0.3], ["ChMirrorOrange"]),
            mesh("D022", [-1.45, 1.6, 5.8], [0.15, 0.5, 0.3], ["ChMirrorOrange"]),
            mesh("pintudepan", [0, 1.2, 6.02], [2.3, 1.6, 0.06], ["ChDoorOrange", "Glass"]),
            mesh("Windows", [0, 1.6, 0.3], [2.52, 0.9, 10.5], ["Glass"]),
            {"name": "Wheels", "children": wheels},
            {"name": "DoorPoint", "position": list(DOOR)},
            {"name": "BusPickCam", "active": False, "position": [10, 3.5, 12], "rotation": [10, -135, 0],
             "components": [{"type": "Camera", "depth": 1}]},
            {"name": "Seats", "children": [seated(2, "L3PessOnBus"), seated(5, "L6PessOnBus"),
                                           seated(8, "L9PessOnBus")]}]}


def game_manager(levels):
    by = {l.i: l for l in levels}
    gm = {
        "type": "GameManager1",
        "Env": "/Env",
        "Levels": ["/Levels/Level%d" % i for i in range(10)],
        "SkyBoxes": ["ChSkyDay", "ChSkyDusk", "ChSkyHaze"],
        "Bus": "/Bus",
        "Oponent": ["/Levels/Level%d/Opponent/OpponentBus" % i for i in (1, 4, 7, 9)],
        "Level3Pessenger": by[2].waiting_path,
        "Level6Pessenger": by[5].waiting_path,
        "Level9Pessenger": by[8].waiting_path,
        "LevelCompeletePanal": "/Canvas/LevelCompeletePanal",
        "LevelFailedPanal": "/Canvas/LevelFailedPanal",
        "LevelPausedPanal": "/Canvas/LevelPausedPanal",
        "InstructionPanal": "/Canvas/InstructionPanal",
        "Flicker": "/Canvas/Flicker",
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
        "BusBody": "/Bus/BusBody", "BusD": "/Bus/BusD", "BusUPTires": "/Bus/BusUPTires",
        "D02": "/Bus/D02", "D022": "/Bus/D022", "pintudepan": "/Bus/pintudepan"}
    gm.update(skin_lists())
    gm["EndingCam"] = ["/Levels/Level%d/Ending/EndingCam" % i for i in range(10)]
    gm["FireWork"] = ["/Levels/Level%d/Ending/FireWork" % i for i in range(10)]
    return {"name": "GameManager1", "components": [gm]}


def scene(levels):
    # The music source is the level's main sound: it plays whenever a level is driven.
    return level_scene(ground_and_hills(), "ChSkyDay", [l.level_object() for l in levels], bus(levels),
                       driving_camera(14, 5), game_manager(levels), [music_source()], canvas())


# ---------------------------------------------------------------- output

def build_levels(table):
    levels = []
    for i, layout in enumerate(read_rows(table, LEVEL_FIELDS, "level")):
        lv = Level(i, layout)
        lv.build()
        levels.append(lv)
    return levels


def build(flags):
    levels = build_levels(LEVELS)
    lines = []
    for lv in levels:
        if lv.kind == "coins":
            extra = "%d coins, timer %.0f s" % (len(lv.coin_s), COIN_TIMERS[lv.i])
        elif lv.kind == "race":
            extra = "opponent %.0f s" % lv.opponent_time
        else:
            extra = "%d passengers" % lv.layout["waiting"]
        lines.append("level %d: %-10s %3.0f m, good driver %3.0f s, %s" % (lv.i, lv.kind, lv.path.length, lv.good_time,
                                                                          extra))
    return scene(levels), lines


if __name__ == "__main__":
    sys.exit(run_tool("challenge_levels", build, OUT))
