#!/usr/bin/env python3
"""Writes scenes/sample_scene2.json, the stunt scene, from the course table below.

Each stunt course is a road of platforms high above an abyss, laid out along
+z from its start: straights, sideways steps (the road turns off the line and
back), narrow stretches, slopes up and down, jumps over gaps off a ramp,
gaps after speed pads, rollers released from a chute beside the road, blocks
sweeping across it, checkpoints, and the finish with a run-off that ends in
a barrier. A bus that misses a jump or leaves the road falls into a fail
volume ("CLOSE"): one in every gap, just under the landing, and the abyss
under the whole course. Under the abyss lies a floor; released rollers that
have crossed the road fall onto it and roll on into a catch wall there,
where they stop and lie still (a roller rolling on would cost the physics
its share of every step for the rest of the level).

The tool checks every course with the bus model of stunt_physics.py, for
every bus:

  - each jump's speed window (the speeds off the lip at which the bus comes
    down on its landing, between falling short and overshooting it) holds
    the speeds the course gives there: a jump taken at the bus's own speed
    holds everything from the slowest run-up (from a checkpoint, or where
    the bus waits for rollers or a sweeping block) to the top speed, and
    is overshot at the pad's speed; a jump with a speed sign holds the
    signed speed, and is overshot by a bus that does not brake for it; a
    pad jump holds the pad's speed and is not reached at the top speed;
  - the landing after a pad is long enough for the bus to brake back to its
    own speed before the next turn, narrow stretch or jump;
  - the run-off after the finish holds the fastest bus for the whole finish
    sequence, so the bus stops on the road short of the barrier;
  - slow motion (from each slow-motion volume at a lip to its end volume
    after the landing) takes at most a sixth of the bot's run;
  - every slope is climbable from rest by every bus, or too steep for a bus
    to rest on (it rolls back off);
  - every course holds at least twelve coins, each 15 m from every other coin
    and from every other tagged volume; at most ten fireworks;
  - from course 2 on, a bus held straight at full throttle leaves the road.

Markers and checkpoints copy local values onto the bus, so every course
container is kept at the identity transform and positions below are world
positions.

Run it from anywhere after changing the table: python3 content/tools/stunt_levels.py
(an optional argument names another output file; the tests use it to check that
the scene file in content/ is what this table gives; --check only runs the
checks and prints the course summary).

Index of sections: the course table; scene pieces (box, volume); a course (its
road, jumps, pads, rollers, sweepers, checkpoints and finish, the speed checks,
coins, and its scene object); the scene (canvas, bus, level controller); output.
"""
import math
import os
import sys

import stunt_physics as phys
import world_kit as kit
from buses import COACH_MESHES, COACHES, profile_objects
from scene_writer import (BUS_Y, RESULT_PANELS, Problem, button, dashboard, driving_camera, driving_paths,
                          hidden_picture, label, level_canvas, level_scene, mesh, music_source, panel, paths,
                          player_bus, r3, run_tool, ui_word)
from scene_writer import xyz as vec

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "scenes", "sample_scene2.json")

ROAD_WIDTH = 12.0
ROAD_THICK = 1.0
COURSE_SPACING = 600.0  # courses sit side by side along x

BUS_REAR = 2.8          # rear axle behind the bus's centre: the bus leaves the lip with its centre
                        # this far beyond it
BUS_FRONT_AXLE = 3.2    # front axle ahead of it
BUS_FRONT = 6.0         # front bumper ahead of it
LAND_MARGIN = 1.5       # the bus's centre (its weight) comes down this far past the gap's edge at least:
                        # short of that it tips back into the gap, beyond it onto the landing
OVERSHOOT_MARGIN = 1.0  # and the front axle this far short of the landing's end

COIN_GAP = 15.0
COIN_SIZE = [3, 3, 3]
ROLLER_RADIUS = 1.4
ROLLER_LEAD = 62.0      # from the start of a roller platform to the crossing
ROLLER_GAP = 0.025      # game time between two entries of the roller list
ROLLER_HOLD = 18.0      # the bus's centre comes to rest this far short of a crossing
CATCH_REACH = 60.0      # released rollers fall off the road's far edge onto the floor far below and roll
                        # on across it into a wall this far out from that edge, where they stop
CATCH_HIGH = 4.0
CATCH_THICK = 2.0
SWEEP_HOLD = 16.0       # and of a sweeping block's line
SWEEP_REACH = 25.0      # a sweeping block runs this far each side of the road's centre line
SLOW_SCALE = 0.2
SLOW_LEAD = 0.5         # game time from a slow-motion volume to slow motion
SLOW_SHARE = 1 / 6      # slow motion's most of a run (real time)
START_HOLD = 7.0        # real time the start countdown holds the bus
FINISH_LEAD = 0.5       # game time from the finish volume to the quarter-speed finish
FIREWORK_GAP = 0.15     # game time between two rockets
RUNOFF_MARGIN = 12.0    # road left between the bus's front and the barrier at the end

