#!/usr/bin/env python3
"""The field check: the members of the game's records that its code reads and
never writes, held against scripts/unwritten_allow.txt.

What the compiler sees: the reach build (CMakePresets.json, det-gcc-O0) loads
the plugin of tools/fieldcheck into every C++ compile. For each translation
unit it lists, function by function (inline ones of headers and template
instances included) and for each variable's initialiser, the members of
records that the code reads, writes, binds to a reference or pointer that may
write them, or names by a pointer to member (the records' codec tables), into
a section of the object that the program never loads (`.wq_fields`). The
linker puts those sections of every object it links one after the other into
velmora, so the executable holds what the code linked into the game does to
each member. A precompiled header's own functions are parsed while the header
is made, which writes no object: one source per precompiled set that reads its
project headers as text carries them (`*_fields.cpp.o` in the build folder),
and is read beside the executable.

Only what the game runs counts: a function counts when velmora holds its code
(the reach build links with --gc-sections at -O0, where no call is expanded in
its caller, so what it holds is what the game reaches), a function the
compiler may run while compiling or copies into its callers (constexpr,
consteval, always_inline) and a variable's initialiser always. A member read
only by a function the game never reaches is not read by the game; one written
only by such a function is not written by it.

What counts as a write: an assignment (compound ones, ++ and -- too), an
initialisation with a value other than the member's default (a constructor's
member initialiser, a positional or designated aggregate initialiser), a call
of a standard library member that changes its object by name (push_back,
insert, operator= ...; any element access of std::array; operator[] of a map),
a call of a non-const member function of our own, a binding to a non-const
reference or pointer (a parameter, a variable, std::tie), a pointer to member.
What does not: the default member initialiser that the compiler copies into
constructors and aggregate initialisations, a construction with no argument,
the compiler's own copies of a record (its special members are not walked), the
range-for's binding of the range it iterates, a forwarding reference (what is
done with it shows where it is forwarded).

The members held are those declared in the game's components (each wq_ folder
and velmora/, their tests and testing folders left out). The test relay
(tools/relay) is left out: its records are driven by the tests that link it.

Each line of the allow list is a qualified name (or `Record::*` for every
member of a record that is a constant as a whole), at least two spaces, and why
the game reads the member with no write of its own ("set by the reader's
table", "a constant of its record", "filled by its record's bulk read"); '#'
starts a comment. The check fails on a member read and never written that the
list does not name, and on a line whose member is written now or read nowhere
(the line is stale).

Usage: unwritten.py --exe FILE [--build DIR] [--allow FILE] [--root DIR]
                    [--list] [--list-unread]
  --list         print the members read and never written and exit 0
  --list-unread  print the members written and never read (information: a
                 list a pass fills that nothing reads) and exit 0
"""

import argparse
import glob
import os
import re
import struct
import subprocess
import sys

import allow_file

SECTION = ".wq_fields"
COMPONENT_DIR = re.compile(r"^(wq_[a-z_]+|velmora)/")
TEST_PARTS = ("tests", "testing")
FLAGS = "RWAM"
FLAG_COUNT = re.compile(r"([RWAM])(\d+)")


def elf_section(path, name=SECTION):
    """The bytes of the section NAME of the ELF file at PATH, or None when it has none."""
    with open(path, "rb") as f:
        head = f.read(64)
        if len(head) < 64 or head[:4] != b"\x7fELF" or head[4] != 2 or head[5] != 1:
            raise RuntimeError(f"{path} is not a 64-bit little-endian ELF file")
        shoff, = struct.unpack_from("<Q", head, 0x28)
        shentsize, shnum, shstrndx = struct.unpack_from("<HHH", head, 0x3A)
        f.seek(shoff)
        table = f.read(shentsize * shnum)
        sections = [struct.unpack_from("<IIQQQQIIQQ", table, i * shentsize) for i in range(shnum)]
        names = sections[shstrndx]
        f.seek(names[4])
        strings = f.read(names[5])
        for sh_name, _, _, _, offset, size, *_ in sections:
            end = strings.index(b"\0", sh_name)
            if strings[sh_name:end].decode() == name:
                f.seek(offset)
                return f.read(size)
    return None


