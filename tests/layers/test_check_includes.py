"""check_includes names each crossing of the layering lines, and lets through
what each folder may see."""

import os
import tempfile
import unittest

import check_includes


class CheckIncludes(unittest.TestCase):
    def tree(self, files):
        root = tempfile.mkdtemp()
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        return root

    def test_allowed_includes_pass(self):
        root = self.tree({
            "platform/core/a.h": '#include "platform/core/b.h"\n#include <vector>\n',
            "platform/core/b.h": "",
            "route/x.cpp": '#include "x.h"\n#include "game/bus_hold.h"\n#include "actors/ai.h"\n',
            "route/x.h": "",
            "actors/ai.cpp": '#include "challenge/game_manager1.h"\n',
            "game_types.cpp": '#include "frontend/menu_manager.h"\n',
        })
        self.assertEqual(check_includes.crossings(root), [])

    def test_each_crossing_is_named(self):
        root = self.tree({
            "platform/core/a.cpp": '#include "route/game_manager.h"\n',
            "route/x.cpp": '\n#include "frontend/menu_manager.h"\n#include "challenge/game_manager1.h"\n',
            "newpart/y.cpp": '#include "platform/core/engine.h"\n',
        })
        self.assertEqual(check_includes.crossings(root), [
            'newpart/y.cpp:1: newpart/ has no row in the layering table (tests/layers/check_includes.py)',
            'platform/core/a.cpp:1: platform/ may not include "route/game_manager.h"',
            'route/x.cpp:2: route/ may not include "frontend/menu_manager.h"',
            'route/x.cpp:3: route/ may not include "challenge/game_manager1.h"',
        ])


if __name__ == "__main__":
    unittest.main()
