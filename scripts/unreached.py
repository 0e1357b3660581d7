#!/usr/bin/env python3
"""The unreached check: the functions of the project that the game never
reaches, held against scripts/unreached_allow.txt.

Two lists meet here:

  - every function the sources define, by qualified name: universal-ctags reads
    each component's folder (its tests and testing folders left out) and the
    executable's main, and names every function with a body, inline ones in
    headers, templates and file-local ones included (a file-local function is
    `ns::{anonymous}::name`); constructors, destructors, operators and lambdas
    are left out, as the compiler makes them where a type is used, and so is
    what only the Windows build compiles (the `_WIN32` side of a branch);
  - every function the executable holds: the reach build (CMakePresets.json)
    compiles the game at -O0, where no call is expanded in its caller, with
    each function in a section of its own, and links it with --gc-sections,
    so the linker keeps exactly the functions that the entry point, the
    initialisers and the tables they reach refer to. A template counts as
    reached when any instance of it is in the executable.

A defined function that the executable does not hold is unreached. The test
relay (tools/relay) is not linked into the game: its functions are held
against the relay's own executable, and the allow list keeps them under their
own heading.

Each line of the allow list is a qualified name, then at least two spaces and
why the game does not call it; '#' starts a comment. The check fails on a
function that is unreached and not allowed, and on an allowed function that is
reached again or defined no more (the line is stale).

Usage: unreached.py --exe FILE [--relay-exe FILE] [--allow FILE] [--root DIR] [--list]
  --list   print the unreached functions (component, name) and exit 0
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys

import allow_file

# What the check reads as the game's own code: each component's folder but its
# tests, the test relay (held against its own executable), and the
# executable's main.
COMPONENT_DIR = re.compile(r"^(wq_[a-z_]+|tools/relay)/")
TEST_PARTS = ("tests", "testing")
SOURCES = (".h", ".cpp", ".inc")
RELAY = "tools/relay"

ANON_CTAGS = re.compile(r"^__anon[0-9a-f]+$")
CLONE = re.compile(r" \[clone [^\]]*\]")
ABI_TAG = re.compile(r"\[abi:[^\]]*\]")
ANON = "(anonymous namespace)"


def product_files(root):
    """The sources of the game's components and of the test relay, tests left out."""
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        dirnames[:] = sorted(d for d in dirnames
                             if d not in (".git", "build") and d not in TEST_PARTS and not d.endswith("_tests"))
        for f in sorted(filenames):
            path = os.path.normpath(os.path.join(rel, f))
            if f.endswith(SOURCES) and (COMPONENT_DIR.match(path) or path == "velmora/main.cpp"):
                yield path


def component_of(path):
    m = COMPONENT_DIR.match(path)
    if m:
        return m.group(1)
    return "velmora"


def strip_templates(text):
    """TEXT without its template argument lists."""
    out, depth = [], 0
    for c in text:
        if c == "<":
            depth += 1
        elif c == ">":
            depth = max(0, depth - 1)
        elif depth == 0:
            out.append(c)
    return "".join(out)


def scope_parts(scope):
    """A ctags scope as the names of its levels, `{anonymous}` for an unnamed
    namespace, template arguments left out."""
    parts = []
    for part in strip_templates(scope or "").split("::"):
        part = part.strip()
        if not part:
            continue
        parts.append("{anonymous}" if ANON_CTAGS.match(part) else part)
    return parts


