#!/usr/bin/env python3
"""The stunt level tool's checks refuse the courses they are there to catch:
each case below lays out one small course that breaks a rule (a jump the bus
falls short of or that a pad's speed does not overshoot, a signed jump with
no reason to brake, a pad jump the bus clears without its pad, a landing too
short to brake back from a pad, a checkpoint too near a jump to get up to
speed, a slope a bus can stop on but not climb, a third course a straight
run finishes) and names the part of the refusal that says why. The table as
it stands passes."""
import os
import sys
import unittest

sys.dont_write_bytecode = True  # no cache files next to the content
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stunt_levels as sl  # noqa: E402
from scene_writer import Problem  # noqa: E402

J = dict
OWN = J(angle=13, ramp=9, gap=12, dy=0, land=45)
PADGAP = J(lead=12, gap=34, dy=-5, land=190)


def course(*middle, index=0):
    """A course: a long run-up, the pieces given, a pad gap and the finish."""
    pieces = [("road", 140)] + list(middle) + [("road", 110), ("padgap", PADGAP), ("road", 40), ("finish", 60)]
    return index, dict(name="Test", pieces=pieces)


BAD = [
    ("a jump too wide for the bus's own speed",
     course(("jump", dict(OWN, gap=18)), ("road", 60)), "comes to the lip at"),
    ("a landing so long that a pad's speed does not overshoot it",
     course(("jump", dict(OWN, land=150)), ("road", 20)), "not overshot at the pad's speed"),
    ("a speed sign on a jump the bus meets at its own speed",
     course(("jump", J(angle=12, ramp=8, gap=11, dy=0, land=14, sign=50, slow=False)), ("shift", 45, 12)),
     "clears it without braking"),
    ("a pad jump the bus clears without the pad",
     course(("padjump", J(angle=5, ramp=14, gap=6, dy=0, land=180))), "clears it without the pad"),
    ("a landing after a pad gap too short to brake on before a turn",
     (0, dict(name="Test", pieces=[("road", 140), ("padgap", dict(PADGAP, land=60)), ("shift", 45, 12),
                                   ("road", 40), ("finish", 60)])), "too short for bus"),
    ("a checkpoint too near the next jump to get up to speed",
     course(("road", 60), ("checkpoint",), ("road", 25), ("jump", OWN), ("road", 60)), "comes to the lip at"),
    ("a slope a bus can stop on but not climb",
     course(("slope", 20, 3.2), ("road", 60)), "can rest on"),
    ("a third course a bus finishes held straight at full throttle",
     course(("road", 60), index=2), "stays on the road"),
]


def build(index, plan):
    c = sl.Course(index, plan)
    c.check()
    return c


class CourseChecks(unittest.TestCase):
    def test_the_table_passes(self):
        for i, plan in enumerate(sl.COURSES):
            with self.subTest(course=i):
                build(i, plan)

    def test_each_bad_course_is_refused_with_its_reason(self):
        for what, (index, plan), reason in BAD:
            with self.subTest(what):
                with self.assertRaises(Problem) as caught:
                    build(index, plan)
                self.assertIn(reason, str(caught.exception))
                self.assertIn("course %d" % index, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
