#!/usr/bin/env python3
"""Tests of scripts/check_locals.py on small trees written for each case."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_locals  # noqa: E402


def tree(files, unity=True):
    """A tree with one component, wq_x, holding `files` (path: text)."""
    root = tempfile.mkdtemp()
    os.makedirs(os.path.join(root, "wq_x"))
    with open(os.path.join(root, "wq_x", "CMakeLists.txt"), "w") as f:
        f.write("wq_component(wq_x UNITY DEPS wq_base)\n" if unity else "wq_component(wq_x DEPS wq_base)\n")
    for path, text in files.items():
        full = os.path.join(root, "wq_x", path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    return root


def anon(body):
    return "namespace wq::x {\nnamespace {\n" + body + "\n}  // namespace\n}  // namespace wq::x\n"


class CheckLocals(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("one helper name in two sources of the library",
             {"a.cpp": anon("int step(int v) { return v + 1; }"), "b.cpp": anon("long step(long v) { return v; }")},
             True, ["'step' is file-local in wq_x/a.cpp, wq_x/b.cpp"]),
            ("the same name in the library and in its tests: two targets",
             {"a.cpp": anon("int step(int v) { return v; }"), "tests/a_test.cpp": anon("int step(int v) { return v; }")},
             True, []),
            ("static functions at namespace level",
             {"a.cpp": "namespace wq::x {\nstatic int twice(int v) { return 2 * v; }\n}\n",
              "b.cpp": "namespace wq::x {\nstatic int twice(int v) { return v + v; }\n}\n"},
             True, ["'twice' is file-local in wq_x/a.cpp, wq_x/b.cpp"]),
            ("a constant that a declaration of several names declares second",
             {"a.cpp": anon("constexpr int W = 4, H = 3;"), "b.cpp": anon("constexpr int H = 9;")},
             True, ["'H' is file-local in wq_x/a.cpp, wq_x/b.cpp"]),
            ("types and constants",
             {"a.cpp": anon("struct Case { int v; };\nconstexpr int LIMIT = 3;"),
              "b.cpp": anon("struct Case { long v; };\nconstexpr long LIMIT = 4;")},
             True, ["'Case' is file-local", "'LIMIT' is file-local"]),
            ("a helper that another source brings in with a using-declaration",
             {"a.cpp": anon("int at(int v) { return v; }"), "b.cpp": "namespace wq::x {\nusing testing::at;\n}\n"},
             True, ["'at' is file-local in wq_x/a.cpp and brought in by wq_x/b.cpp"]),
            ("the same using-declaration in two sources",
             {"a.cpp": "using testing::at;\n", "b.cpp": "using testing::at;\n"},
             True, []),
            ("names in comments, strings, members and function bodies",
             {"a.cpp": anon("int step(int v) { return v; }"),
              "b.cpp": "// step(1) is a helper of a.cpp\nnamespace wq::x {\n"
                       "const char* TEXT = \"int step(int v);\";\n"
                       "struct S { int step(int v); };\n"
                       "int f() { auto step = [](int v) { return v; }; return step(1); }\n}\n"},
             True, []),
            ("digit separators and character literals do not hide what follows",
             {"a.cpp": "namespace wq::x {\nconst unsigned MASK = 0xFF'FF;\nconst char Q = '\"';\n"
                       "namespace {\nint step(int v) { return v; }\n}\n}\n",
              "b.cpp": anon("int step(int v) { return v; }")},
             True, ["'step' is file-local in wq_x/a.cpp, wq_x/b.cpp"]),
            ("calls chained after a macro, with braces between them, are not declarations",
             {"a.cpp": "BENCHMARK(BM_step)->Args({1, 2})->Unit(benchmark::kMillisecond);\n",
              "b.cpp": "BENCHMARK(BM_walk)->Args({3, 4})->Unit(benchmark::kMillisecond);\n"},
             True, []),
            ("one namespace alias for two namespaces",
             {"a.cpp": anon("namespace ev = sim::events;"), "b.cpp": anon("namespace ev = film::cues;")},
             True, ["the namespace alias 'ev' names film::cues in wq_x/b.cpp; sim::events in wq_x/a.cpp"]),
            ("one namespace alias for the same namespace in two sources",
             {"a.cpp": anon("namespace ev = sim::events;"), "b.cpp": "namespace ev = ::sim::events;\n"},
             True, []),
            ("a component that is not built in batches",
             {"a.cpp": anon("int step(int v) { return v; }"), "b.cpp": anon("int step(int v) { return v; }")},
             False, []),
        ]
        for what, files, unity, expected in cases:
            with self.subTest(what):
                root = tree(files, unity)
                self.addCleanup(shutil.rmtree, root)
                found = check_locals.offences(root)
                self.assertEqual(len(found), len(expected), found)
                for line, part in zip(sorted(found), sorted(expected)):
                    self.assertIn(part, line)

    def test_benchmarks(self):
        """The benchmarks are one target when bench/CMakeLists.txt builds bench_check in batches."""
        step = anon("int step(int v) { return v; }")
        for what, cmake, expected in [
            ("built in batches", "wq_unity(bench_check ON TESTS)\n",
             ["bench (bench_check): 'step' is file-local in bench/a_bench.cpp, bench/b_bench.cpp"]),
            ("not built in batches", "add_library(bench_check OBJECT)\n", []),
        ]:
            with self.subTest(what):
                root = tree({})
                self.addCleanup(shutil.rmtree, root)
                os.makedirs(os.path.join(root, "bench"))
                for path, text in [("CMakeLists.txt", cmake), ("a_bench.cpp", step), ("b_bench.cpp", step)]:
                    with open(os.path.join(root, "bench", path), "w") as f:
                        f.write(text)
                self.assertEqual(check_locals.offences(root), expected)

    def test_batched_targets(self):
        """A target that a folder batches with wq_unity is checked over its listed and globbed sources."""
        step = anon("int step(int v) { return v; }")
        listed = "add_executable(t_tests tests/a_test.cpp ${PROJECT_SOURCE_DIR}/lib/tests/shot.cpp)\n"
        globbed = ('file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")\n'
                   "add_executable(t_tests ${srcs})\n")
        for what, cmake, expected in [
            ("listed", listed + "wq_unity(t_tests ON TESTS)\n",
             ["app (t_tests): 'step' is file-local in app/tests/a_test.cpp, lib/tests/shot.cpp"]),
            ("globbed", globbed + "wq_unity(t_tests ON TESTS)\n",
             ["app (t_tests): 'step' is file-local in app/tests/a_test.cpp, app/tests/deep/b_test.cpp"]),
            ("not built in batches", listed, []),
        ]:
            with self.subTest(what):
                root = tree({})
                self.addCleanup(shutil.rmtree, root)
                for path, text in [("app/CMakeLists.txt", cmake), ("app/tests/a_test.cpp", step),
                                   ("app/tests/deep/b_test.cpp", step), ("lib/tests/shot.cpp", step)]:
                    os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                    with open(os.path.join(root, path), "w") as f:
                        f.write(text)
                self.assertEqual(check_locals.offences(root), expected)


if __name__ == "__main__":
    unittest.main()
