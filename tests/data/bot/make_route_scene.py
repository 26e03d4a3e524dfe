#!/usr/bin/env python3
"""Writes content/scenes/route.json next to this file: the bot driver's own
small route scene, one flat ground with a level for each situation the bot
must handle (see the comment above each level). Run it after changing a level:
python3 tests/data/bot/make_route_scene.py
"""
import json, os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "content", "scenes", "route.json")

def obj(name, **kw):
    o = {"name": name}
    o.update(kw)
    return o

def box(size, center=None, trigger=False):
    c = {"type": "Collider", "size": size}
    if center: c["center"] = center
    if trigger: c["isTrigger"] = True
    return c

BUS_Y = 1.2

def volume(name, tag, pos, yaw=0, size=(12, 4, 4)):
    return obj(name, tag=tag, position=[pos[0], 2, pos[1]], rotation=[0, yaw, 0],
               components=[box(list(size), trigger=True)])

def marker(name, tag, pos, yaw=0):
    return obj(name, tag=tag, position=[pos[0], BUS_Y, pos[1]], rotation=[0, yaw, 0])

def damage(name, pos, size, yaw=0):
    return obj(name, tag="Damage", position=[pos[0], size[1] / 2, pos[1]], rotation=[0, yaw, 0],
               components=[box(list(size))])

# Each level: start pose, route markers (the guidance's children), other level objects.
levels = []
# Level 0: straight, a right-angle turn right, a right-angle turn left, finish.
levels.append(dict(
    start=((0, 0), 0),
    route=[volume("C0", "CheckPoint", (0, 80)), volume("C1", "CheckPoint", (70, 80), 90),
           volume("C2", "CheckPoint", (70, 150)), volume("Finish", "Finish", (70, 200))],
    extra=[volume("TurnR", "Right", (0, 70)), volume("TurnL", "Left", (60, 80), 90),
           damage("WallA", (-10, 90), (2, 3, 10)), damage("WallB", (80, 70), (10, 3, 2))]))
# Level 1: a pick-up, a right-angle turn, a drop-off.
levels.append(dict(
    start=((100, 0), 0),
    route=[volume("Pick", "Pick", (100, 60), 0, (8, 4, 14)), volume("C0", "CheckPoint", (100, 140)),
           volume("C1", "CheckPoint", (40, 140), -90), volume("Drop", "Drop", (40, 220), 0, (8, 4, 14))],
    extra=[marker("Go", "Go", (100, 60)), marker("Stop", "Stop", (40, 220))]))
# Level 2: the pump at the end of a curve of markers.
levels.append(dict(
    start=((200, 0), 0),
    route=[volume("C0", "CheckPoint", (200, 50)), volume("C1", "CheckPoint", (215, 90), 30),
           volume("C2", "CheckPoint", (240, 120), 60), volume("Pump", "Pump", (280, 130), 90, (14, 4, 8))],
    extra=[marker("Stop", "Stop", (280, 130), 90)]))
# Level 3: a rock on the road to steer around, traffic crossing, a finish after a U-turn.
levels.append(dict(
    start=((-100, 0), 0),
    route=[volume("C0", "CheckPoint", (-100, 150)), volume("C1", "CheckPoint", (-140, 170), -90),
           volume("Finish", "Finish", (-140, 60), 180)],
    extra=[damage("Rock", (-100, 60), (3, 2, 3)), damage("RockSide", (-110, 100), (3, 2, 3))]))

# Level 4: a wall of hazards right across the road before the finish: no way
# past, so the bot must wait in front of it rather than touch it.
levels.append(dict(
    start=((300, -100), 0),
    route=[volume("Finish", "Finish", (300, 0))],
    extra=[damage("Wall", (300, -50), (60, 3, 2))]))

# Level 5: a small marker just behind and beside the one before it, too sharp
# to take in one go: the bot misses it, goes round and comes back for it.
levels.append(dict(
    start=((400, 0), 0),
    route=[volume("C0", "CheckPoint", (400, 60)), volume("C1", "CheckPoint", (408, 52), 0, (3, 4, 3)),
           volume("Finish", "Finish", (408, 130))],
    extra=[]))

