"""Checks of the challenge level tool: the scene it writes keeps the content
plan that scenarios and the bot rely on, and a level table that breaks a rule
(a coin too near a barrier or out of reach, a barrier closing the road or
standing in the opponent's lane, an opponent too fast or too slow, a road too
long for its timer or running into itself, two levels alike) is refused with
the level named."""
import contextlib
import copy
import math
import unittest

import challenge_levels as tool


def objects_under(node):
    yield node
    for c in node.get("children", []):
        yield from objects_under(c)


def tagged(level_obj, tag):
    return [o for o in objects_under(level_obj) if o.get("tag") == tag]


def flat(o):
    return (o["position"][0], o["position"][2])


def child(node, name):
    return [c for c in node["children"] if c["name"] == name][0]


@contextlib.contextmanager
def patch(name, value):
    old = getattr(tool, name)
    setattr(tool, name, value)
    try:
        yield
    finally:
        setattr(tool, name, old)


_BUILT = []


def built():
    """The levels of the table, built once for every test that reads them (the kit's checks take a while)."""
    if not _BUILT:
        _BUILT.extend(tool.build_levels(tool.LEVELS))
    return _BUILT


class ContentPlan(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.levels = built()
        cls.scene = tool.scene(cls.levels)
        cls.objs = {l.i: l.level_object() for l in cls.levels}

    def test_every_level_has_a_start_guide_arrows_in_driving_order_and_a_town(self):
        for i, lv in self.objs.items():
            with self.subTest(level=i):
                self.assertEqual(len(tagged(lv, "StartingPoint")), 1)
                arrows = child(lv, "GuideArrows")["children"]
                self.assertGreater(len(arrows), 20)
                gaps = [math.dist(flat(a), flat(b)) for a, b in zip(arrows, arrows[1:])]
                self.assertLessEqual(max(gaps), tool.ARROW_STEP + 0.5)
                self.assertTrue(child(child(lv, "Town"), "Kerbs")["children"])

    def test_settings_cover_the_five_kinds_of_place(self):
        settings = {l.setting for l in self.levels}
        for place in ("town streets", "industrial estate", "ring road", "country road with hedges", "hill road"):
            self.assertIn(place, settings)

    def test_coin_levels(self):
        for i in (0, 3, 6):
            with self.subTest(level=i):
                lv = self.levels[i]
                self.assertGreaterEqual(len(tagged(self.objs[i], "Coin")), 10)
                offsets = [off for _, off in lv.coin_s]
                self.assertTrue(min(offsets) < 0 < max(offsets), "coins in both lanes")
                self.assertTrue(any(abs(o) > lv.width / 2 for o in offsets), "a coin off the road, in a bay")
                self.assertEqual(len(tagged(self.objs[i], "Finish")), 1)
                self.assertGreaterEqual(len(tagged(self.objs[i], "Damage")), 3)
                left = (tool.COIN_TIMERS[i] - lv.good_time) / tool.COIN_TIMERS[i]
                self.assertTrue(0.10 <= left <= 0.35, left)
        # Scenario files rely on the three timers.
        self.assertEqual(tool.COIN_TIMERS, {0: 50.0, 3: 85.0, 6: 120.0})

    def test_race_levels_get_closer_and_the_opponent_path_ends_in_the_race_finish(self):
        margins = []
        for i in (1, 4, 7, 9):
            with self.subTest(level=i):
                lv = self.objs[i]
                finish = tagged(lv, "FinishRace")
                self.assertEqual(len(finish), 1)
                opp = child(lv, "Opponent")
                last = child(opp, "Path")["children"][-1]
                self.assertLess(math.dist(flat(last), flat(finish[0])), 10)
                mover = [c for c in child(opp, "OpponentBus")["components"] if c["type"] == "PathMover"][0]
                self.assertFalse(mover["enabled"])  # stands still until its race starts
                margins.append(self.levels[i].opponent_time - self.levels[i].good_time)
        self.assertEqual(margins, sorted(margins, reverse=True))
        self.assertGreater(margins[0], 24)
        self.assertLess(margins[-1], 8)
        for i in (0, 2, 3, 5, 6, 8):
            self.assertEqual(tagged(self.objs[i], "FinishRace"), [])

    def test_passenger_levels(self):
        seats = {2: "L3PessOnBus", 5: "L6PessOnBus", 8: "L9PessOnBus"}
        bus = [o for o in self.scene["objects"] if o["name"] == "Bus"][0]
        groups = {g["name"]: g for g in child(bus, "Seats")["children"]}
        for i, group in seats.items():
            with self.subTest(level=i):
                lv = self.objs[i]
                for tag in ("Pick", "Go", "Drop", "Stop"):
                    self.assertEqual(len(tagged(lv, tag)), 1, tag)
                waiting = tagged(lv, "P1")
                self.assertTrue(2 <= len(waiting) <= 4)
                self.assertEqual(len(groups[group]["children"]), len(waiting))
                self.assertFalse(groups[group].get("active", True))
                # They walk to the door of a bus standing at the stop, not to the bus wherever it is.
                boarding = child(lv, "Boarding")
                self.assertLess(math.dist(flat(boarding), flat(tagged(lv, "Go")[0])), 5)
                for p in waiting:
                    walker = [c for c in p["components"] if c["type"] == "PessengerAi"][0]
                    self.assertEqual(walker["MovToW"], "/Levels/Level%d/Boarding" % i)
                level = self.levels[i]
                self.assertTrue(any(level.pick_s < s < level.end_s for _, s, _, _, _, _ in level.damage))


def refused_level(test, i, change, message):
    """Level i of the table, changed, is refused with `message`."""
    layout = copy.deepcopy(tool.LEVELS[i])
    change(layout)
    with test.assertRaises(tool.Problem) as caught:
        tool.Level(i, layout).build()
    test.assertIn(message, str(caught.exception))


class RefusedLevels(unittest.TestCase):
    def test_rules(self):
        cases = [
            ("opponent too fast", 9, lambda l: l.update(opponent_speed=9.6), "level 9: a good driver"),
            ("opponent too slow", 4, lambda l: l.update(opponent_speed=3.0), "level 4: the opponent takes"),
            ("road too long for the timer", 0, lambda l: l["road"].append(("S", 200)), "level 0: a good driver needs"),
            ("road too short for the timer", 3, lambda l: l["road"].__delitem__(slice(5, None)),
             "level 3: a good driver needs"),
            ("too few coins", 0, lambda l: l.update(coins=l["coins"][:6]), "level 0: 6 coins"),
            ("coins in one lane", 0, lambda l: l.update(coins=[(s, abs(o)) for s, o in l["coins"]]), "one lane"),
            ("no coin off the line", 6, lambda l: l.update(coins=[c for c in l["coins"] if abs(c[1]) < 6]),
             "none off the driving line"),
            ("coins too close", 3, lambda l: l["coins"].append((28, 3)), "from Coin"),
            ("coin against a barrier", 0, lambda l: l["coins"].append((124, -3)), "from RoadWorks1"),
            ("coin out of reach", 0, lambda l: l["coins"].append((290, -12)), "no bus can reach"),
            ("barrier closing the road", 8, lambda l: l["damage"].append((260, 0.0, "lorry")), "leaves 4.8 m"),
            ("barrier off the road", 8, lambda l: l["damage"].append((260, 9.0, "works")), "stands off the road"),
            ("barrier on a bend", 2, lambda l: l["damage"].append((125, 3.0, "works")), "stands on a bend"),
            ("barrier just after a bend", 2, lambda l: l["damage"].append((155, 0.0, "works")),
             "less than 15 m after a bend"),
            ("barrier in the opponent's lane", 7, lambda l: l["damage"].append((200, 2.0, "works")),
             "reaches into the opponent's lane"),
            ("no barrier between the stops", 5, lambda l: l.update(damage=[]), "no Damage object between"),
            ("kind against its index", 2, lambda l: l.update(kind="coins"), "level 2 is a passengers"),
            ("too many waiting", 5, lambda l: l.update(waiting=5), "level 5: 5 waiting"),
            ("road running into itself", 1, lambda l: l.update(road=[("S", 120), ("C", 9, 180), ("S", 120)]),
             "from itself"),
            ("no such setting", 1, lambda l: l.update(setting="moon base"), "setting 'moon base'"),
            ("no such piece", 1, lambda l: l["road"].append(("Z", 3)), "('Z', 3) is no piece"),
            ("no way ahead at a T", 0, lambda l: l["road"].__setitem__(1, ("J", "T", "ahead")),
             "a T junction has no arm 'ahead'"),
            ("race without an opponent", 4, lambda l: l.pop("opponent_speed"), "gives 'opponent_speed'"),
        ]
        for name, i, change, message in cases:
            with self.subTest(name):
                refused_level(self, i, change, message)
        with self.subTest("walk longer than the wait"), patch("WAITING_SPOTS", [(30.0, 2.0)] * 4):
            refused_level(self, 2, lambda l: None, "level 2: waiting passenger 0 walks")


class RefusedTables(unittest.TestCase):
    """The rules between levels, on the built levels with one of them changed."""

    @classmethod
    def setUpClass(cls):
        cls.levels = built()

    def refused(self, change, message):
        levels = [copy.copy(lv) for lv in self.levels]
        change(levels)
        with self.assertRaises(tool.Problem) as caught:
            tool.check_levels(levels)
        self.assertIn(message, str(caught.exception))

    def test_rules(self):
        tool.check_levels(self.levels)

        def same_road(levels):
            levels[8].layout = dict(levels[8].layout, road=levels[2].layout["road"])

        def same_turns(levels):
            levels[5].layout = dict(levels[5].layout, road=[("S", 50)] + [p for p in levels[4].layout["road"]])

        def later_race_easier(levels):
            levels[7].opponent_time = levels[7].good_time + 4

        def first_race_too_close(levels):
            levels[1].opponent_time = levels[1].good_time + 20

        def no_damage_on_the_line(levels):
            for i in (4, 7, 9):
                levels[i].damage = []

        cases = [("same road", same_road, "levels 2 and 8 have the same road layout"),
                 ("same turns", same_turns, "levels 4 and 5 have the same sequence of turns"),
                 ("later race easier", later_race_easier, "level 9: a good driver's margin"),
                 ("first race too close", first_race_too_close, "level 1: the first race's margin"),
                 ("no Damage on a racing line", no_damage_on_the_line, "in 0 race levels")]
        for name, change, message in cases:
            with self.subTest(name):
                self.refused(change, message)


if __name__ == "__main__":
    unittest.main()