def definition_name(tag):
    """The qualified name of a ctags function tag, or None when the check does
    not list it (a lambda, a constructor, a destructor, an operator, a function
    outside the project's namespace)."""
    name = tag.get("name", "")
    if not name or ANON_CTAGS.match(name) or name.startswith("~") or name.startswith("operator"):
        return None
    # A function inside a function or a lambda is a local one's member.
    if tag.get("scopeKind") == "function":
        return None
    parts = scope_parts(tag.get("scope"))
    if parts and parts[-1] == name:
        return None
    pattern = tag.get("pattern", "")
    # A member of a class template's specialisation defined outside it
    # (`Codec<sim::Action>::read`): ctags reads the arguments as scopes, so the
    # class's name is taken from the definition's own qualifier.
    q = re.search(r"((?:[A-Za-z_]\w*\s*(?:<(?:[^<>(){};]|<[^<>(){};]*>)*>)?\s*::\s*)+)" + re.escape(name) + r"\s*\(", pattern)
    if q and "<" in q.group(1):
        qualifier = [x.strip() for x in strip_templates(q.group(1)).split("::") if x.strip()]
        if qualifier and qualifier[0] in parts:
            parts = parts[:parts.index(qualifier[0])] + qualifier
    # A friend defined in its class is a function of the enclosing namespace.
    if re.search(r"\bfriend\b", pattern) and tag.get("scopeKind") in ("class", "struct", "union"):
        parts = parts[:-1]
    if not parts or parts[0] != "wq":
        return None
    return "::".join(parts + [name])


def evaluated_while_compiling(tag):
    """Whether the compiler may run the function while it compiles, or must
    copy it into every caller, and so leave no body of it in the executable:
    `constexpr`, `consteval` and always-inline functions."""
    pattern = tag.get("pattern", "")
    return bool(re.search(r"\b(constexpr|consteval)\b|always_inline", pattern))


def definitions(root, files, ctags="ctags"):
    """(component, qualified name, path, line) of every function the files define."""
    if not files:
        return []
    cmd = [ctags, "--output-format=json", "--languages=C++", "--map-C++=+.h", "--map-C++=+.inc",
           "--kinds-C++=f", "--fields=+nKSsZ", "-f", "-", "-L", "-"]
    run = subprocess.run(cmd, input="\n".join(files) + "\n", capture_output=True, text=True, cwd=root)
    if run.returncode != 0:
        raise RuntimeError(f"ctags failed: {run.stderr.strip()}")
    # ctags reads both sides of a preprocessor branch; the reach build is
    # Linux's, so what only the Windows build compiles is none of its business.
    windows = {}
    out = []
    for d in parse_tags(run.stdout.splitlines()):
        path = d[2]
        if path not in windows:
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                windows[path] = windows_only_lines(f.read())
        if d[3] not in windows[path]:
            out.append(d)
    return out


WINDOWS_IF = re.compile(r"^\s*#\s*(?:ifdef\s+_WIN32|if\s+defined\s*\(?\s*_WIN32\s*\)?)\s*(?://.*)?$")
NOT_WINDOWS_IF = re.compile(r"^\s*#\s*(?:ifndef\s+_WIN32|if\s+!\s*defined\s*\(?\s*_WIN32\s*\)?)\s*(?://.*)?$")
PP_IF = re.compile(r"^\s*#\s*if")
PP_ELSE = re.compile(r"^\s*#\s*el(?:se|if)\b")
PP_ENDIF = re.compile(r"^\s*#\s*endif\b")


def windows_only_lines(text):
    """The line numbers (from 1) of TEXT that only a Windows build compiles: the
    `#ifdef _WIN32` side of a branch, the `#else` side of an `#ifndef _WIN32`."""
    lines = set()
    stack = []  # per open branch: True, False or None (a branch on something else)
    for number, line in enumerate(text.split("\n"), 1):
        if WINDOWS_IF.match(line):
            stack.append(True)
        elif NOT_WINDOWS_IF.match(line):
            stack.append(False)
        elif PP_IF.match(line):
            stack.append(None)
        elif PP_ELSE.match(line) and stack:
            if stack[-1] is not None:
                stack[-1] = not stack[-1]
        elif PP_ENDIF.match(line) and stack:
            stack.pop()
        elif any(s is True for s in stack):
            lines.add(number)
    return lines


