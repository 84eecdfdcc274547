#!/usr/bin/env python3
"""Tests of tools/unity_batches.py on small libraries made for each case."""
import os
import subprocess
import sys
import tempfile
import unittest

BATCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "unity_batches.py")


def batch(files, *options):
    """{file name: group} for the .cpp files of a library made of FILES."""
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(text)
        sources = sorted(os.path.join(root, n) for n in files if n.endswith(".cpp"))
        done = subprocess.run([sys.executable, BATCHER, *options, *sources], capture_output=True, text=True, check=True)
        return {os.path.basename(line.split(" ", 1)[1]): line.split(" ", 1)[0] for line in done.stdout.splitlines()}


CALLER = "void caller() { helper(1); }\n"


APART = ("batch1", "batch2")
TOGETHER = ("batch1", "batch1")
ALONE = ("alone", "batch1")


class ApartTest(unittest.TestCase):
    def test_what_a_source_keeps_to_itself_keeps_it_from_a_source_that_could_meet_it(self):
        cases = [
            ("a function of an anonymous namespace called by another",
             "namespace {\nint helper(long x) { return int(x); }\n}\n", CALLER, APART),
            ("a static function called by another, qualified or not",
             "static int helper(long x) { return int(x); }\n", "void caller() { ::helper(1); }\n", APART),
            ("a constant another source names",
             "namespace game {\nconstexpr int LIMIT = 5;\n}\n", "int limit() { return LIMIT; }\n", APART),
            ("a type another source names",
             "namespace {\nstruct Row { int a; };\n}\n", "struct Row;\nRow* first();\n", APART),
            ("a using-declaration",
             "#include <utility>\nusing std::swap;\n", "void f(int& a, int& b) { swap(a, b); }\n", APART),
            ("a using-directive, whatever the others name",
             "using namespace std;\n", "void nothing() {}\n", ALONE),
            ("a macro left defined",
             "#define LIMIT 5\nint limit() { return LIMIT; }\n", "void nothing() {}\n", ALONE),
            ("a file-local operator",
             "struct P { int a; };\nnamespace {\nbool operator<(P x, P y) { return x.a < y.a; }\n}\n",
             "void nothing() {}\n", ALONE),
            ("a macro undefined again",
             "#define TWICE(x) ((x) * 2)\nint f() { return TWICE(2); }\n#undef TWICE\n", "void nothing() {}\n",
             TOGETHER),
            ("a name another source reaches only as a member",
             "namespace {\nint helper(long x) { return int(x); }\n}\n",
             "template <class S>\nint caller(S& s, S* p) { return s.helper(1) + p->helper(2); }\n",
             TOGETHER),
            ("a name only comments and texts of another source hold",
             "namespace {\nint helper(long x) { return int(x); }\n}\n",
             "// helper(1) is not called\nconst char* caller() { return \"helper(1)\"; }\n", TOGETHER),
            ("a function another library-wide source defines for all",
             "int helper(long x) { return int(x); }\n", CALLER, TOGETHER),
            ("a function local to a class's body",
             "struct Q {\n  static int helper(long x) { return int(x); }\n};\n", CALLER, TOGETHER),
        ]
        for what, keeper, other, (keeper_group, other_group) in cases:
            with self.subTest(what):
                groups = batch({"a_keeper.cpp": keeper, "b_other.cpp": other})
                self.assertEqual((groups["a_keeper.cpp"], groups["b_other.cpp"]), (keeper_group, other_group), groups)

    def test_a_source_joins_the_first_batch_with_room_that_holds_none_it_must_not_meet(self):
        keeper = "namespace {\nint helper(long x) { return int(x); }\n}\n"
        files = {
            "a_keeper.cpp": keeper,
            "b_caller.cpp": CALLER,
            "c_plain.cpp": "void plain() {}\n",
            "d_other_keeper.cpp": "static int helper(int x) { return x; }\n",
            "e_plain.cpp": "void plainer() {}\n",
        }
        groups = batch(files, "--batch", "2")
        self.assertEqual(groups, {"a_keeper.cpp": "batch1", "b_caller.cpp": "batch2", "c_plain.cpp": "batch1",
                                  "d_other_keeper.cpp": "batch3", "e_plain.cpp": "batch2"})


class BatchTest(unittest.TestCase):
    def test_sources_are_batched_in_path_order_a_batch_at_a_time(self):
        files = {f"s{k}.cpp": f"int f{k}() {{ return {k}; }}\n" for k in range(5)}
        groups = batch(files, "--batch", "2")
        self.assertEqual([groups[f"s{k}.cpp"] for k in range(5)], ["batch1", "batch1", "batch2", "batch2", "batch3"])

    def test_sources_that_reach_the_graphics_library_are_batched_only_with_each_other(self):
        files = {
            "drawing.h": "#include <allegro.h>\n",
            "a_draw.cpp": '#include "drawing.h"\nvoid draw() {}\n',
            "b_plain.cpp": "void plain() {}\n",
            "c_draw.cpp": "#include <allegro.h>\nvoid draw_more() {}\n",
            "d_plain.cpp": "void plainer() {}\n",
        }
        groups = batch(files)
        self.assertEqual(groups, {"a_draw.cpp": "graphics1", "b_plain.cpp": "batch1", "c_draw.cpp": "graphics1",
                                  "d_plain.cpp": "batch1"})

    def test_an_expected_answer_passes_quietly_and_a_changed_one_is_rewritten_and_fails(self):
        with tempfile.TemporaryDirectory() as root:
            source = os.path.join(root, "a.cpp")
            with open(source, "w", encoding="utf-8") as f:
                f.write("int f() { return 1; }\n")
            answer = os.path.join(root, "answer.txt")
            with open(answer, "w", encoding="utf-8") as f:
                f.write(f"batch1 {source}\n")
            run = [sys.executable, BATCHER, "--expect", answer, source]
            same = subprocess.run(run, capture_output=True, text=True, check=False)
            self.assertEqual((same.returncode, same.stdout), (0, ""))
            with open(source, "a", encoding="utf-8") as f:
                f.write("using namespace std;\n")
            changed = subprocess.run(run, capture_output=True, text=True, check=False)
            self.assertEqual(changed.returncode, 1)
            self.assertIn("has a using-directive", changed.stdout)
            with open(answer, encoding="utf-8") as f:
                self.assertEqual(f.read(), f"alone {source}\n")


if __name__ == "__main__":
    unittest.main()