def parse_flags(text):
    counts = dict.fromkeys(FLAGS, 0)
    for letter, count in FLAG_COUNT.findall(text):
        counts[letter] += int(count)
    return counts


class Member:
    def __init__(self, name, path, line):
        self.name, self.path, self.line = name, path, line
        self.counts = dict.fromkeys(FLAGS, 0)
        self.read_at = None
        self.written_at = None

    @property
    def component(self):
        return COMPONENT_DIR.match(self.path).group(1)

    @property
    def written(self):
        return self.counts["W"] + self.counts["A"] + self.counts["M"] > 0

    @property
    def read(self):
        return self.counts["R"] + self.counts["M"] > 0

    @property
    def maybe_read(self):
        """Read, or bound where it may be read (a non-const reference)."""
        return self.read or self.counts["A"] > 0


class Paths:
    """The repository's path of a file the compiler named, resolved once: the
    compile may have run in another checkout whose objects the compiler cache
    served, so the path is the longest tail of it that names a file here."""

    def __init__(self, root):
        self.root = root
        self.known = {}
        self.tops = {d for d in os.listdir(root) if not d.startswith(".") and d != "build"}

    def __call__(self, path):
        if path in self.known:
            return self.known[path]
        parts = path.split("/")
        found = None
        for i, part in enumerate(parts):
            if part in self.tops:
                tail = "/".join(parts[i:])
                if os.path.isfile(os.path.join(self.root, tail)):
                    found = tail
                    break
        self.known[path] = found
        return found


def product_path(path):
    """Whether PATH (in the repository) is a source of the game's components."""
    if not path or not COMPONENT_DIR.match(path):
        return False
    folders = path.split("/")[:-1]
    return not any(d in TEST_PARTS or d.endswith("_tests") for d in folders)


def parse_section(blob):
    """The groups of a unit's section: (symbols, [(name, decl file, decl line,
    counts, first site)]), symbols being None for what always counts (a
    variable's initialiser, a function that may leave no code of its own)."""
    files, decls, groups = {}, {}, []
    for raw in blob.decode("utf-8", "replace").split("\n"):
        fields = raw.split("\t")
        tag = fields[0]
        if tag == "P" and len(fields) == 3:
            files[fields[1]] = fields[2]
        elif tag == "D" and len(fields) == 4:
            file, _, line = fields[2].rpartition(":")
            decls[fields[1]] = (fields[3], files.get(file, ""), int(line))
        elif tag == "F" and len(fields) == 2:
            symbols = None if fields[1] in ("*", "-") else fields[1].split(",")
            groups.append((symbols, []))
        elif tag == "N" and len(fields) == 4 and groups and fields[1] in decls:
            name, file, line = decls[fields[1]]
            at_file, _, at_line = fields[3].rpartition(":")
            at = (files.get(at_file), at_line) if fields[3] != "-" else None
            groups[-1][1].append((name, file, line, parse_flags(fields[2]), at))
    return groups


def merge(blobs, paths, held=None):
    """The members of the game's records, by (qualified name, path, line), from
    the sections of the units. With HELD (the symbols the executable holds), a
    function counts only when the executable holds its code: what a function
    that the game never reaches reads or writes, the game does not."""
    members = {}
    for blob in blobs:
        for symbols, notes in parse_section(blob):
            if held is not None and symbols is not None and not any(s in held for s in symbols):
                continue
            for name, file, line, counts, at in notes:
                path = paths(file)
                if not product_path(path):
                    continue
                key = (name, path, line)
                m = members.get(key)
                if m is None:
                    m = members[key] = Member(name, path, line)
                for letter, count in counts.items():
                    m.counts[letter] += count
                where = None
                if at and at[0]:
                    at_path = paths(at[0])
                    where = f"{at_path}:{at[1]}" if at_path else None
                if counts["R"] and m.read_at is None:
                    m.read_at = where
                if (counts["W"] or counts["A"] or counts["M"]) and m.written_at is None:
                    m.written_at = where
    return members


