#!/usr/bin/env python3
"""The unity-build check: in the components that compile their sources in
batches (`wq_component(NAME UNITY ...)` in NAME/CMakeLists.txt, and a target
that a folder's CMakeLists.txt batches with `wq_unity(TARGET ON ...)`), the file-local
names of a target's sources (what an anonymous namespace or `static` declares
at namespace level: functions, constants, variables, types) must be unique
within the target, and must not equal a name that another source of the target
brings in with a using-declaration. In a batch, sources share one translation
unit: two helpers of one name either clash (an error) or, worse, overload each
other, so that a call in one source could quietly pick the other's helper.

The sources are read by a small scanner, not a compiler: it strips comments,
strings and the preprocessor's lines, follows braces, and looks only at the
declarations directly inside namespaces.

Usage: check_locals.py [--root DIR]. Exit 0 when every name is unique, 1 with
the offences on standard output.
"""

import argparse
import collections
import os
import re
import sys

KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "decltype", "static_assert", "operator",
            "alignof", "noexcept", "requires", "catch"}
# A character literal's prefix: u8'a', L'a'. Any other word or digit right
# before a quote makes the quote a digit separator (1'000, 0xFF'FF).
CHAR_PREFIX = re.compile(r"(?<!\w)(u8|u|U|L)$")


# Where the scanner must look closer: a comment's start, a raw string's prefix,
# a quote, a preprocessor mark or a newline. What lies between is copied whole.
SPECIAL = re.compile(r"""//|/\*|R"|['"#\n]""")
RAW_OPEN = re.compile(r'R"([^(\s]*)\(')


def strip(text):
    """The text without comments, string and character literals (kept as empty
    quotes) and preprocessor lines."""
    out = []
    i, n = 0, len(text)
    line_start = True  # only blanks since the last newline
    while i < n:
        m = SPECIAL.search(text, i)
        j = m.start() if m else n
        if j > i:
            run = text[i:j]  # holds no newline
            out.append(run)
            if not run.isspace():
                line_start = False
            i = j
            if not m:
                break
        tok = m.group()
        if tok == "//":
            k = text.find("\n", i)
            i = n if k < 0 else k
            continue
        if tok == "/*":
            k = text.find("*/", i + 2)
            i = n if k < 0 else k + 2
            out.append(" ")
            continue
        if tok == 'R"':
            raw = None
            if i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_"):
                raw = RAW_OPEN.match(text, i, min(n, i + 40))
            if raw:
                close = ")" + raw.group(1) + '"'
                k = text.find(close, raw.end())
                i = n if k < 0 else k + len(close)
                out.append('""')
            else:
                out.append("R")
                i += 1
            line_start = False
            continue
        c = tok
        if c == "'" and i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_") \
                and not CHAR_PREFIX.search(text[max(0, i - 3):i]):
            out.append(c)
            i += 1
            continue
        if c in "\"'":
            k = i + 1
            while k < n and text[k] != c:
                k += 2 if text[k] == "\\" else 1
            out.append(c + c)
            i = k + 1
            line_start = False
            continue
        if c == "#":
            if not line_start:
                out.append(c)
                line_start = False
                i += 1
                continue
            k = i
            while True:  # up to the end of the line, following continuations
                e = text.find("\n", k)
                if e < 0:
                    e = n
                    break
                if text[e - 1] != "\\":
                    break
                k = e + 1
            i = e
            continue
        # a newline
        out.append(c)
        line_start = True
        i += 1
    return "".join(out)


