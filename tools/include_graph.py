#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Prints the include graph of src/ and checks it.

A unit is a header and its source together (console/screen/screen.h and .cpp are one unit
console/screen/screen); a folder is the directory of a unit below src/ (console/screen, app,
console for the files directly in src/console, and "." for main). Only the project's own includes ("..." that name a file below src/)
count; the generated embedded/ headers and the system headers do not.

Printed: every folder with the folders it includes, then every unit with the units it
includes. The run fails (exit status 1) when
  - units or folders include each other in a cycle;
  - a console folder includes the application (console never calls the application);
  - the application includes console/terminal (the devices and the exit path are set up by
    main alone; what the application needs of the locale is in console/locale);
  - an arrow runs back up between the console folders, from a folder to one above it in
    CONSOLE_LAYERS, unless it is listed in ALLOWED_UPWARD with its reason.

Usage: tools/include_graph.py [SRC_DIR]
"""
import pathlib
import re
import sys

# The console folders from the bottom up: a folder may include the folders below it.
CONSOLE_LAYERS = [
    "console",  # program_end: how a run ends, shared by every console folder
    "console/words",  # the console's own texts
    "console/term",  # terms, their operators and their text form
    "console/screen",  # the output primitives and the output device they write to
    "console/locale",  # the user's locale, and the conversions of code page 932 for it
    "console/reader",  # the answer reader and the input device it reads from
    "console/terminal",  # the devices of a real terminal or stream, and the exit path
]

# Arrows from a console folder up to a higher one that are right as they are, each with
# its reason: (from folder, to folder): reason.
ALLOWED_UPWARD = {}

INCLUDE_RE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def unit_of(path, src):
    return path.relative_to(src).with_suffix("").as_posix()


def folder_of(unit):
    parent = pathlib.PurePosixPath(unit).parent.as_posix()
    return parent


def read_graph(src):
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp"))
    known = {p.relative_to(src).as_posix() for p in files}
    units = {}
    for path in files:
        unit = unit_of(path, src)
        targets = units.setdefault(unit, set())
        for name in INCLUDE_RE.findall(path.read_text(encoding="utf-8")):
            if name not in known:
                continue  # generated or not ours
            target = pathlib.PurePosixPath(name).with_suffix("").as_posix()
            if target != unit:
                targets.add(target)
    return units


def folder_graph(units):
    folders = {}
    for unit, targets in units.items():
        edges = folders.setdefault(folder_of(unit), set())
        for target in targets:
            if folder_of(target) != folder_of(unit):
                edges.add(folder_of(target))
    return folders


def cycles(graph):
    """The strongly connected components with more than one node (Tarjan)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def layer(folder):
    return CONSOLE_LAYERS.index(folder) if folder in CONSOLE_LAYERS else None


def problems(units, folders):
    found = []
    for kind, graph in (("folders", folders), ("units", units)):
        for component in cycles(graph):
            found.append(f"cycle between {kind}: {' <-> '.join(component)}")
    for source, targets in sorted(folders.items()):
        for target in sorted(targets):
            if source.startswith("console") and target == "app":
                found.append(f"console includes the application: {source} -> {target}")
            if source == "app" and (target == "console/terminal" or
                                    target.startswith("console/terminal/")):
                found.append(f"the application includes the terminal layer: {source} -> {target}")
            low, high = layer(source), layer(target)
            if low is not None and high is not None and high > low:
                if (source, target) not in ALLOWED_UPWARD:
                    found.append(f"arrow back up: {source} -> {target}")
    for (source, target), reason in sorted(ALLOWED_UPWARD.items()):
        if target not in folders.get(source, ()):
            found.append(f"listed upward arrow no longer there: {source} -> {target}")
        elif not reason:
            found.append(f"upward arrow without a reason: {source} -> {target}")
    return found


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    if not src.is_dir():
        print(f"no folder {src}", file=sys.stderr)
        return 2
    units = read_graph(src)
    folders = folder_graph(units)
    print("folders:")
    for folder, targets in sorted(folders.items()):
        print(f"  {folder} -> {', '.join(sorted(targets)) or '(nothing)'}")
    print("units:")
    for unit, targets in sorted(units.items()):
        print(f"  {unit} -> {', '.join(sorted(targets)) or '(nothing)'}")
    for (source, target), reason in sorted(ALLOWED_UPWARD.items()):
        print(f"allowed upward: {source} -> {target}: {reason}")
    found = problems(units, folders)
    for problem in found:
        print(f"problem: {problem}")
    print("ok" if not found else f"{len(found)} problem(s)")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
