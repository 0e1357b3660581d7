#!/usr/bin/env python3
"""The references check: the code speaks for itself. It fails, listing each line,
where a comment or a string literal of the tree cites the design document the
issues are written against instead of saying what the code does:

  - a section: the section word followed by its number or a list of numbers,
    a bare number of the document's form before a colon or a step, or in
    brackets, and the section word after "the";
  - one of the document's files (its file word, a hyphen and a number);
  - the document by its name (the short word or the long one).

C and C++ sources are read token by token, so identifiers (a ButtonSpec, a
variable called after the word) are not comments and pass; scripts, CMake files
and the README and the unreached allow list are read by their comments and
quoted strings, or whole.

Usage: check_references.py [--root DIR]. Exit 0 when the tree is clean, 1 with
the offences on standard output.
"""

import argparse
import os
import re
import subprocess
import sys

CPP_SUFFIXES = (".h", ".cpp", ".hpp", ".inc", ".cc")
SCRIPT_SUFFIXES = (".py", ".sh", ".cmake", ".js")
SCRIPT_NAMES = {"CMakeLists.txt"}
WHOLE_NAMES = {"README.md", "unreached_allow.txt"}
SKIP_DIRS = {".git", "build", "node_modules"}
# The check and its tests quote what they look for.
OWN_FILES = {"scripts/check_references.py", "scripts/tests/check_references_test.py"}

# The word is split so that this file keeps its own rule.
WORD = "sp" + "ec"
RULES = [
    (re.compile(r"\bParts?\s+\d+\.\d+"), "a section number"),
    (re.compile(r"(?<![\w.])\d{1,2}\.[1-4]\d\d(?=:|\s+steps?\b)"), "a section number"),
    (re.compile(r"\(\d{1,2}\.[1-4]\d\d(\s+steps?\b[^)]*)?\)"), "a section number"),
    (re.compile(r"\bthe Parts?\b"), "a section of the design document"),
    (re.compile(r"\bpiece-\d+"), "a file of the design document"),
    (re.compile(r"\b[Ss]" + WORD[1:] + r"(s|ification|ifications)?\b"), "the design document's name"),
    (re.compile(r"\bthe " + WORD + r"'s\b", re.I), "the design document's name"),
]


CPP_TOKENS = re.compile(
    r'//[^\n]*'                                     # a line comment
    r'|/\*.*?(?:\*/|\Z)'                            # a block comment
    r'|(?<![\w])R"([^(\s]*)\(.*?(?:\)\1"|\Z)'      # a raw string
    r'|"(?:\\.|[^"\\\n])*"?'                         # a string
    r"|(?<![\w'])'(?:\\.|[^'\\\n])*'?",                # a character (not a digit separator)
    re.S)


def cpp_texts(text):
    """Yields (line, text) for every comment and string literal of a C++ source."""
    line, at = 1, 0
    for m in CPP_TOKENS.finditer(text):
        line += text.count("\n", at, m.start())
        at = m.start()
        yield line, m.group(0)


def script_texts(text):
    """Yields (line, text) for the comments and quoted strings of a script, line by line."""
    for number, raw in enumerate(text.split("\n"), 1):
        quote, start, j = None, 0, 0
        while j < len(raw):
            ch = raw[j]
            if quote:
                if ch == "\\":
                    j += 1
                elif ch == quote:
                    yield number, raw[start:j + 1]
                    quote = None
            elif ch in "\"'":
                quote, start = ch, j
            elif ch == "#" and (j == 0 or raw[j - 1] in " \t;("):
                yield number, raw[j:]
                break
            j += 1
        if quote:
            yield number, raw[start:]


def whole_texts(text):
    for number, raw in enumerate(text.split("\n"), 1):
        yield number, raw


def offences_in(path, text):
    name = os.path.basename(path)
    if name.endswith(CPP_SUFFIXES):
        pieces = cpp_texts(text)
    elif name.endswith(SCRIPT_SUFFIXES) or name in SCRIPT_NAMES:
        pieces = script_texts(text)
    elif name in WHOLE_NAMES:
        pieces = whole_texts(text)
    else:
        return []
    found = []
    for line, piece in pieces:
        for rule, what in RULES:
            m = rule.search(piece)
            if m:
                found.append(f"{path}:{line}: {what} ({m.group(0)!r}) in: {piece.strip()[:100]}")
                break
    return found


def tree_files(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files"], capture_output=True, text=True, check=True).stdout
        return [p for p in out.split("\n") if p and not any(part in SKIP_DIRS for part in p.split("/"))]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for dirpath, dirnames, filenames in os.walk(root):
            dirnames[:] = sorted(d for d in dirnames if d not in SKIP_DIRS)
            for f in sorted(filenames):
                files.append(os.path.relpath(os.path.join(dirpath, f), root))
        return files


def check(root):
    found = []
    for rel in tree_files(root):
        if rel in OWN_FILES:
            continue
        full = os.path.join(root, rel)
        if not os.path.isfile(full):
            continue
        with open(full, encoding="utf-8", errors="replace") as f:
            found += offences_in(rel, f.read())
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    found = check(os.path.abspath(args.root))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