def locals_of(path):
    """The (kind, name) pairs that the source declares at namespace level:
    kind is func, var or type for what an anonymous namespace (or `static`)
    declares, and using for a using-declaration anywhere at namespace level."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip(f.read())
    names = set()
    stack = []  # per open brace: "anon", "ns" or "other"
    start = 0  # where the current declaration began

    def at_namespace_level():
        return all(s in ("ns", "anon") for s in stack)

    for i, c in enumerate(text):
        if c == "{":
            head = text[start:i]
            inside = at_namespace_level()
            if inside:
                declared(head, "anon" in stack, names)
            m = re.search(r"\bnamespace\s*([\w:]*)\s*$", head)
            if m and inside:
                stack.append("ns" if m.group(1) else "anon")
            elif re.search(r'\bextern\s*""\s*$', head):
                stack.append("ns")  # extern "C" { (its string is stripped)
            else:
                stack.append("other")
            start = i + 1
        elif c == "}":
            if stack:
                stack.pop()
            start = i + 1
        elif c == ";":
            if at_namespace_level():
                declared(text[start:i], "anon" in stack, names)
            start = i + 1
    return names


def declared(head, anonymous, names):
    """Adds what the declaration `head` (up to its ; or {) declares."""
    h = " ".join(head.split())
    if not h or not (h[0].isalpha() or h[0] in "_:[~"):
        return  # the rest of an expression that a brace interrupted: ")->Args("
    if h.startswith("template"):  # drop the template's parameter list
        depth = 0
        k = h.find("<")
        for j in range(max(k, 0), len(h)):
            if h[j] == "<":
                depth += 1
            elif h[j] == ">":
                depth -= 1
                if depth == 0:
                    h = h[j + 1:].strip()
                    break
    m = re.match(r"using\s+(?:typename\s+)?[\w:]*::(\w+)$", h)
    if m:
        names.add(("using", m.group(1)))
        return
    is_static = re.match(r"(\[\[[^\]]*\]\]\s*)?(inline\s+)?static\b", h) is not None
    if not (anonymous or is_static):
        return
    m = re.match(r"namespace\s+(\w+)\s*=\s*([\w:]+)$", h)
    if m:
        # An alias may be declared again for the same namespace, not for another.
        names.add(("alias", m.group(1) + "=" + m.group(2).lstrip(":")))
        return
    if re.match(r"(using\s+namespace|namespace|extern|friend)\b", h):
        return
    m = re.match(r"(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+)", h)
    if m and anonymous:
        names.add(("type", m.group(1)))
        return
    if h.startswith("using"):
        return  # a type alias: two aliases of one name meet as an error, not an overload
    # A function: a name right before the first parenthesis, ahead of any "=".
    eq, par = h.find("="), h.find("(")
    if par >= 0 and (eq < 0 or par < eq):
        m = re.search(r"([~\w]+)\s*$", h[:par])
        if not m or "operator" in h[:par]:
            return
        if re.fullmatch(r"[A-Z_][A-Z0-9_]*", m.group(1)):
            return  # a macro's use: TEST(...), INSTANTIATE_TEST_SUITE_P(...)
        if m.group(1) not in KEYWORDS:
            names.add(("func", m.group(1)))
        return
    # A variable or constant: the word before its initialiser, and the further
    # names of a declaration that declares several ("int a = 1, b = 2").
    cut = min([k for k in (h.find("="), h.find("{"), h.find("[")) if k >= 0] or [len(h)])
    m = re.search(r"(\w+)\s*$", h[:cut])
    if m and m.group(1) not in KEYWORDS:
        names.add(("var", m.group(1)))
    depth = 0
    for k, ch in enumerate(h):
        if ch in "({[<":
            depth += 1
        elif ch in ")}]>":
            depth -= 1
        elif ch == "," and depth == 0:
            m = re.match(r"\s*\**\s*(\w+)", h[k + 1:])
            if m and m.group(1) not in KEYWORDS:
                names.add(("var", m.group(1)))


def unity_components(root):
    comps = set()
    for entry in sorted(os.listdir(root)):
        cm = os.path.join(root, entry, "CMakeLists.txt")
        if os.path.isfile(cm):
            with open(cm, encoding="utf-8") as f:
                text = f.read()
            for m in re.finditer(r"wq_component\(\s*(\w+)\s+UNITY\b", text):
                if m.group(1) == entry:
                    comps.add(entry)
    return comps


def targets(root, comp):
    """The sources of each target of a component: its library, testing, tests."""
    out = collections.defaultdict(list)
    base = os.path.join(root, comp)
    for dirpath, dirnames, filenames in os.walk(base):
        dirnames[:] = sorted(d for d in dirnames if d not in ("build", ".git"))
        for f in sorted(filenames):
            if not f.endswith(".cpp"):
                continue
            rel = os.path.relpath(os.path.join(dirpath, f), base)
            first = rel.split("/")[0]
            if first == "tests":
                kind = "tests"
            elif first == "testing":
                kind = "testing"
            elif first.endswith("_tests") and "/" in rel:
                continue
            else:
                kind = "library"
            out[kind].append(os.path.join(comp, rel))
    return out


def unity_targets(root):
    """(folder, target kind, sources) of every target built in batches."""
    for comp in sorted(unity_components(root)):
        for kind, files in sorted(targets(root, comp).items()):
            yield comp, kind, files
    # Targets of their own that a CMakeLists.txt batches with wq_unity(TARGET ON ...),
    # their sources listed in its add_executable (the real-window tests).
    for entry in sorted(os.listdir(root)):
        cm = os.path.join(root, entry, "CMakeLists.txt")
        if entry == "bench" or not os.path.isfile(cm):
            continue
        with open(cm, encoding="utf-8") as f:
            text = f.read()
        for m in re.finditer(r"wq_unity\(\s*(\w+)\s+ON\b", text):
            target = m.group(1)
            listed = re.search(r"add_executable\(\s*" + target + r"\s+([^)]*)\)", text)
            if not listed:
                continue
            globs = {g.group(1): g.group(2) for g in re.finditer(
                r'file\(\s*GLOB_RECURSE\s+(\w+)\s+CONFIGURE_DEPENDS\s+"\$\{CMAKE_CURRENT_SOURCE_DIR\}/([\w/]+)/\*\.cpp"\s*\)',
                text)}
            files = []
            for src in listed.group(1).split():
                var = re.fullmatch(r"\$\{(\w+)\}", src)
                if var and var.group(1) in globs:
                    folder = os.path.join(root, entry, globs[var.group(1)])
                    for dirpath, dirnames, filenames in os.walk(folder):
                        dirnames.sort()
                        files += [os.path.relpath(os.path.join(dirpath, f), root)
                                  for f in sorted(filenames) if f.endswith(".cpp")]
                elif src.startswith("${PROJECT_SOURCE_DIR}/"):
                    files.append(src[len("${PROJECT_SOURCE_DIR}/"):])
                elif src.endswith(".cpp"):
                    files.append(os.path.join(entry, src))
            yield entry, target, sorted(files)
    # The benchmarks' sources, compiled together into bench_check.
    bench = os.path.join(root, "bench")
    cm = os.path.join(bench, "CMakeLists.txt")
    if os.path.isfile(cm):
        with open(cm, encoding="utf-8") as f:
            if re.search(r"wq_unity\(\s*bench_check\s+ON\b", f.read()):
                yield "bench", "bench_check", sorted(
                    os.path.join("bench", f) for f in os.listdir(bench) if f.endswith(".cpp"))


def offences(root):
    found = []
    for comp, kind, files in unity_targets(root):
        defined = collections.defaultdict(list)
        brought = collections.defaultdict(list)
        aliases = collections.defaultdict(lambda: collections.defaultdict(list))
        for path in files:
            for what, name in sorted(locals_of(os.path.join(root, path))):
                if what in ("func", "var", "type"):
                    defined[name].append(path)
                elif what == "using":
                    brought[name].append(path)
                elif what == "alias":
                    alias, target = name.split("=", 1)
                    aliases[alias][target].append(path)
        for name, paths in sorted(defined.items()):
            paths = sorted(set(paths))
            users = sorted(set(brought.get(name, [])) - set(paths))
            if len(paths) > 1:
                found.append(f"{comp} ({kind}): '{name}' is file-local in " + ", ".join(paths))
            elif users:
                found.append(f"{comp} ({kind}): '{name}' is file-local in {paths[0]} and brought in by "
                             + ", ".join(users))
        for alias, by_target in sorted(aliases.items()):
            if len(by_target) > 1:
                found.append(f"{comp} ({kind}): the namespace alias '{alias}' names "
                             + "; ".join(f"{t} in {', '.join(sorted(set(ps)))}" for t, ps in sorted(by_target.items())))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    found = offences(os.path.abspath(args.root))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} names meet in a unity build: give each source's helper its own name")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
