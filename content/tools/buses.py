"""The buses of both bus lists: name, price, the build the window draws and
the handling, in one table that every scene tool reads.

The level tools write each list into their scene as the level controller's
`BusProfiles` (the level start applies the chosen one to the player bus with its
skin); the menu tool writes the same profiles onto the showroom's buses with the
four bars computed here from the same values. Across each list a dearer bus
is better at everything the bars show.

The player bus itself, with the tuning all buses share (wheels, suspension,
body), is one prefab: prefabs/bus.json, which the shared writer instantiates
(scene_writer.player_bus).
"""

# (object name, price, title, build, mass kg, engine force N, top speed km/h,
#  brake force N, tyre grip, steering lock degrees)
ROUTE_BUSES = [
    ("Bus0", 0, "School Runner", "school", 10000, 14000, 55, 50000, 1.20, 32),
    ("Bus1", 10000, "City Hopper", "city", 9800, 15000, 58, 53000, 1.25, 33),
    ("Bus2", 20000, "Metro Flex", "articulated", 10400, 16800, 61, 60000, 1.30, 34),
    ("Bus3", 35000, "Sky Decker", "doubledecker", 10600, 18600, 64, 66000, 1.35, 35),
]
COACHES = [
    ("Coach0", 0, "Tourer", "coach", 10000, 14000, 55, 50000, 1.20, 32),
    ("Coach1", 8000, "Express Liner", "coach_high", 9900, 16000, 60, 55000, 1.28, 33),
    ("Coach2", 16000, "Royal Cruiser", "coach_luxury", 10200, 18200, 65, 60000, 1.36, 34),
]

# The coach's own meshes in the challenge and stunt scenes, which their level controllers
# recolour for a skin (each is also the name of the controller's field pointing at it).
COACH_MESHES = ("BusBody", "BusD", "BusUPTires", "D02", "D022", "pintudepan")

FIELDS = ("mass", "engineForce", "topSpeedKmh", "brakeForce", "wheelFriction", "steerLimit")
G = 9.81


def profile(bus):
    """The BusProfile component of one table row."""
    name, _, title, build, *values = bus
    out = {"type": "BusProfile", "title": title, "build": build}
    out.update(dict(zip(FIELDS, values)))
    return out


def profile_objects(buses):
    """The scene's bus list: one object per bus under "/Buses", and the paths
    that a level controller's `BusProfiles` names."""
    root = {"name": "Buses", "children": [{"name": b[0], "components": [profile(b)]} for b in buses]}
    return root, ["/Buses/%s" % b[0] for b in buses]


def _share(v, lo, hi):
    return round(min(max((v - lo) / (hi - lo), 0.0), 1.0), 2)


def bars(bus):
    """The showroom's four bars (0 to 1) of one bus, from its handling alone:
    top speed; acceleration (engine force over mass); braking (the lesser of
    the brakes and the tyres' grip, as a deceleration); handling (grip, and
    the steering lock)."""
    _, _, _, _, mass, force, top, brake, grip, lock = bus
    decel = min(brake / mass, grip * G)
    return [
        ("Top speed", _share(top, 40, 70)),
        ("Acceleration", _share(force / mass, 0.8, 2.0)),
        ("Braking", _share(decel, 3.0, 7.0)),
        ("Handling", _share(0.7 * (grip - 1.0) / 0.4 + 0.3 * (lock - 28) / 8, 0, 1)),
    ]


def check(buses, what):
    """Each bus dearer than the one before is better at every bar."""
    for a, b in zip(buses, buses[1:]):
        if b[1] <= a[1]:
            raise ValueError("%s: %s is not dearer than %s" % (what, b[0], a[0]))
        for (caption, x), (_, y) in zip(bars(a), bars(b)):
            if y <= x:
                raise ValueError("%s: %s is no better than %s at %s" % (what, b[0], a[0], caption.lower()))
