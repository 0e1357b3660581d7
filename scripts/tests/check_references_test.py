#!/usr/bin/env python3
"""Tests of scripts/check_references.py on small sources written for each case."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_references  # noqa: E402

WORD = "sp" + "ec"  # kept apart, as the checked file keeps it
SECTION = "Pa" + "rt"  # the section word
FILE = "pie" + "ce"  # the document's file word


class CheckReferences(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (what, file name, text, offending lines)
            ("a section number in a comment", "a.cpp", "int a;  // " + SECTION + " 92.3 says so\n", [1]),
            ("a list of sections", "a.h", "// (" + SECTION + "s 0.94, 0.95 and 0.96's services.)\n", [1]),
            ("a bare number with a colon", "a.cpp", "\n// 93.110: the window\n", [2]),
            ("a bare number with its step", "a.cpp", "/* the frame,\n   93.111 steps 1 to 7 */\n", [1]),
            ("a bare number in brackets", "a.h", "// ---- the window (93.110)\n", [1]),
            ("the word in a string", "a.cpp", 'auto s = "the ' + WORD + ' says";\n', [1]),
            ("the word in a raw string", "a.cpp", 'auto s = R"x(\n' + WORD + '\n)x";\n', [1]),
            ("a piece file", "a.cpp", "// see " + FILE + "-99\n", [1]),
            ("the section word after the", "a_test.cpp", "// the " + SECTION + " gives 6042 vertices\n", [1]),
            ("an identifier holding the word", "a.cpp",
             "ButtonSpec " + WORD + "{};\nauto n = " + WORD + ".label;\n", []),
            ("numbers in comments", "a.cpp", "// at 0.005, 0.055, 0.105 and 0.155\n// (1.344, 0.284)\n", []),
            ("a digit separator is not a quote", "a.cpp", "int n = 1'000'000;  // fine\nchar c = 'x';\n", []),
            ("a placeholder in capitals", "a.cpp", 'auto h = "--research-choice ' + WORD.upper() + '";\n', []),
            ("a script's comment", "a.sh", "x=1  # " + SECTION + " 93.1\n", [1]),
            ("a script's variable", "a.sh", "for " + WORD + " in a b; do echo $" + WORD + "; done\n", []),
            ("a CMake comment", "CMakeLists.txt", "add_test(NAME x)  # 93.110: x\n", [1]),
            ("an allow line's caller by number", "unreached_allow.txt",
             "wq::a  its Part names no caller (Used by: none)\nwq::b  its Part names no caller (Used by: " + SECTION + "s 93.1, 94.2)\n", [2]),
            ("a file the check does not read", "a.json", '{"' + WORD + '": 1}\n', []),
        ]
        for what, name, text, lines in cases:
            with self.subTest(what):
                found = check_references.offences_in(name, text)
                self.assertEqual([int(f.split(":")[1]) for f in found], lines, found)


if __name__ == "__main__":
    unittest.main()
