#!/usr/bin/env python3
"""Tests of tools/layers.py on small source trees made for each case."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "layers.py")


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def run_checker(files):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, files)
        done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True, check=False)
        return done.returncode, done.stdout


def inc(*paths):
    return "".join(f'#include "{p}"\n' for p in paths)


class LayersTest(unittest.TestCase):
    def test_one_way_libraries_print_their_order_bottom_first(self):
        code, out = run_checker({
            "base/clock.h": "",
            "base/clock.cpp": inc("base/clock.h"),
            "mid/rules.h": inc("base/clock.h"),
            "top/server.cpp": inc("mid/rules.h", "base/clock.h"),
        })
        self.assertEqual(code, 0, out)
        lines = out.splitlines()
        order = [line.split()[0] for line in lines[1:]]
        self.assertEqual(order, ["base", "mid", "top"])
        self.assertIn("top              includes base, mid", out)
        self.assertIn("base             includes nothing of ours", out)

    def test_two_libraries_that_include_each_other_are_named_with_a_file_each_way(self):
        code, out = run_checker({
            "rules/combat.cpp": inc("server/messages.h", "server/events.h"),
            "rules/combat.h": "",
            "server/messages.h": "",
            "server/events.h": "",
            "server/dispatcher.cpp": inc("rules/combat.h"),
        })
        self.assertEqual(code, 1)
        self.assertIn("libraries rules and server include each other:", out)
        self.assertIn("rules -> server: rules/combat.cpp includes server/messages.h (2 in all)", out)
        self.assertIn("server -> rules: server/dispatcher.cpp includes rules/combat.h (1 in all)", out)

    def test_a_ring_of_three_libraries_stops_the_order(self):
        code, out = run_checker({
            "a/a.h": inc("b/b.h"),
            "b/b.h": inc("c/c.h"),
            "c/c.h": inc("a/a.h"),
        })
        self.assertEqual(code, 1)
        self.assertIn("libraries a, b, c include each other round a ring:", out)

    def test_two_sources_of_one_library_that_include_each_other(self):
        # A source is a header with the .cpp of its name: each .cpp includes the other's header.
        code, out = run_checker({
            "actions/chests.h": "",
            "actions/chests.cpp": inc("actions/chests.h", "actions/search.h"),
            "actions/search.h": "",
            "actions/search.cpp": inc("actions/search.h", "actions/chests.h"),
        })
        self.assertEqual(code, 1)
        self.assertIn("sources actions/chests and actions/search include each other:", out)
        self.assertIn("actions/search -> actions/chests: actions/search.cpp includes actions/chests.h", out)

    def test_includes_relative_to_the_including_file_are_followed(self):
        code, out = run_checker({
            "lib/net/frame.h": '#include "../config.h"\n',
            "lib/config.cpp": inc("lib/net/frame.h"),
            "lib/config.h": "",
        })
        self.assertEqual(code, 1)
        self.assertIn("sources lib/config and lib/net/frame include each other:", out)

    def test_program_entry_points_tests_and_outside_headers_are_not_counted(self):
        code, out = run_checker({
            "client/state.h": "",
            "client/main.cpp": inc("display/screen.h"),
            "display/screen.h": inc("client/state.h"),
            "tests/client/state_test.cpp": inc("display/screen.h", "client/state.h"),
            "client/sound.cpp": '#include "lua.hpp"\n#include <vector>\n',
        })
        self.assertEqual(code, 0, out)
        self.assertIn("display          includes client", out)

    def test_a_folder_with_a_build_file_of_its_own_is_a_library_of_its_own(self):
        files = {
            "scriptapi/server.h": "",
            "scriptapi/client/CMakeLists.txt": "",
            "scriptapi/client/bindings.h": inc("client/state.h"),
            "client/state.h": "",
            "client/host.cpp": inc("scriptapi/server.h"),
        }
        code, out = run_checker(files)
        self.assertEqual(code, 0, out)
        self.assertIn("scriptapi/client includes client", out)
        self.assertIn("client           includes scriptapi", out)
        # Without the build file the bindings are part of scriptapi, which then includes the
        # client both ways.
        del files["scriptapi/client/CMakeLists.txt"]
        code, out = run_checker(files)
        self.assertEqual(code, 1)
        self.assertIn("libraries client and scriptapi include each other:", out)


if __name__ == "__main__":
    unittest.main()
