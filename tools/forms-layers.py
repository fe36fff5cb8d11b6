#!/usr/bin/env python3
"""The form base's own layers: every file of forms/ belongs to one of the
three layers of the table in docs/forms.md ("The three layers"), includes
files of forms/ only from its own layer or one below it, and no class of
forms/ names another as its friend.

    tools/forms-layers.py [source-dir]    the tree (default: this one)
    tools/forms-layers.py --self-test     the check itself, on a copy of
                                          forms/ and the table with planted
                                          faults (an include upward, a
                                          friend, a file in no layer)
"""
import os
import re
import shutil
import sys
import tempfile

TABLE = os.path.join("docs", "forms.md")
FOLDER = "forms"
ROW = re.compile(r"^\| (\d) \| ([a-z]+) \|([^|]*)\|")
NAME = re.compile(r"`([a-z_]+\.(?:h|cpp))`")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"\n]+)"', re.M)
FRIEND = re.compile(r"^\s*friend\s+(class|struct)\b", re.M)


def read_table(root):
    """file name -> (layer number, layer name)."""
    layers = {}
    with open(os.path.join(root, TABLE), encoding="utf-8") as table:
        for line in table:
            match = ROW.match(line)
            if not match:
                continue
            for name in NAME.findall(match.group(3)):
                layers[name] = (int(match.group(1)), match.group(2))
    if not layers:
        sys.exit(f"forms-layers: no layer table in {TABLE}")
    return layers


def findings(root):
    layers = read_table(root)
    out = []
    folder = os.path.join(root, FOLDER)
    for name in sorted(os.listdir(folder)):
        if not name.endswith((".h", ".cpp")):
            continue
        if name not in layers:
            out.append(f"{FOLDER}/{name}: in no layer of the table in {TABLE}")
            continue
        level, layer = layers[name]
        with open(os.path.join(folder, name), encoding="utf-8") as source:
            text = source.read()
        for spelled in INCLUDE.findall(text):
            target = os.path.basename(spelled)
            inside = "/" not in spelled or spelled.startswith(FOLDER + "/")
            if not inside or target not in layers:
                continue
            if layers[target][0] > level:
                out.append(f"{FOLDER}/{name} ({layer}) includes {spelled} ({layers[target][1]}), a layer above it")
        for _ in FRIEND.finditer(text):
            out.append(f"{FOLDER}/{name}: a friend between the form base's parts")
    return out


def self_test(root):
    work = tempfile.mkdtemp()
    try:
        shutil.copytree(os.path.join(root, FOLDER), os.path.join(work, FOLDER))
        os.makedirs(os.path.join(work, "docs"))
        shutil.copy(os.path.join(root, TABLE), os.path.join(work, TABLE))
        if findings(work):
            sys.exit("forms-layers self-test: the copy fails before anything is planted")
        layers = read_table(work)
        lowest = min(n for n, (level, _) in layers.items() if level == 1 and n.endswith(".h"))
        top = max(n for n, (level, _) in layers.items() if level == 3 and n.endswith(".h"))
        planted = {
            "an include upward": (lowest, f'#include "{top}"\n'),
            "a friend": (lowest, "class Planted {\n    friend class Other;\n};\n"),
        }
        caught = 0
        for what, (name, line) in planted.items():
            path = os.path.join(work, FOLDER, name)
            with open(path, encoding="utf-8") as f:
                kept = f.read()
            with open(path, "a", encoding="utf-8") as f:
                f.write(line)
            if findings(work):
                caught += 1
            else:
                print(f"forms-layers self-test: {what} in {name} not found")
            with open(path, "w", encoding="utf-8") as f:
                f.write(kept)
        stray = os.path.join(work, FOLDER, "planted_stray.h")
        with open(stray, "w", encoding="utf-8") as f:
            f.write("#pragma once\n")
        if findings(work):
            caught += 1
        else:
            print("forms-layers self-test: a file in no layer not found")
        if caught != len(planted) + 1:
            sys.exit(1)
        print(f"forms-layers self-test: {caught} of {caught} planted faults found")
    finally:
        shutil.rmtree(work)


def main():
    args = sys.argv[1:]
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if args and args[0] == "--self-test":
        self_test(args[1] if len(args) > 1 else here)
        return
    root = args[0] if args else here
    found = findings(root)
    for line in found:
        print(line)
    if found:
        sys.exit(1)
    print("forms-layers: every file of forms/ in its layer, includes downward only, no friend")


if __name__ == "__main__":
    main()