def parse_tags(lines):
    out = []
    for line in lines:
        line = line.strip()
        if not line:
            continue
        try:
            tag = json.loads(line)
        except json.JSONDecodeError:
            continue
        if tag.get("_type") != "tag" or tag.get("kind") != "function":
            continue
        name = definition_name(tag)
        if name:
            path = tag.get("path", "")
            out.append((component_of(path), name, path, tag.get("line", 0), evaluated_while_compiling(tag)))
    return out


def split_scope(text):
    """TEXT split at the `::` that stand outside brackets, parentheses and braces."""
    parts, depth, start, i = [], 0, 0, 0
    while i < len(text):
        c = text[i]
        if c in "(<{[":
            depth += 1
        elif c in ")>}]":
            depth = max(0, depth - 1)
        elif depth == 0 and text.startswith("::", i):
            parts.append(text[start:i])
            start = i + 2
            i += 2
            continue
        i += 1
    parts.append(text[start:])
    return parts


def template_depth(text):
    """How many template argument lists are open at the end of TEXT."""
    depth = 0
    for c in text:
        if c == "<":
            depth += 1
        elif c == ">":
            depth = max(0, depth - 1)
    return depth


def symbol_names(demangled):
    """The qualified names of the project's functions that one demangled
    symbol stands for: the function itself, and the function that holds it
    when it is a local class's member or a lambda. Empty for what is not ours."""
    text = CLONE.sub("", ABI_TAG.sub("", demangled)).replace(ANON, "{anonymous}")
    # An operator's name holds brackets of its own: cut it off before the
    # brackets are counted, so the names before it still read. An operator
    # inside a template's arguments (a lambda's call operator there) is not the
    # symbol's own.
    m = next((m for m in re.finditer(r"(^|::)operator\b", text) if template_depth(text[:m.start()]) == 0), None)
    head = text[:m.start()] if m else text
    # The return type of a template instance stands before its name: the
    # name starts after the last space outside brackets before the parameters
    # (a `decltype(...)` return type is one of those brackets).
    depth, cut = 0, 0
    for i, c in enumerate(head):
        if c in "<{[":
            depth += 1
        elif c in ">}]":
            depth = max(0, depth - 1)
        elif c == "(" and depth == 0 and not head[:i].endswith("decltype"):
            break
        elif c == "(":
            depth += 1
        elif c == ")":
            depth = max(0, depth - 1)
        elif c == " " and depth == 0:
            cut = i + 1
    head = head[cut:]
    if not head.startswith("wq::"):
        return []
    names, prefix = [], []
    for part in split_scope(head):
        if part.startswith("{lambda") or part.startswith("{unnamed"):
            break
        base = strip_templates(part)
        is_function = "(" in base
        base = base.split("(", 1)[0].strip()
        if not base:
            break
        prefix.append(base)
        if is_function:
            names.append("::".join(prefix))
    return names


