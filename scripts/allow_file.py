"""The allow files of the reach checks (scripts/unreached_allow.txt,
scripts/unwritten_allow.txt): a name, two spaces or more, then the reason;
`#` starts a comment."""

import os
import re


def read_allow(path, form):
    """name -> why, and the offences of the file's own lines; FORM says what a
    line holds, for the offence of a line without its reason."""
    allow, offences = {}, []
    with open(path, encoding="utf-8") as f:
        rows = f.readlines()
    for number, raw in enumerate(rows, 1):
        line = raw.split("#", 1)[0].rstrip()
        if not line.strip():
            continue
        parts = re.split(r"\s{2,}", line.strip(), maxsplit=1)
        if len(parts) < 2 or not parts[1].strip():
            offences.append(f"{os.path.basename(path)}:{number}: {parts[0]} has no reason ({form})")
            continue
        if parts[0] in allow:
            offences.append(f"{os.path.basename(path)}:{number}: {parts[0]} is listed twice")
        allow[parts[0]] = parts[1]
    return allow, offences
