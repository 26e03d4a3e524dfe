"""The stunt level tool's model of a bus on a course: how fast it gets along
a road of flat stretches and slopes (engine force cut back near the top
speed, rolling resistance, air drag, and past the top speed the over-run drag
that pulls a bus thrown by a speed pad back to it), and how far it flies off
a lip. The tool checks its jumps, run-ups, landings and run-offs with it.

Figures match the vehicle's drive model and the stunt scene's buses; a bus
is a dict with the keys of DEFAULT below. Units: metres, seconds, kilograms, newtons.
"""
import math

G = 9.81
PAD_SPEED = 50.0
GOVERNOR_BAND = 0.05   # the engine force fades out over this share below the top speed
OVERRUN_BAND = 0.05    # and the over-run drag comes in over this share above it

# What every bus shares. The over-run drag is fitted to the game rather
# than copied from the drive model's 40: with what the wheels lose at speed
# the bus falls back from a pad faster (measured at full throttle on a flat
# straight: 45.5 to 20 m/s over 108 m).
COMMON = dict(hold=0.3, rolling=0.015, air=4.0, overrun=70.0)
# The stunt scene's bus as the scene's vehicle has it.
DEFAULT = dict(COMMON, mass=10000.0, engine=14000.0, top=55 / 3.6, brake=50000.0)


def _coaches():
    """The stunt buses by bus number: the coach list's handling where the
    content has a bus table (buses.py), else the scene's one bus three times."""
    try:
        from buses import COACHES
    except ImportError:
        return [DEFAULT] * 3
    return [dict(COMMON, mass=float(row[4]), engine=float(row[5]), top=row[6] / 3.6, brake=float(row[7]))
            for row in COACHES]


BUSES = _coaches()
BUS = min(BUSES, key=lambda b: b["top"])  # the slowest, for figures that need one bus

# The bot's cruising speed: the share of the top speed it holds on a straight.
BOT_CRUISE = 0.95


def accel(bus, v, slope, throttle=1.0, brake=0.0, on_ground=True):
    """Along the road, at speed v (>= 0) on a slope of `slope` radians (up > 0)."""
    m = bus["mass"]
    f = 0.0
    if on_ground:
        head = (bus["top"] - v) / (GOVERNOR_BAND * bus["top"])
        f += throttle * bus["engine"] * min(max(head, 0.0), 1.0)
        f -= brake * bus["brake"]
        f -= bus["rolling"] * m * G * math.cos(slope)
        over = (v - bus["top"]) / (OVERRUN_BAND * bus["top"])
        if over > 0:
            f -= min(over, 1.0) * bus["overrun"] * v * v
    f -= bus["air"] * v * v
    return f / m - G * math.sin(slope)


def ride(bus, profile, v0, cap=None, brake_above=None, step=0.25):
    """Speed at the end of `profile`, a list of (length, slope radians, pad)
    pieces driven in order, starting at v0: full throttle up to `cap` (the
    top speed when None), and full brakes whenever the speed is above
    `brake_above` (never when None). A pad sets the speed to the pad's at the
    piece's start. Returns 0 when the bus cannot get up a slope."""
    v = v0
    cap = bus["top"] if cap is None else cap
    for length, slope, pad in profile:
        if pad:
            v = PAD_SPEED
        s = 0.0
        while s < length:
            ds = min(step, length - s)
            braking = brake_above is not None and v > brake_above
            throttle = 0.0 if braking else (1.0 if v < cap else 0.15)
            a = accel(bus, v, slope, throttle=throttle, brake=1.0 if braking else 0.0)
            v2 = v * v + 2 * a * ds
            if v2 <= 0:
                return 0.0
            v = math.sqrt(v2)
            s += ds
    return v


def flight(bus, speed, angle, lip_height, drop=0.0, dt=0.002):
    """Horizontal distance from the lip at which a bus leaving it at `speed`
    along `angle` degrees (its centre `lip_height` above the road it leaves)
    comes down on a landing `drop` below that road."""
    a = math.radians(angle)
    vx, vy = speed * math.cos(a), speed * math.sin(a)
    x, y = 0.0, lip_height
    k = bus["air"] / bus["mass"]
    while y > -drop or vy > 0:
        v = math.hypot(vx, vy)
        vx -= k * v * vx * dt
        vy -= (G + k * v * vy) * dt
        x += vx * dt
        y += vy * dt
        if x > 1000:
            break
    return x


def window(bus, angle, lip_height, drop, shortest, longest):
    """The speeds off the lip at which the bus's centre comes down between
    `shortest` and `longest` from the lip: (lowest, highest)."""
    def solve(target):
        lo, hi = 0.5, 120.0
        for _ in range(50):
            mid = (lo + hi) / 2
            if flight(bus, mid, angle, lip_height, drop) < target:
                lo = mid
            else:
                hi = mid
        return (lo + hi) / 2
    return solve(shortest), solve(longest)


def climbable(bus, slope):
    """Whether the bus starts from rest up a slope (radians) at full throttle."""
    return accel(bus, 0.0, slope) > 0.25


def restless(bus, slope):
    """Whether a bus cannot stay at rest on the slope: its holding brake and
    its engine both lose against the pull of the slope, so it rolls back off."""
    pull = bus["mass"] * G * math.sin(slope)
    return pull > 1.05 * max(bus["hold"] * bus["brake"], bus["engine"])


def stopping(bus, v, brake=1.0, step=0.1):
    """Distance in which the bus comes down from v to rest on the flat, braking."""
    s = 0.0
    while v > 0.3:
        a = accel(bus, v, 0.0, throttle=0.0, brake=brake)
        v2 = v * v + 2 * a * step
        v = math.sqrt(max(v2, 0.0))
        s += step
    return s


def coast(bus, v, seconds, throttle=1.0, dt=0.01):
    """Distance covered on the flat in `seconds` of game time from speed v."""
    s = 0.0
    t = 0.0
    while t < seconds:
        a = accel(bus, v, 0.0, throttle=throttle)
        v = max(v + a * dt, 0.0)
        s += v * dt
        t += dt
    return s