def held_functions(exe, nm="nm"):
    """The qualified names of the project's functions that the executable holds.
    The demangler's recursion limit is lifted: the instances of a template over
    a list of every event kind nest deeper than it, and would stay mangled."""
    run = subprocess.run([nm, "--defined-only", "-C", "--no-recurse-limit", exe], capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError(f"nm {exe} failed: {run.stderr.strip()}")
    return parse_nm(run.stdout.splitlines())


def parse_nm(lines):
    held = set()
    for line in lines:
        fields = line.split(" ", 2)
        if len(fields) < 3 or fields[1] not in ("T", "t", "W", "w", "i"):
            continue
        held.update(symbol_names(fields[2]))
    return held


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


IDENT = re.compile(r"[A-Za-z_]\w*")
# What may stand before a name on the line that declares or defines it: the
# words and punctuation of a type, specifiers and qualifiers.
DECL_PREFIX = re.compile(r"^(?:(?:[\w:]+(?:<[^;=(){}]*>)?)(?:\s*[*&]+\s*|\s+))+(?:[\w]+(?:<[^;=(){}]*>)?::)*$")
ATTRIBUTE = re.compile(r"\[\[[^\]]*\]\]")


def used_names(root, names, files=None):
    """The NAMES that the game's own sources use somewhere other than where they
    are declared or defined."""
    wanted = set(names)
    used = set()
    for path in (files if files is not None else product_files(root)):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = strip_code(f.read())
        for line in text.split("\n"):
            for m in IDENT.finditer(line):
                word = m.group()
                if word in wanted and word not in used and not is_declaration(line, m.start(), word):
                    used.add(word)
    return used


def unreached(defs, held_game, held_relay, root=None):
    """Sorted (component, qualified name) of the defined functions that their
    executable does not hold. A function the compiler may have run while
    compiling, or copied into its callers, has no body to hold: it counts as
    reached when the game's own sources use it outside its definition."""
    found, compile_time = {}, {}
    for component, name, _, _, at_compile in defs:
        held = held_relay if component == RELAY else held_game
        if name not in held:
            found.setdefault(name, component)
            compile_time[name] = compile_time.get(name, True) and at_compile
    late = {n for n, c in compile_time.items() if c}
    if late and root is not None:
        used = used_names(root, {n.split("::")[-1] for n in late})
        found = {n: c for n, c in found.items() if not (n in late and n.split("::")[-1] in used)}
    return sorted((c, n) for n, c in found.items())


def read_allow(path):
    """name -> why, and the offences of the file's own lines."""
    return allow_file.read_allow(path, "a name, two spaces, then why the game does not call it")


def compare(found, allow, defined=None):
    names = {n for _, n in found}
    offences = []
    for component, name in found:
        if name not in allow:
            offences.append(f"{component}: {name} is never reached by the game: call it where its "
                            "caller runs its own copy, give it its caller, or remove it with its tests "
                            "(or list it in scripts/unreached_allow.txt with why)")
    for name in sorted(allow):
        if name not in names:
            if defined is not None and name not in defined:
                offences.append(f"{name} is defined nowhere now: its line in scripts/unreached_allow.txt goes")
            else:
                offences.append(f"{name} is reached now: its line in scripts/unreached_allow.txt goes")
    return offences


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--exe", required=True, help="the reach build's velmora")
    parser.add_argument("--relay-exe", help="the reach build's test relay")
    parser.add_argument("--allow", default=os.path.join(here, "unreached_allow.txt"))
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    ctags = shutil.which("ctags")
    if not ctags:
        print("unreached: ctags (universal-ctags) is not installed: scripts/setup.sh installs it")
        return 1
    for exe in [args.exe] + ([args.relay_exe] if args.relay_exe else []):
        if not os.path.isfile(exe):
            print(f"unreached: there is no executable {exe} (the reach build makes it: "
                  "cmake --preset det-gcc-O0 && cmake --build --preset det-gcc-O0)")
            return 1
    try:
        defs = definitions(args.root, list(product_files(args.root)), ctags)
        held_game = held_functions(args.exe)
        held_relay = held_functions(args.relay_exe) if args.relay_exe else None
    except (OSError, RuntimeError) as e:
        print(f"unreached: {e}")
        return 1
    if held_relay is None:
        defs = [d for d in defs if d[0] != RELAY]
        held_relay = set()
    found = unreached(defs, held_game, held_relay, args.root)
    if args.list:
        for component, name in found:
            print(f"{component}\t{name}")
        return 0
    allow, offences = read_allow(args.allow)
    if not args.relay_exe:
        allow = {n: w for n, w in allow.items() if not n.startswith("wq::test_relay::")}
    offences += compare(found, allow, {d[1] for d in defs})
    for o in offences:
        print(o)
    if offences:
        print(f"unreached: {len(offences)} offence(s)")
        return 1
    print(f"unreached: every function the game does not reach is in the allow list ({len(found)} "
          f"of {len({d[1] for d in defs})})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
