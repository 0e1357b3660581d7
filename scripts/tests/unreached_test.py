#!/usr/bin/env python3
"""Tests of scripts/unreached.py on small linker lists and sources written for each case."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import unreached  # noqa: E402

LLD = "removing unused section /b/wq_sim/libwq_sim.a(unity_0_cxx.cxx.o):({})\n"
BFD = "/usr/bin/ld: removing unused section '{}' in file '/b/wq_hud/libwq_hud.a(x.cpp.o)'\n"


class Sections(unittest.TestCase):
    def test_what_the_list_keeps(self):
        cases = [
            # (what, linker line, (component, name) or None)
            ("a function of lld's list", LLD.format(".text._ZN2wq3sim7air_foeERKNS0_5MatchEj"),
             ("wq_sim", "wq::sim::air_foe")),
            ("a function of GNU ld's list", BFD.format(".text._ZN2wq3hud5plateEv"), ("wq_hud", "wq::hud::plate")),
            ("a cold part", LLD.format(".text.unlikely._ZN2wq3sim7air_foeERKNS0_5MatchEj"),
             ("wq_sim", "wq::sim::air_foe")),
            ("a member function", LLD.format(".text._ZNK2wq3sim7TileSet8containsEj"),
             ("wq_sim", "wq::sim::TileSet::contains")),
            ("a file-local function", LLD.format(".text._ZN2wq3sim12_GLOBAL__N_14stepEv"),
             ("wq_sim", "wq::sim::{anonymous}::step")),
            ("data", LLD.format(".rodata._ZN2wq3sim5TABLEE"), None),
            ("a template instance", LLD.format(".text._ZN2wq3sim4pickIiEEvT_"), None),
            ("a constructor", LLD.format(".text._ZN2wq3sim4CardC2Ev"), None),
            ("a destructor", LLD.format(".text._ZN2wq3sim4CardD2Ev"), None),
            ("an operator", LLD.format(".text._ZN2wq3simeqERKNS0_4CardES3_"), None),
            ("another library's function", LLD.format(".text._ZN3fmt2v96detail4dumpEv"), None),
            ("a section of no archive of ours",
             "removing unused section /usr/lib/x86_64-linux-gnu/crtn.o:(.text._ZN2wq3sim1fEv)\n", None),
        ]
        for what, line, expected in cases:
            with self.subTest(what):
                dropped = unreached.parse_sections([line])
                names = unreached.demangle([s for _, s in dropped])
                got = [(c, unreached.function_name(d)) for (c, _), d in zip(dropped, names)]
                got = [g for g in got if g[1]]
                self.assertEqual(got, [expected] if expected else [])


class SourceUse(unittest.TestCase):
    def test_declarations_and_uses(self):
        cases = [
            # (what, line, whether the name is used there)
            ("a declaration", "Result<u32> air_foe(const Match& m, u32 r);", False),
            ("a definition with qualifiers", "std::optional<u32> sim::air_foe(const Match& m) {", False),
            ("a member's declaration", "  [[nodiscard]] bool contains(u32 t) const;", False),
            ("a static declaration", "static constexpr int air_foe(int x) {", False),
            ("a using-declaration", "using sim::air_foe;", False),
            ("a call", "  const auto foe = air_foe(m, r);", True),
            ("a returned call", "  return air_foe(m, r);", True),
            ("a call in a condition", "  if (air_foe(m, r)) {", True),
            ("a member call", "  if (set.contains(t)) {", True),
            ("a call statement", "  air_foe(m, r);", True),
            ("a function handed on", "  std::ranges::sort(v, air_foe);", True),
            ("a call after else", "  else air_foe(m, r);", True),
        ]
        for what, line, used in cases:
            with self.subTest(what):
                name = "contains" if "contains" in line else "air_foe"
                start = line.index(name)
                self.assertEqual(not unreached.is_declaration(line, start, name), used)

    def test_comments_strings_and_tests_do_not_count(self):
        with tempfile.TemporaryDirectory() as root:
            files = {
                "wq_sim/a.cpp": "int air_foe(int x) { return x; }\n// air_foe(1) is gone\n"
                                "const char* s = \"air_foe(2)\";\nint n = 1'000; int wing_foe(int);\n",
                "wq_sim/tests/a_test.cpp": "int t = air_foe(3) + wing_foe(1);\n",
                "wq_hud/b.cpp": "int k = wing_foe(2);\n",
            }
            for path, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            self.assertEqual(unreached.used_names(root, {"air_foe", "wing_foe"}), {"wing_foe"})


class Allow(unittest.TestCase):
    def test_the_list_against_the_allow_file(self):
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, "allow.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write("# a comment\nwq::sim::a  only the playtest's tables read it\n"
                        "wq::sim::stale  kept\nwq::sim::bare\n")
            allow, offences = unreached.read_allow(path)
            self.assertEqual(len(offences), 1)
            self.assertIn("wq::sim::bare has no reason", offences[0])
            found = [("wq_sim", "wq::sim::a"), ("wq_sim", "wq::sim::new_one")]
            offences = unreached.compare(found, allow)
            self.assertEqual(len(offences), 2, offences)
            self.assertIn("wq::sim::new_one is never reached", offences[0])
            self.assertIn("wq::sim::stale is reached now", offences[1])


if __name__ == "__main__":
    unittest.main()
