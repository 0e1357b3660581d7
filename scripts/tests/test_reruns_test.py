#!/usr/bin/env python3
"""Tests of scripts/test_reruns.sh on ctest logs written for each case."""

import os
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test_reruns.sh")


def attempt(name, passed, output=""):
    """One attempt of a test as ctest writes it into LastTest.log."""
    return (f"1/3 Testing: {name}\n1/3 Test: {name}\nCommand: \"/bin/{name}\"\nDirectory: /tmp\n"
            f"\"{name}\" start time: Dec 30 19:57 UTC\nOutput:\n"
            "----------------------------------------------------------\n"
            f"{output}<end of output>\nTest time =   0.00 sec\n"
            "----------------------------------------------------------\n"
            f"{'Test Passed.' if passed else 'Test Failed.'}\n\"{name}\" end time: Dec 30 19:57 UTC\n"
            "----------------------------------------------------------\n\n")


def reruns(log):
    build = tempfile.mkdtemp()
    os.makedirs(os.path.join(build, "Testing", "Temporary"))
    with open(os.path.join(build, "Testing", "Temporary", "LastTest.log"), "w") as f:
        f.write("Start testing: Dec 30 19:57 UTC\n" + log + "End testing: Dec 30 19:57 UTC\n")
    return subprocess.run(["bash", SCRIPT, build], capture_output=True, text=True, check=True).stdout


class TestReruns(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("every test passes at once", attempt("a:One", True) + attempt("b:Two", True), []),
            ("a test that failed, then passed", attempt("a:One", False) + attempt("b:Two", True) + attempt("a:One", True),
             ["a:One"]),
            ("a test that failed twice is no rerun pass", attempt("a:One", False) + attempt("a:One", False), []),
            ("a test's own output that reads like the log's lines",
             attempt("a:One", True, "Test Failed.\n") + attempt("b:Two", True), []),
            ("two flaky tests, named in order", attempt("z:Last", False) + attempt("a:First", False)
             + attempt("a:First", True) + attempt("z:Last", True), ["a:First", "z:Last"]),
        ]
        for name, log, flaky in cases:
            with self.subTest(name):
                out = reruns(log)
                if flaky:
                    lines = out.splitlines()
                    self.assertTrue(lines[0].startswith("test.sh: passed only on their rerun"), out)
                    self.assertEqual([line.strip() for line in lines[1:]], flaky)
                else:
                    self.assertEqual(out, "test.sh: no test needed its rerun\n")


if __name__ == "__main__":
    unittest.main()
