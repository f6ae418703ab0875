#!/usr/bin/env python3
"""Fails when a built executable or shared library has a run path (RUNPATH or RPATH) with an
empty or relative entry: the loader takes those relative to the current folder, so a library
planted where the program is started would be loaded in place of the real one. Entries that
begin with $ORIGIN are relative to the file itself and fine."""
import os
import subprocess
import sys

root = sys.argv[1] if len(sys.argv) > 1 else "."
faults = []
checked = 0
for folder, dirs, names in os.walk(root):
    dirs[:] = [d for d in dirs if d != "CMakeFiles"]
    for name in names:
        path = os.path.join(folder, name)
        if os.path.islink(path) or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            if f.read(4) != b"\x7fELF":
                continue
        checked += 1
        dynamic = subprocess.run(["readelf", "-d", "-W", path], capture_output=True, text=True).stdout
        for line in dynamic.splitlines():
            if "(RUNPATH)" not in line and "(RPATH)" not in line:
                continue
            value = line[line.index("[") + 1 : line.rindex("]")]
            for entry in value.split(":"):
                if not entry.startswith("/") and not entry.startswith("$ORIGIN"):
                    faults.append(f"{os.path.relpath(path, root)}: run path [{value}] has the entry '{entry}'")
                    break
if checked == 0:
    faults.append(f"no executable or shared library under {root}")
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
