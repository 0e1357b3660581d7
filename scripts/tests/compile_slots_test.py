#!/usr/bin/env python3
"""Tests of the compile slots of scripts/build-env.sh: how many compiles of each
build the available memory holds, one of them the build's largest."""

import os
import subprocess
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def sourced(script, env=None):
    """What bash prints after sourcing scripts/build-env.sh and running `script`."""
    full = dict(os.environ)
    for name in ("WQ_BUILD", "WQ_COMPILE_MB", "WQ_COMPILE_MB_LARGEST", "WQ_MEM_SLOTS", "WQ_COMPILE_JOBS"):
        full.pop(name, None)
    full.update(env or {})
    return subprocess.run(["bash", "-c", "source scripts/build-env.sh >/dev/null; " + script], cwd=ROOT, env=full,
                          capture_output=True, text=True, check=True).stdout.split()


class CompileSlots(unittest.TestCase):
    def sizes(self, build):
        largest, second = sourced(f"wq_compile_sizes {build}")
        return int(largest), int(second)

    def test_slots_of_the_builds(self):
        cases = [
            # (available MiB, build, slots)
            (20480, "release", 4),
            (20480, "asan", 2),  # five asan compiles at once did not fit here
            (20480, "det", 6),
            (8000, "release", 1),
            (5000, "asan", 1),  # less than the largest compile: one at a time
            (100000, "release", 24),
        ]
        for avail, build, slots in cases:
            largest, second = self.sizes(build)
            got = int(sourced(f"wq_compile_slots {avail} {largest} {second}")[0])
            self.assertEqual(got, slots, (avail, build))

    def test_the_slots_fit_and_one_more_would_not(self):
        for build in ("release", "asan", "det"):
            largest, second = self.sizes(build)
            self.assertGreaterEqual(largest, second, build)
            for avail in range(2000, 64000, 997):
                slots = int(sourced(f"wq_compile_slots {avail} {largest} {second}")[0])
                self.assertGreaterEqual(slots, 1)
                spare = avail - 1024
                if slots > 1:
                    self.assertLessEqual(largest + (slots - 1) * second, spare, (build, avail))
                self.assertGreater(largest + slots * second, spare, (build, avail))

    def test_the_build_and_the_given_sizes(self):
        got = sourced('echo "$WQ_COMPILE_MB $WQ_COMPILE_MB_LARGEST"', {"WQ_BUILD": "asan"})
        self.assertEqual(got, [str(x) for x in self.sizes("asan")[::-1]])
        # A size given for every compile stands for the largest too when it is larger.
        got = sourced('echo "$WQ_COMPILE_MB $WQ_COMPILE_MB_LARGEST"', {"WQ_COMPILE_MB": "6144"})
        self.assertEqual(got, ["6144", "6144"])
        got = sourced('echo "$WQ_COMPILE_MB $WQ_COMPILE_MB_LARGEST"', {"WQ_COMPILE_MB": "2048"})
        self.assertEqual(got, ["2048", str(self.sizes("release")[0])])


if __name__ == "__main__":
    unittest.main()