# The courses. Pieces, in driving order along +z:
#   ("road", L)                 a straight of length L
#   ("narrow", L, W)            a straight only W wide
#   ("shift", L, DX)            the road turns off the line and moves DX sideways over L
#   ("slope", L, DY)            the road climbs (DY > 0) or drops by DY over L
#   ("jump", dict)              a ramp, a gap and a landing straight, taken at the bus's own speed
#                               (or at the speed of its sign); keys: angle, ramp (length), gap,
#                               dy (landing height against the take-off road), land (length),
#                               sign (km/h, optional), slow (slow motion over it, default True)
#   ("padjump", dict)           the same with a speed pad on the ramp: the bus leaves at the pad's speed
#   ("padgap", dict)            a speed pad `lead` before the road's end, a gap and a lower landing
#                               (keys lead, gap, dy, land, slow)
#   ("pad", L)                  a straight with a speed pad at its start
#   ("rollers", L, SIDE, N)     a straight crossed by N rollers from the side SIDE (+1 right); one a
#                               course at most, as its roller volume releases all of the course's rollers
#   ("sweep", L, SPEED)         a straight with a block sweeping across it at SPEED
#   ("checkpoint",)             a checkpoint volume here
#   ("finish", L)               a straight of L, the finish line, and the run-off to the barrier
J = dict
COURSES = [
    dict(name="First flight", pieces=[
        ("road", 140), ("jump", J(angle=12, ramp=9, gap=12, dy=0, land=60)), ("road", 60), ("checkpoint",),
        ("road", 110), ("slope", 24, -3), ("road", 80),
        ("padgap", J(lead=12, gap=34, dy=-5, land=190, slow=True)), ("road", 40), ("finish", 60)]),
    dict(name="Side step", pieces=[
        ("road", 110), ("shift", 50, 10), ("road", 90), ("jump", J(angle=13, ramp=9, gap=12, dy=-1, land=45)),
        ("road", 40), ("checkpoint",), ("road", 100), ("slope", 60, 3.5), ("road", 90),
        ("padjump", J(angle=5, ramp=14, gap=35, dy=0, land=180)), ("road", 60), ("finish", 60)]),
    dict(name="Rolling stones", pieces=[
        ("road", 110), ("rollers", 100, 1, 6), ("shift", 45, -12), ("road", 80),
        ("jump", J(angle=12, ramp=9, gap=12, dy=0, land=40)), ("shift", 45, 12), ("road", 40), ("checkpoint",),
        ("road", 90), ("padgap", J(lead=12, gap=36, dy=-6, land=190)), ("road", 40), ("finish", 60)]),
    dict(name="Tightrope", pieces=[
        ("road", 100), ("narrow", 60, 6), ("road", 40), ("shift", 45, 12), ("road", 80),
        ("jump", J(angle=13, ramp=9, gap=12, dy=0, land=45)), ("narrow", 50, 6), ("road", 30), ("checkpoint",),
        ("road", 100), ("padjump", J(angle=5, ramp=14, gap=38, dy=-1, land=180)), ("shift", 45, -12),
        ("road", 40), ("finish", 60)]),
    dict(name="Double hop", pieces=[
        ("road", 130), ("jump", J(angle=12, ramp=9, gap=12, dy=-1, land=34)),
        ("jump", J(angle=12, ramp=9, gap=12, dy=-1, land=45, slow=False)), ("shift", 45, -12), ("road", 40),
        ("checkpoint",), ("road", 100), ("slope", 30, -4), ("road", 60),
        ("jump", J(angle=14, ramp=10, gap=13, dy=0, land=45, slow=False)), ("shift", 45, 12), ("road", 40),
        ("padgap", J(lead=12, gap=38, dy=-6, land=190)), ("road", 30), ("finish", 60)]),
    dict(name="Boulder run", pieces=[
        ("road", 110), ("rollers", 100, -1, 8), ("road", 40), ("sweep", 60, 4), ("road", 60), ("checkpoint",),
        ("road", 100), ("jump", J(angle=13, ramp=9, gap=12, dy=0, land=45)), ("shift", 45, 12), ("road", 40),
        ("sweep", 60, 4), ("road", 70), ("padjump", J(angle=5, ramp=14, gap=40, dy=-2, land=180)),
        ("road", 30), ("finish", 60)]),
    dict(name="Zigzag", pieces=[
        ("road", 100), ("shift", 45, -12), ("road", 30), ("shift", 45, 12), ("road", 30), ("shift", 45, -12),
        ("road", 60), ("jump", J(angle=13, ramp=9, gap=12, dy=-2, land=45)), ("shift", 45, 12), ("road", 40),
        ("checkpoint",), ("road", 60), ("sweep", 60, 4), ("road", 50), ("slope", 50, 3), ("road", 60),
        ("padgap", J(lead=12, gap=36, dy=-7, land=190)), ("shift", 45, -12), ("road", 30), ("finish", 60)]),
    dict(name="Rocket road", pieces=[
        ("road", 100), ("pad", 40), ("road", 50),
        ("jump", J(angle=12, ramp=8, gap=11, dy=0, land=14, sign=50, slow=False)), ("shift", 45, -12), ("road", 40),
        ("checkpoint",), ("road", 100), ("jump", J(angle=13, ramp=9, gap=12, dy=0, land=45)), ("road", 30),
        ("padjump", J(angle=5, ramp=14, gap=42, dy=-2, land=190)), ("shift", 45, 12), ("road", 30),
        ("finish", 60)]),
    dict(name="Avalanche", pieces=[
        ("road", 120), ("jump", J(angle=13, ramp=9, gap=12, dy=0, land=40)), ("shift", 45, 12), ("road", 40),
        ("checkpoint",), ("road", 40), ("rollers", 100, 1, 8), ("road", 20), ("narrow", 50, 7), ("road", 40),
        ("sweep", 60, 4), ("road", 40), ("narrow", 60, 6), ("road", 80),
        ("padjump", J(angle=5, ramp=14, gap=40, dy=-1, land=190)), ("shift", 45, -12), ("road", 30),
        ("finish", 60)]),
    dict(name="Grand finale", pieces=[
        ("road", 100), ("shift", 45, 12), ("road", 60), ("jump", J(angle=13, ramp=9, gap=12, dy=-1, land=36)),
        ("narrow", 40, 7), ("road", 30), ("checkpoint",), ("road", 40), ("rollers", 100, -1, 6), ("road", 20),
        ("sweep", 60, 4), ("road", 40), ("pad", 40), ("road", 50),
        ("jump", J(angle=12, ramp=8, gap=11, dy=0, land=14, sign=50, slow=False)), ("shift", 45, -12), ("road", 40),
        ("checkpoint",), ("road", 100), ("padgap", J(lead=12, gap=40, dy=-7, land=190)), ("shift", 45, 12),
        ("road", 30), ("finish", 60)]),
]

FIREWORKS = [4, 5, 6, 6, 7, 8, 8, 9, 10, 10]


