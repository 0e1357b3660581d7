#!/usr/bin/env python3
"""The unreached check: the functions of the project that the release
executable never reaches, held against scripts/unreached_allow.txt.

The release build compiles every function into a section of its own and links
velmora with --gc-sections: the linker drops every section that nothing
reachable from the program's entry and its initialisers refers to, and
scripts/gc_link.sh keeps its list of them (--print-gc-sections). This script
turns that list into the project's named functions, by component:

  - only code sections, demangled with c++filt; the standard library's, the
    other libraries' and every template instance's are left out, and so are
    constructors, destructors, operators and lambdas (the compiler makes them
    where a type is used, whether or not a routine is reached);
  - a function the compiler copied into each of its callers (inlined) keeps
    an out-of-line copy that nothing calls, which the linker drops too: a
    function whose name the game's own sources use (outside tests, and other
    than where it is declared or defined) is taken as reached. The list is
    therefore a lower bound: a function reached only from other unreached
    functions shows once they go.

Each line of the allow list is a qualified name (as the list prints it), then
at least two spaces and why the game does not call it; '#' starts a comment.
The check fails on a function that is unreached and not allowed, and on an
allowed function that is reached again (the line is stale).

Usage: unreached.py --sections FILE [--allow FILE] [--root DIR] [--list]
  --list   print the unreached functions (component, name) and exit 0
"""

import argparse
import os
import re
import subprocess
import sys

# lld: "removing unused section /path/libwq_sim.a(unity_0_cxx.cxx.o):(.text._ZN...)";
# GNU ld: "removing unused section '.text._ZN...' in file '/path/libwq_sim.a(x.o)'".
LLD_LINE = re.compile(r"removing unused section (.*):\((\.[^)]*)\)\s*$")
BFD_LINE = re.compile(r"removing unused section '(\.[^']*)' in file '([^']*)'")
CODE_PREFIXES = (".text.unlikely.", ".text.hot.", ".text.startup.", ".text.exit.", ".text.")
ARCHIVE = re.compile(r"lib(wq_[a-z_]+)\.a\(")
CLONE = re.compile(r" \[clone [^\]]*\]")
ABI_TAG = re.compile(r"\[abi:[^\]]*\]")
ANON = "(anonymous namespace)"

# What the check reads as the game's own code: each component's folder but its
# tests, and the executable's main.
COMPONENT_DIR = re.compile(r"^(wq_[a-z_]+|tools/relay)/")
TEST_PARTS = ("tests", "testing")
SOURCES = (".h", ".cpp", ".inc")

IDENT = re.compile(r"[A-Za-z_]\w*")
# What may stand before a name on the line that declares or defines it: the
# words and punctuation of a type, specifiers and qualifiers.
DECL_PREFIX = re.compile(r"^(?:(?:[\w:]+(?:<[^;=(){}]*>)?)(?:\s*[*&]+\s*|\s+))+(?:[\w]+(?:<[^;=(){}]*>)?::)*$")
ATTRIBUTE = re.compile(r"\[\[[^\]]*\]\]")


def parse_sections(lines):
    """(component, mangled symbol) of every dropped code section of the project's
    archives."""
    out = []
    for line in lines:
        m = LLD_LINE.search(line)
        if m:
            where, section = m.group(1), m.group(2)
        else:
            m = BFD_LINE.search(line)
            if not m:
                continue
            section, where = m.group(1), m.group(2)
        symbol = None
        for prefix in CODE_PREFIXES:
            if section.startswith(prefix):
                symbol = section[len(prefix):]
                break
        if not symbol or not symbol.startswith("_Z"):
            continue
        a = ARCHIVE.search(where)
        if not a:
            continue
        out.append((a.group(1), symbol))
    return out


def demangle(symbols):
    if not symbols:
        return []
    text = subprocess.run(["c++filt"], input="\n".join(symbols) + "\n", capture_output=True,
                          text=True, check=True).stdout
    return text.rstrip("\n").split("\n")


def function_name(demangled):
    """The qualified name of a demangled function without its parameters, or
    None when it is not one the check lists."""
    text = CLONE.sub("", ABI_TAG.sub("", demangled)).replace(ANON, "{anonymous}")
    if not text.startswith("wq::") or "{lambda" in text or "<" in text.split("(", 1)[0]:
        return None
    name = text.split("(", 1)[0].strip()
    if "<" in name or " " in name:
        return None
    parts = name.split("::")
    last = parts[-1]
    if not last or last.startswith("~") or last.startswith("operator") or (len(parts) > 1 and parts[-2] == last):
        return None
    return name


