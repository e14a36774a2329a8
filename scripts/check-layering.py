#!/usr/bin/env python3
"""Fails when an include under app/ points up the floors of docs/architecture.md.

The areas are the rows of the table in docs/architecture.md, from the bottom
floor up. A file of an area may include its own area and those listed before
it; a file outside a ui/ folder (a service) includes no screen header (a ui/
folder) of another area, so services build without the toolkit's widgets.
The database's recovery window is the one screen below the kit that uses it.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
table = (root / "docs/architecture.md").read_text(encoding="utf-8")
floors = re.findall(r"^\| `app/([a-z_/]+)/` \|", table, flags=re.M)
if len(floors) < 10:
    sys.exit(f"check-layering: found only {len(floors)} areas in docs/architecture.md's table")
floor_of = {area: index for index, area in enumerate(floors)}
# The recovery window of the database (db/ui) asks its question through the kit.
allowed_up = {("db", "ui_kit")}


def area_of(path: str):
    """The longest listed area that holds app-relative path, or None."""
    best = None
    for area in floors:
        if path == area or path.startswith(area + "/"):
            if best is None or len(area) > len(best):
                best = area
    return best


include = re.compile(r'^\s*#\s*include\s+"app/([^"]+)"', flags=re.M)
faults = []
for source in sorted((root / "app").rglob("*")):
    if source.suffix not in {".h", ".cpp", ".hpp", ".inc"}:
        continue
    relative = source.relative_to(root / "app").as_posix()
    own = area_of(relative)
    if own is None:
        continue
    # The kit is made of screens' pieces; elsewhere screens live in ui/.
    in_ui = own == "ui_kit" or "/ui/" in relative[len(own):]
    for target in include.findall(source.read_text(encoding="utf-8", errors="replace")):
        other = area_of(target)
        if other is None:
            continue
        if floor_of[other] > floor_of[own] and (own, other) not in allowed_up:
            faults.append(f"app/{relative} includes app/{target}: {other} is above {own}")
        elif not in_ui and (other == "ui_kit" or "/ui/" in target[len(other):]):
            faults.append(f"app/{relative} is a service and includes the screen header app/{target}")
for fault in faults:
    print(fault)
if faults:
    sys.exit(f"check-layering: {len(faults)} includes break the floors of docs/architecture.md")
print(f"check-layering: every include under app/ keeps the floors of its {len(floors)} areas")