def held_symbols(exe, nm="nm"):
    """The symbols whose code the executable holds."""
    run = subprocess.run([nm, "--defined-only", exe], capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError(f"nm {exe} failed: {run.stderr.strip()}")
    held = set()
    for line in run.stdout.splitlines():
        fields = line.split(" ", 2)
        if len(fields) == 3 and fields[1] in "TtWwi":
            held.add(fields[2])
    return held


def unwritten(members):
    return sorted((m for m in members.values() if m.read and not m.written), key=lambda m: (m.name, m.path, m.line))


def unread(members):
    return sorted((m for m in members.values() if m.written and not m.maybe_read), key=lambda m: (m.name, m.path, m.line))


def read_allow(path):
    """name -> why, and the offences of the file's own lines."""
    return allow_file.read_allow(path, "a qualified name, two spaces, then why nothing in the game writes it")


def allowed_by(name, allow):
    """The allow line that names NAME: the member itself, or its record's
    `Record::*` (every member of a record that is a constant as a whole)."""
    if name in allow:
        return name
    record = name.rsplit("::", 1)[0] + "::*"
    return record if record in allow else None


def compare(found, allow, members):
    used = {allowed_by(m.name, allow) for m in found}
    offences = []
    for m in found:
        if allowed_by(m.name, allow) is None:
            offences.append(f"{m.component}: {m.name} ({m.path}:{m.line}) is read and never written by the game "
                            f"(read at {m.read_at or 'an unknown place'}): write it in the step that gives it its "
                            "value, or remove it with the reads that only see its default (or list it in "
                            "scripts/unwritten_allow.txt with why)")
    read = {m.name for m in members.values() if m.read}
    for name in sorted(allow):
        if name in used:
            continue
        if name.endswith("::*"):
            record = name[:-1]
            gone = not any(n.startswith(record) and "::" not in n[len(record):] for n in read)
        else:
            gone = name not in read
        if gone:
            offences.append(f"{name} is read nowhere now: its line in scripts/unwritten_allow.txt goes")
        else:
            offences.append(f"{name} is written now: its line in scripts/unwritten_allow.txt goes")
    return offences


def sections(exe, build):
    """The field sections of the executable and of the precompiled sets' sources."""
    blobs = []
    blob = elf_section(exe)
    if blob is None:
        raise RuntimeError(f"{exe} holds no field findings (the reach build makes them with the field check's "
                           "plugin: cmake --preset det-gcc-O0 && cmake --build --preset det-gcc-O0)")
    blobs.append(blob)
    for obj in sorted(glob.glob(os.path.join(build, "**", "*_fields.cpp.o"), recursive=True)):
        blob = elf_section(obj)
        if blob:
            blobs.append(blob)
    return blobs


def describe(m):
    counts = " ".join(f"{k}{v}" for k, v in m.counts.items() if v)
    return f"{m.component}\t{m.name}\t{m.path}:{m.line}\t{counts}\t{m.read_at or '-'}\t{m.written_at or '-'}"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--exe", required=True, help="the reach build's velmora")
    parser.add_argument("--build", help="the reach build's folder (default: the executable's build folder)")
    parser.add_argument("--allow", default=os.path.join(here, "unwritten_allow.txt"))
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--list-unread", action="store_true")
    args = parser.parse_args()
    if not os.path.isfile(args.exe):
        print(f"unwritten: there is no executable {args.exe} (the reach build makes it: "
              "cmake --preset det-gcc-O0 && cmake --build --preset det-gcc-O0)")
        return 1
    build = args.build or os.path.dirname(os.path.dirname(os.path.abspath(args.exe)))
    try:
        members = merge(sections(args.exe, build), Paths(os.path.abspath(args.root)), held_symbols(args.exe))
    except (OSError, RuntimeError) as e:
        print(f"unwritten: {e}")
        return 1
    found = unwritten(members)
    if args.list or args.list_unread:
        for m in (found if args.list else []) + (unread(members) if args.list_unread else []):
            print(describe(m))
        return 0
    allow, offences = read_allow(args.allow)
    offences += compare(found, allow, members)
    for o in offences:
        print(o)
    if offences:
        print(f"unwritten: {len(offences)} offence(s)")
        return 1
    print(f"unwritten: every member the game reads and never writes is in the allow list ({len(found)} of "
          f"{sum(1 for m in members.values() if m.read)} members read)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