def box(name, pos, size, material, rot=None, solid=True, tag=None, extra=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    o["position"] = vec(*pos)
    if rot:
        o["rotation"] = [r3(a) for a in rot]
    o["scale"] = [r3(s) for s in size]
    comps = [{"type": "Renderer", "materials": [material]}] if material else []
    if solid:
        comps.append({"type": "Collider"})
    o["components"] = comps + (extra or [])
    return o


def volume(name, tag, pos, size, rot=None, children=None):
    o = {"name": name, "tag": tag, "position": vec(*pos)}
    if rot:
        o["rotation"] = [r3(a) for a in rot]
    o["components"] = [{"type": "Collider", "isTrigger": True, "size": [r3(s) for s in size]}]
    if children:
        o["children"] = children
    return o


class Course:
    def __init__(self, index, plan):
        self.i = index
        self.plan = plan
        self.x0 = COURSE_SPACING * index
        self.root = "/Levels/Course%d" % index
        self.groups = {k: [] for k in ("Road", "Ramps", "Volumes", "Coins", "Rollers", "Hazards", "Scenery")}
        self.arrows = []        # (x, z, sign km/h or None) in driving order
        self.tagged = []        # (tag, centre, size) of every tagged volume but coins
        self.coins = []
        self.rollers = []       # (scene path, index among this course's rollers)
        self.catches = []       # (x of the road's far edge, side the rollers come from, z of the crossing, length)
        self.coin_spots = []    # (x, z) candidates on plain road
        self.jumps = []
        self.profile = []       # (z, length, slope radians, pad) along the driven line
        self.events = []        # (z, kind): "rest" (the bus may stand here), "pad", "land"
        self.straights = []     # (z0, z1, x, width): where a bus may go straight on
        self.turns = []         # z of every place the line turns or narrows (a bus must be in hand there)
        self.slopes = []        # slope angles in degrees
        self.slow = []          # (z of the slow-motion volume, z of its end)
        self.lowest = 0.0
        self.count = {}
        self.build()

    def add(self, group, o):
        self.groups[group].append(o)
        return o

    def n(self, key):
        self.count[key] = self.count.get(key, 0) + 1
        return self.count[key] - 1

    def tag_volume(self, name, tag, pos, size, rot=None, children=None):
        self.tagged.append((tag, pos, size))
        return self.add("Volumes", volume(name, tag, pos, size, rot, children))

    def arrow(self, x, z, sign=None, y=None):
        self.arrows.append((x, self.y if y is None else y, z, sign))

    # ------------------------------------------------------------ road pieces
    def slab(self, name, a, b, width, material="StRoad", group="Road"):
        """A road slab whose top runs from a = (x, y, z) to b, straight (no
        sideways move) or level (no climb), never both."""
        dx, dy, dz = b[0] - a[0], b[1] - a[1], b[2] - a[2]
        if dx and dy:
            raise Problem("course %d: a slab may not turn and climb at once" % self.i)
        run = math.sqrt(dx * dx + dy * dy + dz * dz)
        yaw = math.degrees(math.atan2(dx, dz))
        pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
        # The top face's centre is the middle of a-b; the box's centre lies half a thickness under it.
        p = math.radians(-pitch)
        cx, cy, cz = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2
        cy -= ROAD_THICK / 2 * math.cos(p)
        cz += ROAD_THICK / 2 * math.sin(p) if not dx else 0
        rot = [pitch, 0, 0] if dy else ([0, yaw, 0] if dx else None)
        self.add(group, box(name, (cx, cy, cz), (width, ROAD_THICK, run + (0.4 if dx or dy else 0)), material,
                            rot=rot))
        if group == "Road":
            for side in (-1, 1):
                off = side * (width / 2 - 0.2)
                ox = off * math.cos(math.radians(yaw))
                oz = -off * math.sin(math.radians(yaw))
                self.add("Scenery", box("%sKerb%s" % (name, "L" if side < 0 else "R"),
                                        ((a[0] + b[0]) / 2 + ox, (a[1] + b[1]) / 2 + 0.02, (a[2] + b[2]) / 2 + oz),
                                        (0.4, 0.04, run), "StKerb", rot=rot, solid=False))
        self.lowest = min(self.lowest, a[1], b[1])

    def straight(self, length, width=ROAD_WIDTH, coins=True, arrows=True):
        k = self.n("platform")
        self.slab("Platform%d" % k, (self.x, self.y, self.z), (self.x, self.y, self.z + length), width)
        self.profile.append((self.z, length, 0.0, False))
        self.straights.append((self.z, self.z + length, self.x, width))
        if arrows:
            s = 10.0
            while s < length - 5:
                self.arrow(self.x, self.z + s)
                s += 25.0
        if coins and width >= ROAD_WIDTH:
            s = 8.0
            while s < length - 8:
                self.coin_spots.append((self.x, self.y, self.z + s))
                s += 5.0
        self.z += length

    def build(self):
        self.x = self.x0
        self.y = 0.0
        self.z = 0.0
        self.start = (self.x, self.y, self.z + 10)
        self.events.append((self.z + 10, "rest"))
        self.arrow(self.x, self.z + 20)
        # A bus put back on the start marker after a fall in slow motion (a
        # free continue keeps the time scale) drives on at normal speed once
        # it moves off: the marker itself has none, so a bus standing there
        # stays in slow motion.
        self.tag_volume("StartDrop", "Drop", (self.x, self.y + BUS_Y, self.z + 10 + BUS_FRONT + 2.3), (ROAD_WIDTH, 4, 4))
        for p in self.plan["pieces"]:
            kind = p[0]
            if kind == "road":
                self.straight(p[1])
            elif kind == "narrow":
                self.turns.append(self.z)
                self.straight(p[1], width=p[2], arrows=False)
                self.arrow(self.x, self.z - p[1] + 4)
                self.arrow(self.x, self.z - 4)
            elif kind == "shift":
                self.shift(p[1], p[2])
            elif kind == "slope":
                self.slope(p[1], p[2])
            elif kind in ("jump", "padjump"):
                self.jump(p[1], pad=kind == "padjump")
            elif kind == "padgap":
                self.padgap(p[1])
            elif kind == "pad":
                self.speed_pad(self.x, self.y, self.z + 4)
                self.events.append((self.z + 4, "pad"))
                self.straight(p[1], coins=False)
            elif kind == "rollers":
                self.roller_crossing(p[1], p[2], p[3])
            elif kind == "sweep":
                self.sweeper(p[1], p[2])
            elif kind == "checkpoint":
                self.checkpoint()
            elif kind == "finish":
                self.finish_line(p[1])
            else:
                raise Problem("course %d: unknown piece %r" % (self.i, kind))
        self.end_z = self.z
        self.place_coins()

    def shift(self, length, dx):
        """The road turns off the line, runs diagonally and turns back: a
        square at each bend fills the corner."""
        k = self.n("shift")
        a = (self.x, self.y, self.z)
        b = (self.x + dx, self.y, self.z + length)
        self.slab("Shift%d" % k, a, b, ROAD_WIDTH)
        for j, c in enumerate((a, b)):
            self.add("Road", box("Bend%d_%d" % (k, j), (c[0], self.y - ROAD_THICK / 2, c[2]),
                                 (ROAD_WIDTH, ROAD_THICK, ROAD_WIDTH * 0.6), "StRoad"))
        self.turns.append(self.z)
        self.profile.append((self.z, math.hypot(length, dx), 0.0, False))
        self.arrow(self.x, self.z + 2)
        self.arrow(self.x + dx / 2, self.z + length / 2)
        self.x += dx
        self.z += length
        self.arrow(self.x, self.z + 2)

    def slope(self, length, dy):
        k = self.n("slope")
        angle = math.degrees(math.atan2(dy, length))
        self.slab("Slope%d" % k, (self.x, self.y, self.z), (self.x, self.y + dy, self.z + length), ROAD_WIDTH,
                  material="StRamp" if dy > 0 else "StRoad")
        self.slopes.append(angle)
        self.profile.append((self.z, math.hypot(length, dy), math.atan2(dy, length), False))
        self.arrow(self.x, self.z + length / 2, y=self.y + dy / 2)
        self.y += dy
        self.z += length

    def speed_pad(self, x, y, z, angle=0.0):
        k = self.n("speed")
        a = math.radians(angle)
        rot = [-angle, 0, 0] if angle else None
        self.tag_volume("SpeedPad%d" % k, "Speed", (x, y + BUS_Y * math.cos(a), z), (ROAD_WIDTH, 3, 1.5), rot=rot)
        self.add("Scenery", box("PadMark%d" % k, (x, y + 0.06, z), (ROAD_WIDTH - 1, 0.05, 1.5), "StPad", rot=rot,
                                solid=False))

    def gap_and_landing(self, kind, lip_z, lip_y, rise, angle, gap, dy, land, slow, lo, hi, sign):
        """What a jump and a pad gap share: the fail volume in the gap, the
        landing straight, slow motion over the flight and the landing."""
        k = self.n("gap")
        land_y = self.y + dy
        bottom = min(self.y, land_y) - 2.5
        self.tag_volume("GapFall%d" % k, "CLOSE", (self.x, bottom - 3, lip_z + gap / 2),
                        (ROAD_WIDTH + 16, 6, gap - 1.0))
        j = dict(kind=kind, lip=lip_z, gap=gap, land=land, angle=angle, rise=rise, dy=dy, lo=lo, hi=hi, sign=sign,
                 slow=slow, land_y=land_y)
        j["fast_each"] = [self.piece_speeds(lip_z, b, "fast") for b in phys.BUSES]
        j["slow_each"] = [self.piece_speeds(lip_z, b, "slow", sign) for b in phys.BUSES]
        j["bot_speed"] = [self.piece_speeds(lip_z, b, "bot", sign) for b in phys.BUSES]
        j["fast"] = max(j["fast_each"])
        # The centre comes down here at the most, at the fastest the course gives.
        far = BUS_REAR + max(phys.flight(b, v, angle, rise, -dy) for b, v in zip(phys.BUSES, j["fast_each"]))
        j["far"] = far
        self.jumps.append(j)
        # Slow motion ends just after a bus driven as the bot drives comes
        # down (a faster one leaves it in the air, just before it lands).
        far_bot = BUS_REAR + max(phys.flight(b, v, angle, rise, -dy) for b, v in zip(phys.BUSES, j["bot_speed"]))
        if slow:
            pick_z = lip_z + BUS_FRONT + 1.5
            drop_z = lip_z + far_bot + BUS_FRONT + 3
            self.tag_volume("SlowMo%d" % k, "Pick", (self.x, lip_y + BUS_Y, pick_z), (ROAD_WIDTH, 6, 3))
            self.tag_volume("SlowMoEnd%d" % k, "Drop", (self.x, land_y + 4, drop_z), (ROAD_WIDTH + 4, 12, 4))
            self.slow.append((lip_z, drop_z))
        self.z = lip_z + gap
        self.y = land_y
        self.events.append((self.z, "land"))
        # The landing: arrows on, coins kept off the landing zone.
        self.straight(land, coins=False, arrows=False)
        s = far + 8 if far + 8 < gap + land - 5 else gap + land / 2
        while lip_z + s < self.z - 5:
            self.arrow(self.x, lip_z + s)
            s += 25.0
        clear = lip_z + far + BUS_FRONT + 24
        s = clear - (lip_z + gap)
        while s < land - 8:
            self.coin_spots.append((self.x, self.y, lip_z + gap + s))
            s += 5.0

    def window(self, angle, rise, gap, dy, land):
        """The speeds off the lip between falling short and overshooting, for the course's bus."""
        shortest = gap + LAND_MARGIN - BUS_REAR
        longest = gap + land - OVERSHOOT_MARGIN - BUS_FRONT_AXLE - BUS_REAR
        return phys.window(phys.BUS, angle, rise, -dy, shortest, longest)

    def jump(self, j, pad):
        angle, ramp, gap, dy, land = j["angle"], j["ramp"], j["gap"], j.get("dy", 0), j["land"]
        a = math.radians(angle)
        run = ramp * math.cos(a)
        rise = ramp * math.sin(a)
        k = self.n("jump")
        z0 = self.z
        self.slab("Ramp%d" % k, (self.x, self.y, z0), (self.x, self.y + rise, z0 + run), ROAD_WIDTH,
                  material="StRamp", group="Ramps")
        # A wall under the lip, so the ramp does not float.
        self.add("Ramps", box("RampWall%d" % k, (self.x, self.y + rise / 2 - 0.5, z0 + run - 0.4),
                              (ROAD_WIDTH, rise + 1, 0.8), "StRamp"))
        self.slopes.append(angle)
        sign = j.get("sign")
        if pad:
            s = min(ramp - 3.0, 10.0)
            self.speed_pad(self.x, self.y + s * math.sin(a), z0 + s * math.cos(a), angle)
            self.profile.append((z0, s, a, False))
            self.events.append((z0 + s * math.cos(a), "pad"))
            self.profile.append((z0 + s * math.cos(a), ramp - s, a, True))
        else:
            self.profile.append((z0, ramp, a, False))
        self.arrow(self.x, z0 - 6, sign)
        self.arrow(self.x, z0 + run - 1, sign)
        lo, hi = self.window(angle, rise, gap, dy, land)
        self.z = z0 + run
        self.gap_and_landing("pad" if pad else ("sign" if sign else "own"), z0 + run, self.y + rise, rise, angle,
                             gap, dy, land, j.get("slow", True), lo, hi, sign)

    def padgap(self, j):
        lead, gap, dy, land = j["lead"], j["gap"], j["dy"], j["land"]
        self.straight(lead + 8, coins=False, arrows=False)
        self.speed_pad(self.x, self.y, self.z - lead)
        self.events.append((self.z - lead, "pad"))
        # The pad's speed from the pad on: split the straight there.
        z1, length, _, _ = self.profile.pop()
        self.profile.append((z1, length - lead, 0.0, False))
        self.profile.append((self.z - lead, lead, 0.0, True))
        self.arrow(self.x, self.z - lead - 2)
        lo, hi = self.window(0.0, 0.0, gap, dy, land)
        self.gap_and_landing("padgap", self.z, self.y, 0.0, 0.0, gap, dy, land, j.get("slow", True), lo, hi, None)

    def roller_crossing(self, length, side, count):
        """A straight that the rollers cross from a chute beside it, released
        by a roller volume the bus meets well before the crossing."""
        z, x = self.z, self.x
        self.straight(length, coins=False, arrows=False)
        k = self.n("rollers")
        cross = z + ROLLER_LEAD
        self.tag_volume("RollerGate%d" % k, "Go", (x, self.y + BUS_Y, z + 6), (ROAD_WIDTH, 4, 3))
        chute_len = 18.0
        chute_angle = 25.0
        a = math.radians(chute_angle)
        drop = chute_len * math.sin(a)
        horiz = chute_len * math.cos(a)
        edge = x + side * ROAD_WIDTH / 2
        cx = edge + side * horiz / 2
        self.add("Ramps", box("Chute%d" % k, (cx, self.y + drop / 2 - 0.5, cross),
                              (horiz + 0.2, 1, 2 * count * 1.0 + 26), "StRamp", rot=[0, 0, side * chute_angle]))
        first = len(self.rollers)
        for j in range(count):
            rz = cross + (j - (count - 1) / 2) * 3.4
            rx = edge + side * (horiz - 2.5)
            ry = self.y + (horiz - 2.5) * math.tan(a) + ROLLER_RADIUS + 0.1
            name = "Roller%d" % (first + j)
            self.add("Rollers", {
                "name": name, "tag": "Roller", "position": vec(rx, ry, rz), "scale": [r3(2 * ROLLER_RADIUS)] * 3,
                "components": [{"type": "Renderer", "shape": "sphere", "materials": ["StRoller"]},
                               {"type": "Collider", "shape": "sphere", "radius": 0.5},
                               {"type": "Rigidbody", "mass": 1500, "isKinematic": True}]})
            self.rollers.append(("%s/Rollers/%s" % (self.root, name), k))
        self.catches.append((x - side * ROAD_WIDTH / 2, side, cross, 2 * count * 1.0 + 26))
        self.events.append((cross - ROLLER_HOLD, "rest"))
        self.arrow(x, z + 15)
        self.arrow(x, cross)
        self.arrow(x, z + length - 5)
        s = 20.0
        while s < ROLLER_LEAD - 38:
            self.coin_spots.append((x, self.y, z + s))
            s += 5.0

    def sweeper(self, length, speed):
        """A straight with a heavy block sweeping across it on a looping path."""
        z, x = self.z, self.x
        self.straight(length, coins=False, arrows=False)
        k = self.n("sweep")
        line = z + length / 2
        name = "Sweeper%d" % k
        points = []
        for j, (px, pz) in enumerate(((x - SWEEP_REACH, line), (x + SWEEP_REACH, line + 0.01))):
            points.append({"name": "P%d" % j, "position": vec(px, self.y + 1.5, pz)})
        paths = ["%s/Hazards/%sPath/P%d" % (self.root, name, j) for j in range(len(points))]
        self.add("Hazards", {"name": name + "Path", "children": points})
        self.add("Hazards", {
            "name": name, "tag": "Sweeper", "position": vec(x - SWEEP_REACH, self.y + 1.5, line),
            "scale": [3, 3, 3],
            "components": [{"type": "Renderer", "materials": ["StRoller"]},
                           {"type": "Collider"},
                           {"type": "Rigidbody", "mass": 50000, "isKinematic": True},
                           {"type": "PathMover", "waypoints": paths, "speed": speed, "loop": True}]})
        self.events.append((line - SWEEP_HOLD, "rest"))
        self.arrow(x, z + 5)
        self.arrow(x, line)
        self.arrow(x, z + length - 5)

    def checkpoint(self):
        k = self.n("checkpoint")
        flag = {"name": "Flag", "position": [6.5, 1.8, 0], "scale": [0.2, 6, 0.2],
                "components": [{"type": "Renderer", "shape": "cylinder", "materials": ["StFlag"]}],
                "children": [box("Cloth", (0.0, 0.4, 1.2), (0.2, 0.25, 1.2), "StFlag", solid=False)]}
        self.tag_volume("CheckPoint%d" % k, "CheckPoint", (self.x, self.y + BUS_Y, self.z), (ROAD_WIDTH, 4, 4),
                        children=[flag])
        # A bus put back here after a fall in slow motion drives on at normal speed.
        self.tag_volume("CheckPointDrop%d" % k, "Drop", (self.x, self.y + BUS_Y, self.z), (ROAD_WIDTH, 4, 4))
        self.events.append((self.z, "rest"))

    def finish_line(self, length):
        self.straight(length)
        self.arrow(self.x, self.z - 2)
        self.finish = (self.x, self.y, self.z)
        self.tag_volume("FinishLine", "Finish", (self.x, self.y + BUS_Y, self.z), (ROAD_WIDTH, 4, 3))
        for side in (-1, 1):
            self.add("Scenery", box("FinishPost%s" % ("L" if side < 0 else "R"),
                                    (self.x + side * 6.3, self.y + 2.5, self.z), (0.4, 5, 0.4), "StFinish",
                                    solid=False))
        self.add("Scenery", box("FinishBanner", (self.x, self.y + 5.2, self.z), (13, 0.8, 0.2), "StFinish",
                                solid=False))
        # The run-off: the finish sequence holds the bus where it is once the
        # fireworks are done; it must still be on the road then.
        seconds = FINISH_LEAD + FIREWORK_GAP * FIREWORKS[self.i]
        fastest = max(self.fastest_at(self.z, bus) for bus in phys.BUSES)
        need = max(phys.coast(bus, fastest, seconds) for bus in phys.BUSES) + BUS_FRONT + RUNOFF_MARGIN
        self.runoff = 10 * math.ceil(need / 10)
        self.runoff_need = need
        # The world kit's road, kerbs with guard rails each side and a wall
        # across its end: nothing a bus can leave the run-off by. Its pieces
        # stand on the ground of their own object, raised to the road here.
        z0 = self.z
        town = kit.Town("Course%dRunOff" % self.i, road_width=ROAD_WIDTH)
        run = town.straight("RunOff", (self.x, z0), 0, self.runoff)
        town.close([run.ends["out"]])
        self.runoff_object = dict(town.scene_object("RunOff"), position=vec(0, self.y, 0))
        self.profile.append((z0, self.runoff, 0.0, False))
        # Where the run-off ends at the kerb before the wall (the tests find it by name).
        self.add("Scenery", {"name": "Barrier", "position": vec(self.x, self.y, z0 + self.runoff)})
        self.z = z0 + self.runoff + kit.PAVEMENT_WIDTH + 1
        self.fastest_finish = fastest

    # ------------------------------------------------------------ speeds along the course
    def piece_speeds(self, z_to, bus, mode, sign=None):
        """The bus's speed at z_to along the driven line, from the last event before it:
        mode "slow" (from rest at the last place the bus may stand, at the bot's cruise),
        "fast" (from the fastest it can arrive, full throttle, no brake),
        "bot" (as the bot drives: cruise, brakes down to the sign or its cruise after a pad)."""
        cruise = phys.BOT_CRUISE * bus["top"]
        events = [e for e in self.events if e[0] < z_to - 1e-6]
        if mode == "slow":
            rests = [e for e in events if e[1] == "rest"]
            z_from = rests[-1][0] if rests else 0.0
            pads = [e for e in events if e[1] == "pad" and e[0] > z_from]
            if pads:
                return self.piece_speeds(z_to, bus, "bot", sign)
            return phys.ride(bus, self.profile_between(z_from, z_to), 0.0, cap=sign / 3.6 if sign else cruise)
        last = events[-1] if events else (0.0, "rest")
        if mode == "fast":
            v0 = bus["top"] if last[1] == "rest" else (self.fastest_landing(last[0], bus) if last[1] == "land"
                                                       else phys.PAD_SPEED)
            return phys.ride(bus, self.profile_between(last[0], z_to), v0)
        cap = sign / 3.6 if sign else cruise
        v0 = cruise if last[1] == "rest" else (self.fastest_landing(last[0], bus) if last[1] == "land"
                                               else phys.PAD_SPEED)
        return phys.ride(bus, self.profile_between(last[0], z_to), v0, cap=cap, brake_above=cap + 0.5)

    def profile_between(self, z0, z1):
        out = []
        for z, length, slope, pad in self.profile:
            along = length * math.cos(slope)
            a, b = max(z, z0), min(z + along, z1)
            if b <= a + 1e-6:
                continue
            out.append(((b - a) / math.cos(slope), slope, pad and abs(a - z) < 1e-6))
        return out

    def fastest_landing(self, z_land, bus):
        for j in self.jumps:
            if abs(j["lip"] + j["gap"] - z_land) < 1e-6:
                return j["fast"] * math.cos(math.radians(j["angle"]))
        return bus["top"]

    def fastest_at(self, z, bus):
        return self.piece_speeds(z, bus, "fast")

    # ------------------------------------------------------------ checks
    def check(self):
        bus_names = range(len(phys.BUSES))
        for j in self.jumps:
            label_ = "course %d: %s jump at %.0f m (gap %.0f m, window %.1f-%.1f m/s)" % (
                self.i, j["kind"], j["lip"], j["gap"], j["lo"], j["hi"])
            fast, slow, bot = j["fast_each"], j["slow_each"], j["bot_speed"]
            for b in bus_names:
                if j["kind"] == "own":
                    need = (slow[b], fast[b])
                    if phys.PAD_SPEED <= j["hi"]:
                        raise Problem(label_ + ": not overshot at the pad's speed")
                elif j["kind"] == "sign":
                    need = (slow[b], bot[b])
                    if fast[b] <= j["hi"] + 1:
                        raise Problem(label_ + ": bus %d clears it without braking (%.1f m/s)" % (b, fast[b]))
                else:
                    need = (bot[b], fast[b])
                    top = phys.BUSES[b]["top"]
                    if top >= j["lo"] - 1:
                        raise Problem(label_ + ": bus %d clears it without the pad" % b)
                if need[0] < j["lo"] + 0.5 or need[1] > j["hi"] - 0.5:
                    raise Problem(label_ + ": bus %d comes to the lip at %.1f-%.1f m/s" % (b, need[0], need[1]))
        # Pads: braked back to own speed before the line needs the bus in hand.
        for z_pad, kind in self.events:
            if kind != "pad":
                continue
            nxt = [t for t in self.turns if t > z_pad + 1]
            if not nxt:
                continue
            for b, bus in enumerate(phys.BUSES):
                v = self.piece_speeds(nxt[0], bus, "bot")
                if v > bus["top"] * 1.15 and not self.lands_between(z_pad, nxt[0]):
                    raise Problem("course %d: after the pad at %.0f m bus %d meets the turn at %.0f m at %.1f m/s" %
                                  (self.i, z_pad, b, nxt[0], v))
        for j in self.jumps:
            if j["kind"] in ("pad", "padgap"):
                land_end = j["lip"] + j["gap"] + j["land"]
                for b, bus in enumerate(phys.BUSES):
                    v = self.piece_speeds(land_end, bus, "bot")
                    if v > bus["top"] * 1.15:
                        raise Problem("course %d: the landing after the pad jump at %.0f m is too short for bus %d "
                                      "(%.1f m/s at its end)" % (self.i, j["lip"], b, v))
        if self.runoff < self.runoff_need:
            raise Problem("course %d: run-off %.0f m, needs %.0f m" % (self.i, self.runoff, self.runoff_need))
        for angle in self.slopes:
            for b, bus in enumerate(phys.BUSES):
                s = math.radians(abs(angle))
                if angle > 0 and not phys.climbable(bus, s) and not phys.restless(bus, s):
                    raise Problem("course %d: bus %d can rest on a %.1f degree slope but not climb it" %
                                  (self.i, b, angle))
        share = self.slow_share()
        if share > SLOW_SHARE:
            raise Problem("course %d: slow motion takes %.0f%% of a run" % (self.i, 100 * share))
        if self.count.get("rollers", 0) > 1:
            raise Problem("course %d: more than one roller crossing (its roller volume releases them all)" % self.i)
        if len(self.coins) < 12:
            raise Problem("course %d: only %d coins fit" % (self.i, len(self.coins)))
        for a in range(len(self.coins)):
            for b in range(a + 1, len(self.coins)):
                if math.dist(self.coins[a], self.coins[b]) < COIN_GAP:
                    raise Problem("course %d: coins %d and %d are too close" % (self.i, a, b))
        if FIREWORKS[self.i] > 10:
            raise Problem("course %d: more than ten fireworks" % self.i)
        if self.i >= 2 and not self.straight_line_fails():
            raise Problem("course %d: a bus held straight at full throttle stays on the road" % self.i)

    def summary(self):
        """One line per course: length, coins, rollers, run-off, slow-motion
        share, and each jump with its speed window and the bot's speed at it."""
        jumps = ", ".join("%s %.0f m gap @%.0f: %.1f-%.1f m/s (bot %.1f-%.1f)" % (
            j["kind"], j["gap"], j["lip"], j["lo"], j["hi"], min(j["bot_speed"]), max(j["bot_speed"]))
            for j in self.jumps)
        return "course %d %-14s %4.0f m, %2d coins, %d rollers, run-off %.0f m, slow %.0f%% | %s" % (
            self.i, self.plan["name"], self.end_z, len(self.coins), len(self.rollers), self.runoff,
            100 * self.slow_share(), jumps)

    def lands_between(self, z0, z1):
        return any(z0 < j["lip"] < z1 for j in self.jumps)

    def bot_time(self):
        """Game time the bot needs for the course (roughly: own cruise, pad speeds in between)."""
        bus = phys.BUS
        cruise = phys.BOT_CRUISE * bus["top"] * 0.92
        return self.end_z / cruise

    def slow_share(self):
        """Real time in slow motion over the real time of the bot's clean run."""
        slow = 0.0
        for lip, drop in self.slow:
            j = next(j for j in self.jumps if j["lip"] == lip)
            v = min(j["bot_speed"]) * math.cos(math.radians(j["angle"]))
            slow += max(drop - BUS_FRONT - lip - SLOW_LEAD * v, 0.0) / v / SLOW_SCALE
        game = self.bot_time()
        finish = FIREWORK_GAP * FIREWORKS[self.i] / 0.25
        total = START_HOLD + game + slow * (1 - SLOW_SCALE) + finish
        return slow / total

    def straight_line_fails(self):
        """A bus driving straight from the start leaves the road at the first
        place where the road turns off its line (or meets a gap it falls into)."""
        x = self.x0
        for z0, z1, sx, w in self.straights:
            if z1 <= 10:
                continue
            if abs(sx - x) > w / 2 - 1.25:
                return True
        return False

    def place_coins(self):
        """Greedy: a coin on every spot at least COIN_GAP from coins and volumes."""
        sx, sy, sz = self.start
        keep_clear = self.tagged + [("Start", (sx, sy + BUS_Y, sz), (2.5, 3, 12))]

        def clear_of_volumes(p):
            c = (p[0], p[1] + BUS_Y, p[2])
            for _, pos, size in keep_clear:
                if box_distance(c, pos, size) < COIN_GAP + 0.01:
                    return False
            return True

        for p in self.coin_spots:
            # A hair over the gap, so rounded positions keep it.
            if any(math.dist(p, c) < COIN_GAP + 0.01 for c in self.coins):
                continue
            if not clear_of_volumes(p):
                continue
            self.coins.append(p)
        for k, (cx, cy, cz) in enumerate(self.coins):
            self.add("Coins", {
                "name": "Coin%d" % k, "tag": "Coin", "position": vec(cx, cy + BUS_Y, cz),
                "components": [{"type": "Collider", "isTrigger": True, "size": COIN_SIZE}],
                "children": [{"name": "Disc", "position": [0, 0.6, 0], "rotation": [0, 0, 90], "scale": [1.6, 0.2, 1.6],
                              "components": [{"type": "Renderer", "shape": "cylinder", "materials": ["StCoin"]}]}]})

    # ------------------------------------------------------------ the course object
    def course_object(self):
        sx, sy, sz = self.start
        children = [{"name": "StartingPoint", "tag": "StartingPoint", "position": vec(sx, sy + BUS_Y, sz)}]
        for key in ("Road", "Ramps", "Volumes", "Coins", "Rollers", "Hazards", "Scenery"):
            children.append({"name": key, "children": self.groups[key]})
        children.append(self.runoff_object)
        # What a player sees of the line to drive: arrows in driving order,
        # some with a speed sign (km/h) for the jump ahead.
        arrows = []
        pts = sorted({(a[0], a[2]): a for a in self.arrows}.values(), key=lambda p: p[2])
        for k, (ax, ay, az, sign) in enumerate(pts):
            nxt = pts[k + 1] if k + 1 < len(pts) else (ax, ay, az + 1, None)
            yaw = math.degrees(math.atan2(nxt[0] - ax, nxt[2] - az))
            a = {"name": "Arrow%02d" % k, "tag": "GuideArrow", "position": vec(ax, ay + 3.5, az),
                 "rotation": [0, r3(yaw), 0], "scale": [0.6, 0.2, 2],
                 "components": [{"type": "Renderer", "materials": ["StArrow"]}]}
            if sign:
                a["children"] = speed_sign(sign)
            arrows.append(a)
        children.append({"name": "GuideArrows", "children": arrows})
        minx, maxx = self.x0 - COURSE_SPACING / 2 + 10, self.x0 + COURSE_SPACING / 2 - 10
        length = self.end_z + 300
        abyss_top = self.lowest + BUS_Y - COIN_GAP - 0.5
        children.append(volume("Abyss", "CLOSE", (self.x0, abyss_top - 5, self.end_z / 2), (maxx - minx, 10, length)))
        floor_top = abyss_top - 29
        children.append(box("Floor", (self.x0, abyss_top - 30, self.end_z / 2), (maxx - minx, 2, length), "StAbyss"))
        for k, (edge, side, cz, span) in enumerate(self.catches):
            cx = edge - side * (CATCH_REACH + CATCH_THICK / 2)
            children.append(box("Catch%d" % k, (cx, floor_top + CATCH_HIGH / 2, cz), (CATCH_THICK, CATCH_HIGH, span),
                                "StAbyss"))
        fx, fy, fz = self.finish
        children.append({"name": "FireWork", "active": False, "position": vec(fx, fy + 12, fz + 10), "children": [
            box("Burst%d" % k, (6 * math.cos(k * 1.3), 2 * math.sin(k * 2.1), 6 * math.sin(k * 1.3)), (2, 2, 2),
                "StFirework", solid=False) for k in range(5)]})
        children.append({"name": "FireWork1", "position": vec(fx, fy, fz + 20), "children": [
            dict(box("Rocket%d" % k, ((k - FIREWORKS[self.i] / 2) * 3, 8 + (k % 3) * 3, 0), (1, 1, 1), "StFirework",
                     solid=False), active=False) for k in range(FIREWORKS[self.i])]})
        return {"name": "Course%d" % self.i, "active": False, "children": children}


ARROW_SCALE = (0.6, 0.2, 2.0)
SIGN_HEIGHT = 2.4   # the board's centre above the arrow
SEGMENTS = {"0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd", "6": "afgedc",
            "7": "abc", "8": "abcdefg", "9": "abcdfg"}


def speed_sign(kmh):
    """A board above a guide arrow showing `kmh` in bars a player reads from
    behind the arrow; the board is tagged "SpeedSign" and named by the figure,
    which is what the bot reads. Children of the scaled arrow, so their local
    values are divided by its scale."""
    def child(name, pos, size, material, tag=None):
        o = {"name": name}
        if tag:
            o["tag"] = tag
        o["position"] = [r3(pos[k] / ARROW_SCALE[k]) for k in range(3)]
        o["scale"] = [r3(size[k] / ARROW_SCALE[k]) for k in range(3)]
        o["components"] = [{"type": "Renderer", "materials": [material]}]
        return o

    text = str(kmh)
    out = [child(text, (0, SIGN_HEIGHT, 0), (1.2 * len(text) + 0.8, 2.0, 0.2), "StSign", tag="SpeedSign")]
    w, h, t = 0.7, 1.3, 0.16
    face = -0.12  # just in front of the board, on the side the bus comes from
    for i, digit in enumerate(text):
        cx = (i - (len(text) - 1) / 2) * 1.2
        bars = {"a": (0, h / 2, w, t), "g": (0, 0, w, t), "d": (0, -h / 2, w, t),
                "f": (-w / 2, h / 4, t, h / 2), "b": (w / 2, h / 4, t, h / 2),
                "e": (-w / 2, -h / 4, t, h / 2), "c": (w / 2, -h / 4, t, h / 2)}
        for seg in SEGMENTS[digit]:
            x, y, sx, sy = bars[seg]
            out.append(child("Digit%d%s" % (i, seg), (cx + x, SIGN_HEIGHT + y, face), (sx, sy, 0.04), "StTrimBlack"))
    return out


def box_distance(p, centre, size):
    """Distance from a point to an axis-aligned box (the course's volumes are
    axis-aligned but for ramps' small tilt, which only brings them closer)."""
    d = [max(abs(p[k] - centre[k]) - size[k] / 2, 0.0) for k in range(3)]
    return math.sqrt(sum(v * v for v in d))


def roller_list(courses):
    """The trigger handler's one roller list, interleaved: every roller
    volume releases the whole list 0.025 s apart, so each course's rollers
    take turns with the others' (which lie in inactive courses and do
    nothing) instead of waiting for them all; the first roller of every
    course goes at once, the rest follow in its own order."""
    per = [[p for p, _ in c.rollers] for c in courses if c.rollers]
    out = []
    for j in range(max(len(p) for p in per)):
        for p in per:
            if j < len(p):
                out.append(p[j])
    return out


# ---------------------------------------------------------------- the scene

GM = "/GameManager:GameManager2"


PRAISE = ["Awesome!", "Great jump!", "Stunt master!", "Perfect!"]


def canvas():
    # A crash offers a paid or a free continue instead of a restart.
    failed = [button("PaidContinue", GM, "Coinsss", text="Continue for 50 coins"),
              button("FreeContinue", GM, "VideoRD", text="Continue for free"),
              ui_word(GM, "Menu", "Menu")]
    return level_canvas(GM, [
        {"name": "CoinPanal", "children": [label("CoinIcon", "Coins"), label("Coins", "0")]},
        {"name": "TimerPanal", "active": False, "children": [label("Timer", "")]},
        ui_word(GM, "Pause", "Pause"),
        hidden_picture("CountDown", "Three")], "Course complete!", "You crashed!", [
        panel("NoCashPanal", [], title="Not enough coins"),
        panel("NoRWDPanal", [], title="No reward available"),
        {"name": "Praise", "children": [label("Praise%d" % k, t, active=False) for k, t in enumerate(PRAISE)]},
        dashboard()], failed_buttons=failed)


def bus(courses):
    rollers = roller_list(courses)
    return player_bus(["StBodyWhite"], [
        {"type": "CheckPointManager2",
         "Objects": ["/Canvas/Praise/Praise%d" % k for k in range(len(PRAISE))],
         "check": 20000,
         "rollers": rollers}], [
        mesh("BusD", [1.27, 0.5, 4.4], [0.06, 2.2, 1.2], "StGlass"),
        mesh("BusUPTires", [0, 2.45, 0], [2.3, 0.1, 11], "StTrimGrey"),
        mesh("D02", [1.27, 0.5, -1.5], [0.06, 2.2, 1.2], "StGlass"),
        mesh("D022", [-1.27, 0.5, -1.5], [0.06, 2.2, 1.2], "StGlass"),
        mesh("pintudepan", [0, 0.9, 6.02], [2.4, 2.6, 0.06], "StGlass"),
        mesh("LW", [-1.9, 1.8, 0], [1.4, 0.12, 3], "StTrimGrey"),
        mesh("RW", [1.9, 1.8, 0], [1.4, 0.12, 3], "StTrimGrey"),
        {"name": "SlowMoBuscam", "active": False, "position": [14, 4, 6], "rotation": [10, -110, 0],
         "components": [{"type": "Camera", "depth": 1}]}],
        overrides={"Wheels/Wheel%d:Renderer.materials" % k: ["StTyre"] for k in range(4)})


SKINS = [("StBodyOrange", "StTrimBlack", "StWingOrange"), ("StBodyPurple", "StTrimWhite", "StWingPurple"),
         ("StBodyTeal", "StTrimYellow", "StWingTeal")]


def game_manager(courses):
    gm = {"type": "GameManager2",
          "Levels": ["/Levels/Course%d" % i for i in range(len(courses))],
          "SkyBoxes": ["StSkyDawn", "StSkyNoon", "StSkyDusk"],
          "Bus": "/Bus",
          **paths("/Canvas", *RESULT_PANELS, "NoCashPanal", "NoRWDPanal"),
          **driving_paths(),
          "SlowMoBuscam": "/Bus/SlowMoBuscam",
          "m_timerLabel": "/Canvas/TimerPanal/Timer",
          "StartEng": "/Canvas/Dashboard/StartEngine",
          "SlowMo": "/Bus/SlowMoBuscam",
          "TimerPanal": "/Canvas/TimerPanal",
          "CoinPanal": "/Canvas/CoinPanal",
          "CountDown": "/Canvas/CountDown",
          "Three": "Three", "Two": "Two", "One": "One", "Go": "Go",
          "m_Coin_Lable": "/Canvas/CoinPanal/Coins",
          "Horn": "/Horn",
          "MainSound": "/Music",
          **paths("/Bus", *COACH_MESHES, "LW", "RW")}
    for k, (body, trim, _) in enumerate(SKINS):
        n = str(k + 1)
        gm["BusBody" + n] = [body, "StGlass"]
        gm["BusD" + n] = ["StGlass", trim]
        gm["BusUPTires" + n] = [trim]
    gm["D021"], gm["D0221"], gm["D023"] = (["StGlass", t] for _, t, _ in SKINS)
    for k, (_, trim, _) in enumerate(SKINS):
        gm["pintudepan%d" % (k + 1)] = ["StGlass", trim]
    gm["Wings"] = [w for _, _, w in SKINS]
    gm["BusProfiles"] = profile_objects(COACHES)[1]
    gm["EndingCam"] = "/Bus/SlowMoBuscam"
    gm["FireWork"] = ["/Levels/Course%d/FireWork" % i for i in range(len(courses))]
    gm["FireWork1"] = ["/Levels/Course%d/FireWork1" % i for i in range(len(courses))]
    return {"name": "GameManager", "components": [gm]}


def scene(courses):
    # No ground: the courses stand in the sky.
    return level_scene(None, "StSkyNoon", [c.course_object() for c in courses], bus(courses), driving_camera(16, 6),
                       game_manager(courses), [music_source()], canvas(), bus_list=profile_objects(COACHES)[0])


# ---------------------------------------------------------------- output

def build_courses():
    courses = []
    for i, plan in enumerate(COURSES):
        c = Course(i, plan)
        c.check()
        courses.append(c)
    return courses


def build(flags):
    """The scene (none with --check, which only checks the courses) and a summary line a course."""
    courses = build_courses()
    return (None if "--check" in flags else scene(courses)), [c.summary() for c in courses]


if __name__ == "__main__":
    sys.exit(run_tool("stunt_levels", build, OUT, flags=("--check",)))
