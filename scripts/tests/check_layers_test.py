#!/usr/bin/env python3
"""Tests of scripts/check_layers.py's folder graph on small trees written for each case."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_layers  # noqa: E402

TABLE = "wq_a 0\nwq_b 1 wq_a\n"


def run(files, table=TABLE):
    """The offences and notes of the check over a tree of FILES (path -> the
    paths it includes)."""
    with tempfile.TemporaryDirectory() as root:
        for path, includes in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write("".join(f'#include "{i}"\n' for i in includes))
        table_path = os.path.join(root, "layers.txt")
        with open(table_path, "w", encoding="utf-8") as f:
            f.write(table)
        return check_layers.check(root, check_layers.read_table(table_path))


class FolderGraph(unittest.TestCase):
    def test_cycles(self):
        cases = [
            # (what, files, the folders of the cycle found, or None)
            ("two folders one-way", {
                "wq_b/top.h": ["wq_b/x/one.h"],
                "wq_b/x/one.h": ["wq_b/y/two.h"],
                "wq_b/y/two.h": []}, None),
            ("two folders in a cycle", {
                "wq_b/x/one.h": ["wq_b/y/two.h"],
                "wq_b/y/two.h": ["wq_b/x/one.h"]}, "x y"),
            # front/ holds only folders: each of them is a node of its own, so
            # the top reaching one and the other reaching the top is no cycle.
            ("a group's folders apart", {
                "wq_b/top.h": ["wq_b/front/home/a.h"],
                "wq_b/front/home/a.h": [],
                "wq_b/front/pages/b.h": ["wq_b/top.h"]}, None),
            ("a group's folders in a cycle", {
                "wq_b/front/home/a.h": ["wq_b/front/pages/b.h"],
                "wq_b/front/pages/b.h": ["wq_b/front/home/a.h"]}, "front/home front/pages"),
            # A folder with sources of its own is one node with its folders.
            ("a folder with sources and folders is one node", {
                "wq_b/top.h": ["wq_b/x/one.h"],
                "wq_b/x/one.h": [],
                "wq_b/x/deep/two.h": ["wq_b/top.h"]}, ". x"),
            ("the tests are no part of the graph", {
                "wq_b/x/one.h": [],
                "wq_b/tests/one_test.cpp": ["wq_b/x/one.h"],
                "wq_b/y/two.h": []}, None),
        ]
        for what, files, cycle in cases:
            with self.subTest(what):
                offences, notes = run(files)
                self.assertEqual(notes, [])
                found = [o for o in offences if "cycle" in o]
                if cycle is None:
                    self.assertEqual(offences, [])
                else:
                    self.assertEqual(len(found), 1, offences)
                    self.assertIn(f"in a cycle: {cycle}\n", found[0])

    def test_open_folders_only_note_their_cycle(self):
        offences, notes = run({"wq_b/x/one.h": ["wq_b/y/two.h"], "wq_b/y/two.h": ["wq_b/x/one.h"]},
                              table="wq_a 0\nwq_b 1 wq_a folders: open\n")
        self.assertEqual(offences, [])
        self.assertEqual(len(notes), 1)


if __name__ == "__main__":
    unittest.main()
