#!/usr/bin/env python3
"""Layer check: every include of a layer's files names a layer its row of
the layer table (docs/layers.md) allows.

    tools/layer-check.py [source-dir]       the tree (default: this one)
    tools/layer-check.py --self-test        the check itself, on a copy of
                                            the table with planted includes

A layer is a folder of the table; its files are every source and header
below it (subfolders included). An include names a layer when its path
starts with the layer's folder ("forms/cameraform.h", <sdk/zvknet.h>); a
bare name is the file's own neighbour. Each include that names a layer
other than the file's own and not in its row is a finding; any finding
fails the check. The build links the same rows (cmake/Layers.cmake).
"""
import os
import re
import shutil
import sys
import tempfile

TABLE = os.path.join("docs", "layers.md")
SOURCES = (".h", ".hpp", ".c", ".cpp")
ROW = re.compile(r"^\| `([a-z_]+)` \|([^|]*)\|([^|]*)\|")
NAME = re.compile(r"`([a-z_]+)`")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([A-Za-z0-9_.]+)/', re.M)


def read_table(root):
    """The rows: folder -> set of the folders it may include, in order."""
    rows = {}
    with open(os.path.join(root, TABLE), encoding="utf-8") as table:
        for line in table:
            match = ROW.match(line)
            if match:
                rows[match.group(1)] = NAME.findall(match.group(3))
    if not rows:
        sys.exit(f"layer-check: no layer table in {TABLE}")
    for folder, uses in rows.items():
        for used in uses:
            if used not in rows:
                sys.exit(f"layer-check: {TABLE}: {folder} may include {used}, which is no layer")
    return rows


def findings(root):
    rows = read_table(root)
    found = []
    for folder, uses in rows.items():
        allowed = set(uses) | {folder}
        top = os.path.join(root, folder)
        if not os.path.isdir(top):
            found.append(f"{folder}/: a layer of {TABLE} that is not in the tree")
            continue
        for where, _dirs, files in sorted(os.walk(top)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(where, name)
                text = open(path, encoding="utf-8", errors="replace").read()
                for match in INCLUDE.finditer(text):
                    layer = match.group(1)
                    if layer in rows and layer not in allowed:
                        line = text.count("\n", 0, match.start()) + 1
                        shown = os.path.relpath(path, root)
                        found.append(f"{shown}:{line}: includes {layer}/, which the layer "
                                     f"{folder} may not include (its row: "
                                     f"{', '.join(uses) or 'no layer'})")
    return found


def self_test():
    """On a copy of the table: a file in each layer that includes every layer
    its row does not name is found once per such include, and a file that
    includes only its row's layers is not."""
    rows = read_table(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    work = tempfile.mkdtemp()
    try:
        os.makedirs(os.path.join(work, "docs"))
        shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", TABLE),
                    os.path.join(work, TABLE))
        expected = 0
        for folder, uses in rows.items():
            os.makedirs(os.path.join(work, folder, "sub"))
            others = [layer for layer in rows if layer != folder and layer not in uses]
            expected += len(others)
            with open(os.path.join(work, folder, "sub", "planted.cpp"), "w") as out:
                out.writelines(f'#include "{layer}/planted.h"\n' for layer in others)
            with open(os.path.join(work, folder, "allowed.h"), "w") as out:
                out.writelines(f'#include <{layer}/allowed.h>\n' for layer in uses + [folder])
                out.write('#include "allowed_neighbour.h"\n#include <QString>\n')
        got = findings(work)
        wrong = [f for f in got if "planted.cpp" not in f]
        if len(got) != expected or wrong:
            print("\n".join(got))
            print(f"layer-check self-test: {len(got)} finding(s), {expected} expected, "
                  f"{len(wrong)} in files without a planted include", file=sys.stderr)
            return 1
        print(f"layer-check self-test: each of the {expected} planted includes found, nothing else")
        return 0
    finally:
        shutil.rmtree(work)


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = findings(root)
    for finding in found:
        print(finding)
    if found:
        print(f"layer-check: {len(found)} include(s) against the layer table ({TABLE})", file=sys.stderr)
        return 1
    print(f"layer-check: every include of the {len(read_table(root))} layers keeps to the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
