#!/usr/bin/env python3
"""The layering check: reads every quoted #include of the tree and fails, listing
each offending line, when

  - an include does not name a file by its path from the repository root
    ("wq_net/lockstep/applier.h" is the file wq_net/lockstep/applier.h);
  - a component includes a component that cmake/layers.txt does not allow it;
  - code that is not a test includes a test file (tests/, testing/) or a
    test-only component, or anything includes another component's tests/
    (shared test support lives in <component>/testing/);
  - the folders inside a component include each other in a cycle;
  - two components hold a header at the same path below their folders.

Usage: check_layers.py [--root DIR] [--table FILE]. Exit 0 when the tree keeps
every rule, 1 with the offences on standard output.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".h", ".cpp", ".hpp", ".inc")
# Headers the build writes; they are named by their file name alone.
GENERATED = {"version.h"}
# Folders of the tree that are not code of ours (or are built elsewhere).
SKIP_DIRS = {".git", "build", "node_modules", "assets", "docs"}


class Component:
    def __init__(self, name, layer, deps, tests, test_only, folders_open):
        self.name = name
        self.layer = layer
        self.deps = deps
        self.tests = tests
        self.test_only = test_only
        self.folders_open = folders_open
        self.allowed = set()


def read_table(path):
    comps = {}
    with open(path, encoding="utf-8") as f:
        rows = f.readlines()
    for number, raw in enumerate(rows, 1):
        line = raw.split("#", 1)[0].split()
        if not line:
            continue
        name, layer, rest = line[0], line[1], line[2:]
        deps, tests, test_only, folders_open = [], [], False, False
        target = deps
        i = 0
        while i < len(rest):
            word = rest[i]
            if word == "tests:":
                target = tests
            elif word == "test-only":
                test_only = True
            elif word == "folders:":
                i += 1
                if i >= len(rest) or rest[i] != "open":
                    sys.exit(f"{path}:{number}: 'folders:' takes 'open'")
                folders_open = True
            else:
                target.append(word)
            i += 1
        comps[name] = Component(name, int(layer), deps, tests, test_only, folders_open)
    for c in comps.values():
        for d in c.deps + c.tests:
            if d not in comps:
                sys.exit(f"{path}: {c.name} names {d}, which is not in the table")
        for d in c.deps:
            if comps[d].layer >= c.layer:
                sys.exit(f"{path}: {c.name} (layer {c.layer}) names {d} of layer {comps[d].layer}: "
                         "a component may name only lower layers")

    def closure(name, seen):
        for d in comps[name].deps:
            if d not in seen:
                seen.add(d)
                closure(d, seen)
        return seen

    for c in comps.values():
        c.allowed = closure(c.name, set())
    return comps


def owner(path, comps):
    """The component a repository path belongs to, or None."""
    best = None
    for name in comps:
        if path == name or path.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


def is_test_path(path, comp):
    rest = path[len(comp) + 1:] if comp else path
    first = rest.split("/", 1)[0]
    return first in ("tests", "testing") or first.endswith("_tests")


def folder_of(path, comp, groups=frozenset()):
    """The folder of a component's file: its first folder below the component,
    or "." for the files at the component's top. A folder that holds no source
    of its own, only folders (a group: the HUD's front/ and campaign/), is no
    folder of the graph: each of its folders is."""
    rest = path[len(comp) + 1:]
    parts = rest.split("/")
    if len(parts) == 1:
        return "."
    folder = parts[0]
    i = 1
    while i < len(parts) - 1 and f"{comp}/{folder}" in groups:
        folder += "/" + parts[i]
        i += 1
    return folder


def group_folders(files):
    """The folders of the tree that hold folders with sources but no source of
    their own."""
    with_sources = {os.path.dirname(f) for f in files}
    parents = set()
    for d in with_sources:
        while "/" in d:
            d = os.path.dirname(d)
            parents.add(d)
    return parents - with_sources


def tree_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if d not in SKIP_DIRS)
        for f in sorted(filenames):
            if f.endswith(SOURCES):
                yield os.path.relpath(os.path.join(dirpath, f), root)


def cycles(edges):
    """Strongly connected components of more than one node (Tarjan)."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                out.append(sorted(group))

    sys.setrecursionlimit(100000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return out


def check(root, comps):
    offences, notes = [], []
    files = list(tree_files(root))
    groups = group_folders(files)
    # folder edges per component: (comp, from, to) -> first include that makes it
    folder_edges = {}
    for f in files:
        comp = owner(f, comps)
        test = is_test_path(f, comp) if comp else True
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as text:
            lines = text.readlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            inc = m.group(1)
            where = f"{f}:{number}"
            if inc in GENERATED:
                continue
            if not os.path.isfile(os.path.join(root, inc)):
                offences.append(f"{where} includes \"{inc}\": no file at that path from the repository root "
                                "(an include names the file's path)")
                continue
            target = owner(inc, comps)
            if target is None:
                if comp is not None:
                    offences.append(f"{where} includes {inc}: a component includes only components")
                continue
            if is_test_path(inc, target) and not test:
                offences.append(f"{where} includes {inc}: code that is not a test includes a test file")
                continue
            if target != comp and inc[len(target) + 1:].split("/", 1)[0] == "tests":
                offences.append(f"{where} includes {inc}: the tests of another component are its own; "
                                f"what others share goes in {target}/testing/")
                continue
            if comp is None:
                continue
            c = comps[comp]
            if target == comp:
                if not test and not is_test_path(inc, target):
                    a, b = folder_of(f, comp, groups), folder_of(inc, comp, groups)
                    if a != b:
                        folder_edges.setdefault((comp, a, b), where + f" includes {inc}")
                continue
            if comps[target].test_only and not test:
                offences.append(f"{where} includes {inc}: {target} is for tests only")
                continue
            allowed = set(c.allowed)
            if test:
                for t in c.tests:
                    allowed |= {t} | comps[t].allowed
            if target not in allowed:
                offences.append(f"{where} includes {inc}: {comp} may include "
                                f"{' '.join(sorted(allowed, key=lambda n: (-comps[n].layer, n))) or 'nothing'}")
    for name, c in comps.items():
        edges = {}
        for (comp, a, b) in folder_edges:
            if comp == name:
                edges.setdefault(a, set()).add(b)
        for group in cycles(edges):
            lines = [f"{name}: its folders include each other in a cycle: {' '.join(group)}"]
            members = set(group)
            for (comp, a, b), why in sorted(folder_edges.items()):
                if comp == name and a in members and b in members:
                    lines.append(f"  {a} -> {b}: {why}")
            (notes if c.folders_open else offences).append("\n".join(lines))
    # the same header path below two components
    seen = {}
    for f in files:
        comp = owner(f, comps)
        if comp is None or is_test_path(f, comp) or not f.endswith(".h"):
            continue
        seen.setdefault(f[len(comp) + 1:], []).append(f)
    for rest, paths in sorted(seen.items()):
        if len(paths) > 1:
            offences.append(f"{' and '.join(paths)}: two components hold a header at the same path {rest}")
    return offences, notes


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--table", default=None)
    args = parser.parse_args()
    table = args.table or os.path.join(args.root, "cmake", "layers.txt")
    comps = read_table(table)
    offences, notes = check(args.root, comps)
    for n in notes:
        print("note (folders open): " + n)
    for o in offences:
        print(o)
    if offences:
        print(f"layering: {len(offences)} offence(s); the table is {os.path.relpath(table, args.root)}")
        return 1
    print("layering: every include keeps the table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