def strip_code(text):
    """The text without comments and string or character literals (kept as
    empty quotes), line breaks kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
        elif c in "\"'":
            if c == "'" and i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_") \
                    and not re.search(r"(?<!\w)(u8|u|U|L)$", text[max(0, i - 2):i]):
                out.append(c)  # a digit separator
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def is_declaration(line, start, name):
    """Whether the occurrence of NAME at START of LINE declares or defines it
    (a type before it, a parameter list after it) rather than uses it."""
    stripped = line.lstrip()
    if stripped.startswith("using ") or stripped.startswith("friend "):
        return True
    after = line[start + len(name):].lstrip()
    if not after.startswith("("):
        return False
    before = ATTRIBUTE.sub("", line[:start]).strip()
    if not before:
        return False
    if re.search(r"\b(return|co_return|else|case|throw|new|delete)\b", before):
        return False
    return bool(DECL_PREFIX.match(before + " "))


def product_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        dirnames[:] = sorted(d for d in dirnames
                             if d not in (".git", "build") and d not in TEST_PARTS and not d.endswith("_tests"))
        for f in sorted(filenames):
            path = os.path.normpath(os.path.join(rel, f))
            if f.endswith(SOURCES) and (COMPONENT_DIR.match(path) or path == "velmora/main.cpp"):
                yield path


def used_names(root, names):
    """The NAMES that the game's own sources use somewhere other than where they
    are declared or defined."""
    wanted = set(names)
    used = set()
    for path in product_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = strip_code(f.read())
        for line in text.split("\n"):
            for m in IDENT.finditer(line):
                word = m.group()
                if word in wanted and word not in used and not is_declaration(line, m.start(), word):
                    used.add(word)
    return used


def unreached(section_lines, root):
    """Sorted (component, qualified name) of the functions the executable never
    reaches and its sources never use."""
    dropped = parse_sections(section_lines)
    names = demangle([s for _, s in dropped])
    found = {}
    for (component, _), demangled in zip(dropped, names):
        name = function_name(demangled)
        if name:
            found.setdefault(name, component)
    used = used_names(root, {n.split("::")[-1] for n in found})
    return sorted((c, n) for n, c in found.items() if n.split("::")[-1] not in used)


def read_allow(path):
    """name -> why, and the offences of the file's own lines."""
    allow, offences = {}, []
    with open(path, encoding="utf-8") as f:
        rows = f.readlines()
    for number, raw in enumerate(rows, 1):
        line = raw.split("#", 1)[0].rstrip()
        if not line.strip():
            continue
        parts = re.split(r"\s{2,}", line.strip(), maxsplit=1)
        if len(parts) < 2 or not parts[1].strip():
            offences.append(f"{os.path.basename(path)}:{number}: {parts[0]} has no reason "
                            "(a name, two spaces, then why the game does not call it)")
            continue
        if parts[0] in allow:
            offences.append(f"{os.path.basename(path)}:{number}: {parts[0]} is listed twice")
        allow[parts[0]] = parts[1]
    return allow, offences


def compare(found, allow):
    names = {n for _, n in found}
    offences = []
    for component, name in found:
        if name not in allow:
            offences.append(f"{component}: {name} is never reached by the game: call it where its "
                            "caller runs its own copy, give it its caller, or remove it with its tests "
                            "(or list it in scripts/unreached_allow.txt with why)")
    for name in sorted(allow):
        if name not in names:
            offences.append(f"{name} is reached now (or gone): its line in scripts/unreached_allow.txt goes")
    return offences


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--sections", required=True)
    parser.add_argument("--allow", default=os.path.join(here, "unreached_allow.txt"))
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    try:
        with open(args.sections, encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
    except OSError as e:
        print(f"unreached: cannot read the linker's list {args.sections}: {e.strerror} "
              "(the release build writes it when it links velmora)")
        return 1
    found = unreached(lines, args.root)
    if args.list:
        for component, name in found:
            print(f"{component}\t{name}")
        return 0
    allow, offences = read_allow(args.allow)
    offences += compare(found, allow)
    for o in offences:
        print(o)
    if offences:
        print(f"unreached: {len(offences)} offence(s)")
        return 1
    print(f"unreached: every function the game does not reach is in the allow list ({len(found)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