# Level 6: a tiny marker just off to the side after a sharp bend: the bus
# passes it by, notices, and goes round to come at it again.
levels.append(dict(
    start=((500, -300), 0),
    route=[volume("C0", "CheckPoint", (500, -240)), volume("C1", "CheckPoint", (509, -238), 0, (1, 4, 1)),
           volume("Finish", "Finish", (506, -140))],
    extra=[]))

# Level 7: a rock trap on a straight, its rocks hanging high above the road a
# little way on. A bus that drives on is hit by them as they come down (and a
# rock here fails the level, so that shows); the bot stops short, waits until
# they lie still, and steers round them.
def rock(name, pos, height):
    return obj(name, tag="Damage", position=[pos[0], height, pos[1]],
               components=[{"type": "Rigidbody", "isKinematic": True, "mass": 400}, box([1.6, 1.6, 1.6])])
levels.append(dict(
    start=((-300, -450), 0),
    route=[volume("C0", "CheckPoint", (-300, -330)), volume("Finish", "Finish", (-300, -250))],
    extra=[obj("Trap", position=[-300, 2, -390], components=[
               box([12, 4, 4], trigger=True),
               {"type": "RockFalling", "Rocks": ["/Levels/L7/Rock0", "/Levels/L7/Rock1", "/Levels/L7/Rock2"]}]),
           rock("Rock0", (-300, -369), 20), rock("Rock1", (-300.5, -366), 20), rock("Rock2", (-299.5, -363), 20)]))

N = len(levels)
objects = []
objects.append(obj("Ground", position=[0, -0.5, 0], components=[box([1200, 1, 1200])]))
objects.append(obj("Env", active=False))

level_objs = []
for i, L in enumerate(levels):
    (sx, sz), syaw = L["start"]
    children = [marker("Start", "StartingPoint", (sx, sz), syaw)] + L["extra"]
    level_objs.append(obj("L%d" % i, active=False, children=children))
objects.append(obj("Levels", children=level_objs))

routes = [obj("Route%d" % i, children=L["route"]) for i, L in enumerate(levels)]
objects.append(obj("Routes", children=routes))

# Traffic for level 3: a kinematic box on a loop crossing the road at z = 110.
objects.append(obj("TrafficPath", children=[
    obj("W0", position=[-130, 1, 110]), obj("W1", position=[-70, 1, 110]),
    obj("W2", position=[-70, 1, 125]), obj("W3", position=[-130, 1, 125])]))
objects.append(obj("Traffic", position=[-130, 1, 110], components=[
    {"type": "Rigidbody", "isKinematic": True, "mass": 1500},
    box([2, 1.6, 4.5]),
    {"type": "PathMover", "waypoints": ["/TrafficPath/W0", "/TrafficPath/W1", "/TrafficPath/W2", "/TrafficPath/W3"],
     "speed": 6, "loop": True},
    {"type": "AI"}]))

objects.append(obj("BusController"))
objects.append(obj("Bus", tag="Player", active=False, position=[0, BUS_Y, 0], components=[
    {"type": "Rigidbody", "mass": 10000},
    box([2.5, 3, 12], [0, 0.9, 0]),
    {"type": "BusVehicle", "controls": "/BusController"},
    {"type": "CheckPointManager",
     "OpenGate": ["/Gates/G0", "/Gates/G1", "/Gates/G2", "/Gates/G3", "/Gates/G4"],
     "Pessenger": ["/Waiting/W%d" % i for i in range(N)],
     "LevelPessenger": ["/Bus/Seated/S%d" % i for i in range(N)],
     "Pessenger1": ["/Waiting/X0", "/Waiting/X1"],
     "BussDoor": "/Bus/Door",
     "ani": "/FuelAnim"}],
    children=[obj("Body", components=[{"type": "Renderer", "materials": ["Red"]}]),
              obj("Door", components=[{"type": "Animator"}]),
              obj("Seated", children=[obj("S%d" % i, active=False) for i in range(N)])]))
