#!/usr/bin/env python3
"""The compiler cache never gives a unity batch an object that its sources no longer make.

A small project, whose library compiles as one unity batch with a precompiled
header as the tree's components do, is built through ccache with the settings
of scripts/build-env.sh and a cache folder of its own. A function is taken out
of one of the batch's sources, the batch is built again with the cache on, and
nm tells whether the object still defines the function:
  - the source edited between two builds;
  - the source edited while the batch compiles, after the compiler read it
    (the compiler's object is written after the edit, as a long batch's is);
  - another checkout without the function laid at the same path.
And a build of unchanged sources in a fresh build folder is served from the
cache, so that the settings keep the cache's use.
Exits 77 (skipped) when ccache, cmake, ninja, g++ or nm is missing.
"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
TOOLS = ("ccache", "cmake", "ninja", "g++", "nm")

CMAKE_LISTS = """cmake_minimum_required(VERSION 3.25)
project(batch_check CXX)
set(CMAKE_CXX_STANDARD 20)
find_program(CCACHE_PROGRAM ccache REQUIRED)
set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
add_library(batch STATIC kept.cpp edited.cpp)
set_target_properties(batch PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
target_precompile_headers(batch PRIVATE <string> <vector>)
"""
KEPT = """#include <string>
std::string kept_function(int n) { return std::string(static_cast<std::size_t>(n), 'k'); }
"""
EDITED = """#include <vector>
int staying_function(int x) { return x + 1; }
int removed_function(const std::vector<int>& v) { return static_cast<int>(v.size()) * 3; }
"""
BATCH = "CMakeFiles/batch.dir/Unity/unity_0_cxx.cxx"

# CCACHE_PREFIX in front of the batch's compiler: once the compiler is done
# (it has read the source), the function is taken out of the source, and the
# object is marked as written after that, as a batch that compiles on for a
# minute after reading its sources writes it.
GATE = """#!/bin/sh
"$@"
rc=$?
case "$*" in
  *unity_0_cxx.cxx.o*)
    sed -i '/removed_function/d' "$BATCH_CHECK_SOURCE/edited.cpp"
    out=
    prev=
    for a in "$@"; do [ "$prev" = -o ] && out=$a; prev=$a; done
    sleep 0.05
    touch "$out" ;;
esac
exit $rc
"""


def without_cache_settings():
    """This process's environment less its CCACHE_ variables (a CCACHE_DISABLE among them would test nothing)."""
    return {k: v for k, v in os.environ.items() if not k.startswith("CCACHE_")}


def build_env_settings(checkout):
    """The CCACHE_ variables that scripts/build-env.sh exports, sourced in `checkout`."""
    script = f'source "{ROOT}/scripts/build-env.sh" >/dev/null && env -0'
    out = subprocess.run(["bash", "-c", script], cwd=checkout, env=without_cache_settings(), check=True,
                         capture_output=True).stdout
    settings = {}
    for item in out.split(b"\0"):
        key, _, value = item.decode().partition("=")
        if key.startswith("CCACHE_"):
            settings[key] = value
    return settings


class CacheOfAUnityBatch(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="ccache-unity-"))
        self.cache = self.tmp / "cache"
        self.gate = self.tmp / "gate.sh"
        self.gate.write_text(GATE)
        self.gate.chmod(self.gate.stat().st_mode | stat.S_IXUSR)

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def lay_checkout(self, path, with_function=True):
        path.mkdir(parents=True)
        (path / "CMakeLists.txt").write_text(CMAKE_LISTS)
        (path / "kept.cpp").write_text(KEPT)
        text = EDITED if with_function else "".join(
            line for line in EDITED.splitlines(keepends=True) if "removed_function" not in line)
        (path / "edited.cpp").write_text(text)
        return path

    def env(self, checkout, **extra):
        env = without_cache_settings()
        env.update(build_env_settings(checkout))
        env["CCACHE_DIR"] = str(self.cache)
        env["CXX"] = "g++"
        env["BATCH_CHECK_SOURCE"] = str(checkout)
        env.update(extra)
        return env

    def build(self, checkout, fresh=False, **extra):
        build = checkout / "build"
        if fresh:
            shutil.rmtree(build, ignore_errors=True)
        env = self.env(checkout, **extra)
        for cmd in (["cmake", "-S", str(checkout), "-B", str(build), "-G", "Ninja"], ["ninja", "-C", str(build)]):
            run = subprocess.run(cmd, cwd=checkout, env=env, capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, f"{' '.join(cmd)}:\n{run.stdout}{run.stderr}")
        return build

    def defines_removed_function(self, build):
        run = subprocess.run(["nm", "-C", "--defined-only", str(build / (BATCH + ".o"))],
                             capture_output=True, text=True, check=True)
        return "removed_function" in run.stdout

    def stats(self, checkout):
        run = subprocess.run(["ccache", "--print-stats"], env=self.env(checkout), capture_output=True, text=True,
                             check=True)
        counts = {}
        for line in run.stdout.splitlines():
            key, _, value = line.partition("\t")
            if value.isdigit():
                counts[key] = int(value)
        return counts

    def test_an_edit_between_builds(self):
        checkout = self.lay_checkout(self.tmp / "wt")
        build = self.build(checkout)
        self.assertTrue(self.defines_removed_function(build))
        text = (checkout / "edited.cpp").read_text()
        (checkout / "edited.cpp").write_text(
            "".join(line for line in text.splitlines(keepends=True) if "removed_function" not in line))
        self.assertFalse(self.defines_removed_function(self.build(checkout)))
        self.assertFalse(self.defines_removed_function(self.build(checkout, fresh=True)))

    def test_an_edit_saved_while_the_batch_compiles(self):
        checkout = self.lay_checkout(self.tmp / "wt")
        build = self.build(checkout, CCACHE_PREFIX=str(self.gate))
        self.assertNotIn("removed_function", (checkout / "edited.cpp").read_text())
        self.assertTrue(self.defines_removed_function(build), "the compiler read the source before the edit")
        # A clean build of the edited source, as the next fresh build folder or
        # a rebuild after the batch's object is deleted makes it.
        self.assertFalse(self.defines_removed_function(self.build(checkout, fresh=True)),
                         "the cache gave the object of the source before the edit")

    def test_another_checkout_at_the_same_path(self):
        path = self.tmp / "wt"
        self.assertTrue(self.defines_removed_function(self.build(self.lay_checkout(path))))
        shutil.rmtree(path)
        self.assertFalse(self.defines_removed_function(self.build(self.lay_checkout(path, with_function=False))))

    def test_unchanged_sources_come_from_the_cache(self):
        checkout = self.lay_checkout(self.tmp / "wt")
        self.build(checkout)
        before = self.stats(checkout)
        self.assertTrue(self.defines_removed_function(self.build(checkout, fresh=True)))
        after = self.stats(checkout)
        hits = after.get("direct_cache_hit", 0) - before.get("direct_cache_hit", 0)
        misses = after.get("cache_miss", 0) - before.get("cache_miss", 0)
        # The precompiled header and the batch.
        self.assertEqual((hits, misses), (2, 0), after)


if __name__ == "__main__":
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        print("skipped: no " + ", ".join(missing))
        sys.exit(77)
    unittest.main()
