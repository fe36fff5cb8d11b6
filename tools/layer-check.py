#!/usr/bin/env python3
"""Layer check: every include of a layer's files names a layer its row of
the layer table (docs/layers.md) allows.

    tools/layer-check.py [source-dir]       the tree (default: this one)
    tools/layer-check.py --self-test        the check itself, on a copy of
                                            the table with planted includes

A layer is a folder of the table; its files are every source and header
below it (subfolders included). Each include is resolved as the compiler
finds it: a quoted one first beside the including file, then in the
layer's own folder (on every layer's private include path), then from the
top of the tree, where "<folder>/..." names a layer (as the layers' public
include folders do); the first of those that is a file wins. An include
that is no file of the tree is taken as it is spelled ("forms/cameraform.h"
names forms), one that climbs with ".." as the place it points to from the
including file. The layer of the file an include resolves to must be the
file's own or one of its row. Besides, a file never reaches out of its own
layer with "..": another layer's header is included by its folder, which
is what keeps the layers' internal headers out of reach (the build puts
only public headers on a layer's public include path). Any finding fails
the check. The build links the same rows (cmake/Layers.cmake).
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
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"\n]+)[>"]', re.M)


def read_table(root):
    """The rows: folder -> the folders it may include, in order."""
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


def resolve(root, folder, including, spelled, quoted):
    """The path an include names, as the compiler finds it (see above)."""
    if os.path.isabs(spelled):
        return os.path.normpath(spelled)
    here = os.path.dirname(including)
    bases = ([here] if quoted else []) + [os.path.join(root, folder), root]
    for base in bases:
        path = os.path.normpath(os.path.join(base, spelled))
        if os.path.isfile(path):
            return path
    if ".." in spelled.replace("\\", "/").split("/"):
        return os.path.normpath(os.path.join(here if quoted else os.path.join(root, folder), spelled))
    return os.path.normpath(os.path.join(root, spelled))


def layer_of(root, rows, path):
    """The layer folder path lies in, or None (outside every layer)."""
    relative = os.path.relpath(path, root)
    first = relative.split(os.sep)[0]
    return first if first in rows and first != ".." else None


def findings(root):
    root = os.path.abspath(root)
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
                    spelled = match.group(2).strip()
                    target = resolve(root, folder, path, spelled, match.group(1) == '"')
                    layer = layer_of(root, rows, target)
                    line = text.count("\n", 0, match.start()) + 1
                    shown = f"{os.path.relpath(path, root)}:{line}: {match.group(0).strip()}"
                    climbs = ".." in spelled.replace("\\", "/").split("/")
                    if layer is not None and layer not in allowed:
                        found.append(f"{shown}: includes {layer}/, which the layer "
                                     f"{folder} may not include (its row: "
                                     f"{', '.join(uses) or 'no layer'})")
                    elif climbs and os.path.commonpath([target, top]) != top:
                        reached = f"{layer}/" if layer else "a file outside the layers"
                        found.append(f"{shown}: reaches {reached} with \"..\"; another "
                                     f"layer's header is included by its folder")
    return found


def self_test():
    """On a copy of the table, in each layer: includes of every layer its
    row does not name, spelled with the layer's folder, climbing with ".."
    from the layer's folder ("../forms/cameraform.h" in shell/) and from a
    subfolder, and climbing from the layer's own folder on its include path
    (<../layer/...>); and a climb to each layer its row names.
    Each is found once. Nothing is found in a file that includes only its
    row's layers by their folders, its neighbours, a climb that stays in its
    layer, and a file of its own folder named like another layer's."""
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    rows = read_table(here)
    work = tempfile.mkdtemp()
    try:
        os.makedirs(os.path.join(work, "docs"))
        shutil.copy(os.path.join(here, TABLE), os.path.join(work, TABLE))
        expected = {"folder": 0, "relative": 0, "deeper": 0, "angled": 0, "climb": 0}
        for folder, uses in rows.items():
            others = [layer for layer in rows if layer != folder and layer not in uses]
            os.makedirs(os.path.join(work, folder, "sub"))
            # kind: (the file's folder below the layer's, its includes)
            planted = {
                "folder": ("sub", [f'#include "{layer}/planted.h"\n' for layer in others]),
                "relative": ("", [f'#include "../{layer}/planted.h"\n' for layer in others]),
                "deeper": ("sub", [f'#include "../../{layer}/planted.h"\n' for layer in others]),
                "angled": ("sub", [f"#include <../{layer}/planted.h>\n" for layer in others]),
                "climb": ("sub", [f'#include "../../{layer}/planted.h"\n' for layer in uses]),
            }
            for kind, (below, lines) in planted.items():
                expected[kind] += len(lines)
                with open(os.path.join(work, folder, below, f"planted_{kind}.cpp"), "w") as out:
                    out.writelines(lines)
            with open(os.path.join(work, folder, "allowed.h"), "w") as out:
                out.writelines(f"#include <{layer}/allowed.h>\n" for layer in uses + [folder])
                out.write('#include "allowed_neighbour.h"\n#include <QString>\n')
            with open(os.path.join(work, folder, "sub", "inner.cpp"), "w") as out:
                out.write('#include "../allowed.h"\n#include "../sub/inner.h"\n')
            if others:
                # A folder of the layer's own that bears another layer's
                # name: its file is the layer's own, found beside the includer.
                os.makedirs(os.path.join(work, folder, "sub", others[0]))
                open(os.path.join(work, folder, "sub", others[0], "own.h"), "w").close()
                with open(os.path.join(work, folder, "sub", "own.cpp"), "w") as out:
                    out.write(f'#include "{others[0]}/own.h"\n')
        got = findings(work)
        counts = {kind: sum(f"planted_{kind}.cpp" in f for f in got) for kind in expected}
        wrong = [f for f in got if "planted_" not in f]
        if counts != expected or wrong:
            print("\n".join(got))
            print(f"layer-check self-test: found {counts}, expected {expected}; "
                  f"{len(wrong)} in files without a planted include", file=sys.stderr)
            return 1
        print("layer-check self-test: every planted include found, nothing else ("
              + ", ".join(f"{n} {kind}" for kind, n in expected.items()) + ")")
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