objects.append(obj("Gates", children=[obj("G%d" % i, components=[{"type": "Animator"}]) for i in range(5)]))
objects.append(obj("Waiting", children=[obj("W%d" % i) for i in range(N)] + [obj("X0"), obj("X1")]))
objects.append(obj("FuelAnim", components=[{"type": "Animator", "enabled": False}]))
objects.append(obj("Reactions", children=[obj("R0", active=False), obj("R1", active=False)]))
objects.append(obj("MainDRVcam", components=[{"type": "DrivingCamera", "target": "/Bus"}]))
objects.append(obj("BusPickCam", active=False))
objects.append(obj("BusDoorCam", active=False))
objects.append(obj("Sound", components=[{"type": "AudioSource", "clip": "Theme", "loop": True, "playOnAwake": True}]))
objects.append(obj("Radio", components=[{"type": "AudioSource"}]))
objects.append(obj("Horn", components=[{"type": "AudioSource", "clip": "Honk"}]))
objects.append(obj("Voices", components=[{"type": "AudioSource"},
    {"type": "CollVoices", "cli": ["Left", "Right", "Straight", "LetsGo", "Pick", "Drop"]}]))

def button(name, target, function, arg=None, active=True, extra=None):
    call = {"target": target, "function": function}
    if arg is not None: call["arg"] = arg
    comps = [{"type": "Button", "onClick": call}] + (extra or [])
    return obj(name, active=active, components=comps)

GM = "/GameManager:GameManager"
canvas = obj("Canvas", children=[
    obj("InstructionPanal", children=[
        obj("Text", components=[{"type": "Label"}]),
        button("Skip", GM, "GameMangerUIFunc", "Skip")]),
    obj("LevelCompeletePanal", active=False, children=[button("Next", GM, "GameMangerUIFunc", "Next")]),
    obj("LevelFailedPanal", active=False, children=[button("Restart", GM, "GameMangerUIFunc", "Restart")]),
    obj("LevelPausedPanal", active=False, children=[button("Resume", GM, "GameMangerUIFunc", "Resume")]),
    button("Pause", GM, "GameMangerUIFunc", "Pause"),
    obj("Flicker", active=False),
    obj("TurnONEng", active=False),
    obj("TurnOFEng", active=False),
    obj("FuelPump", active=False),
    button("DoorOPCL", GM, "DooorOpen", active=False),
    button("EngineButton", "/Bus:BusVehicle", "ToggleEngine", extra=[{"type": "Animator", "enabled": False}]),
    button("Horn", GM, "horn"),
    obj("Timer", components=[{"type": "Label", "text": "0 6 : 4 5"}]),
])
objects.append(canvas)

objects.append(obj("Guidance", components=[{"type": "MyPathManager",
    "CheckPointManager": ["/Routes/Route%d" % i for i in range(N)]}]))
objects.append(obj("GameManager", components=[{"type": "GameManager",
    "Env": "/Env",
    "Levels": ["/Levels/L%d" % i for i in range(N)],
    "PesMode": ["/Reactions/R0", "/Reactions/R1"],
    "Bus": "/Bus", "BusBody": "/Bus/Body",
    "Mat": ["Red", "Blue", "Green", "Gold"],
    "LevelCompeletePanal": "/Canvas/LevelCompeletePanal",
    "LevelFailedPanal": "/Canvas/LevelFailedPanal",
    "LevelPausedPanal": "/Canvas/LevelPausedPanal",
    "InstructionPanal": "/Canvas/InstructionPanal",
    "Flicker": "/Canvas/Flicker",
    "BusController": "/BusController",
    "MainDRVcam": "/MainDRVcam", "BusPickCam": "/BusPickCam", "BusDoorCam": "/BusDoorCam",
    "TurnOFEng": "/Canvas/TurnOFEng", "TurnONEng": "/Canvas/TurnONEng",
    "FuelPump": "/Canvas/FuelPump", "DoorOPCL": "/Canvas/DoorOPCL",
    "Instruction": ["Level %d" % i for i in range(N)],
    "StartButton": "/Canvas/EngineButton",
    "Horn": "/Horn", "MainSound": "/Sound",
    "m_timerLabel": "/Canvas/Timer", "inst": "/Canvas/InstructionPanal/Text",
    "Mp3333": ["Radio0", "Radio1", "Radio2"],
    "aui": "/Radio", "busHorn": "/Horn"}]))

out = json.dumps({"objects": objects}, indent=1)
with open(OUT, "w") as f:
    f.write(out + "\n")
