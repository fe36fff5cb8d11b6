#!/usr/bin/env python3
"""The naming check's planted cases (tools/naming-check.sh --self-test).

    naming-plants.py write TREE      a tree of the rules with planted headers
    naming-plants.py judge TREE OUT  the check's output on TREE against them

`write` copies the .clang-tidy files of this tree (the root's, each layer
folder's and its groups') into TREE and adds, in each layer folder and for
each group, a header of declarations: for every rule of docs/naming.md that
the folder or group follows (its row of the table "Folder by folder:
functions", and the rules "In every folder"), a name that breaks it
("plant") and a name that keeps it ("keep"), and a declaration of a name
each of its lists keeps as given. ROWS below is the table, row by row; a
row changed there is changed here. `judge` reads the check's findings: each
planted name must be found, and nothing else.
"""
import glob
import json
import os
import re
import shutil
import sys

HERE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
P, C = "PascalCase", "camelCase"

# docs/naming.md, "Folder by folder: functions": the member functions
# (public, protected, private), the static member functions and the free
# functions of each folder.
ROWS = {
    "core_base": (P, P, P, P, P),
    "sdk": (P, P, P, P, P),
    "fennick": (P, P, C, P, P),
    "ui": (C, C, C, C, P),
    "video": (C, C, C, P, P),
    "liveview": (C, C, C, P, P),
    "forms": (P, P, P, P, P),
    "search": (C, C, C, P, P),
    "params": (P, P, P, P, P),
    "shell": (C, C, C, C, P),
    "app": (C, C, C, P, P),
}
# The groups of headers with rules of their own (docs/naming.md names
# them; <folder>/.clang-tidy.<group>): the header planted for each (a name
# its "# Headers:" line matches), its functions, whether its classes keep
# unprefixed data members, and whether their static data members are the
# given PascalCase settings.
GROUPS = {
    ("search", "popups"): ("formparamplanted.h", (P, P, C, P, P), False, False),
    ("ui", "rows"): ("formrows.h", (P, P, P, P, P), False, False),
    ("ui", "given"): ("iconhelper.h", ROWS["ui"], True, False),
    ("ui", "settings"): ("appdata.h", ROWS["ui"], False, True),
    ("liveview", "given"): ("videobox.h", ROWS["liveview"], True, False),
    ("fennick", "settings"): ("appconfig.h", ROWS["fennick"], False, True),
}
# The player keeps Qt's unprefixed members (m_camelCase taken too).
UNPREFIXED_FOLDERS = {"video"}

OPTION = re.compile(r"^\s*-\s*\{\s*key:\s*readability-identifier-naming\.(\w+),\s*value:\s*('[^']*'|[^}\s]*)\s*\}")


def given_names(configs):
    """The first name of each list of given names in the config files (the
    later file's list wins, as the check merges them): kind -> name."""
    merged = {}
    for config in configs:
        if not os.path.exists(config):
            continue
        for line in open(config, encoding="utf-8"):
            match = OPTION.match(line)
            if match and match.group(1).endswith("IgnoredRegexp"):
                merged[match.group(1)[: -len("IgnoredRegexp")]] = match.group(2).strip("'")
    found = {}
    for kind in ("PublicMethod", "PrivateMethod", "ClassMethod", "GlobalFunction"):
        for alternatives in re.findall(r"\^\(([^)]*)\)\$", merged.get(kind, "")):
            names = alternatives.split("|")
            if names and all(re.fullmatch(r"\w+", n) for n in names):
                found[kind] = names[0]
                break
    return found


def styled(style, role, right):
    """A function name of role in style (right) or in the other one."""
    pascal = (style == P) == right
    word = role + ("Good" if right else "Wrong")
    return word[0].upper() + word[1:] if pascal else word[0].lower() + word[1:]


def header(space, functions, unprefixed, settings, given):
    """The planted header's text: (line text, "plant"/"keep"/None, what)."""
    public, protected, private, static, free = functions
    lines = []

    def add(text, mark=None, what=""):
        lines.append((text, mark, what))

    def both(planted, kept, what):
        add(planted, "plant", what)
        add(kept, "keep", what)

    add("// Planted names of the naming check's self-test (tools/naming-plants.py).")
    add("#pragma once")
    add("")
    add(f"namespace {space} {{")
    both("class bad_type {};", "struct GoodType {};", "type PascalCase")
    both("using bad_alias = int;", "using GoodAlias = int;", "type PascalCase (alias)")
    both("typedef int bad_typedef;", "typedef int GoodTypedef;", "type PascalCase (typedef)")
    both("namespace BadSpace {}", "namespace inner {}", "namespace lower case")
    both("constexpr int badConstant = 1;",
         "constexpr int kGoodConstant = 1;",
         "constant kPascalCase (constexpr)")
    both("extern const int badNamespaceConstant;",
         "extern const int kGoodNamespaceConstant;",
         "constant kPascalCase (namespace const)")
    add("enum class Scoped", None)
    add("{")
    both("    bad_value,", "    GoodValue,", "enum class enumerator PascalCase")
    add("};")
    add("enum Plain")
    add("{")
    both("    plain_value,", "    kPlainGood,", "plain enumerator kPascalCase or PascalCase")
    add("    PlainGood,", "keep", "plain enumerator kPascalCase or PascalCase")
    add("};")

    def functions(indent, role, style, what, kept=None):
        # A function of role in its style and in the other one, and the
        # name the folder's list keeps as given for it.
        both(f"{indent}void {styled(style, role, False)}();",
             f"{indent}void {styled(style, role, True)}();",
             f"{what} {style}")
        if kept in given:
            add(f"{indent}void {given[kept]}();", "keep", f"{what} kept as given")

    functions("", "free", free, "free function", "GlobalFunction")
    add("class Planted")
    add("{")
    add("public:")
    functions("    ", "public", public, "public member function", "PublicMethod")
    functions("    static ", "static", static, "static member function", "ClassMethod")
    both("    static int m_badStatic;",
         "    static int s_goodStatic;",
         "static data member s_camelCase")
    if settings:
        add("    static int GivenSetting;", "keep", "static data member: a given PascalCase setting")
    else:
        add("    static int PascalStatic;", "plant", "static data member s_camelCase")
    both("    static const int badClassConstant = 1;",
         "    static const int kGoodClassConstant = 1;",
         "class constant kPascalCase (static const)")
    both("    static constexpr int badConstexprMember = 1;",
         "    static constexpr int kGoodConstexprMember = 1;",
         "class constant kPascalCase (constexpr)")
    add("protected:")
    functions("    ", "protected", protected, "protected member function")
    both("    int bad_protected = 0;", "    int m_goodProtected = 0;", "data member m_camelCase")
    add("private:")
    functions("    ", "private", private, "private member function", "PrivateMethod")
    add("    void on_pushButton_save_clicked();", "keep", "slot on_<name>_<signal>")
    both("    int bad_member = 0;", "    int m_goodMember = 0;", "data member m_camelCase")
    if unprefixed:
        add("    int plainMember = 0;", "keep", "data member unprefixed camelCase (kept)")
    else:
        add("    int plainMember = 0;", "plant", "data member m_camelCase")
    add("    int pushButton_save = 0;", "keep", "data member: a widget's object name")
    add("    int ui = 0;", "keep", "data member: designer's form pointer")
    add("};")
    add(f"}}  // namespace {space}")
    return lines


def write(tree):
    plan = []
    for folder, functions in ROWS.items():
        plan.append((folder, None, "naming_plants.h", functions, folder in UNPREFIXED_FOLDERS, False))
    # A header named as the SDK's public C++ headers are (zvkconfig.hpp).
    plan.append(("sdk", None, "naming_plants.hpp", ROWS["sdk"], False, False))
    for (folder, group), (name, functions, unprefixed, settings) in GROUPS.items():
        plan.append((folder, group, name, functions, unprefixed, settings))
    configs = [os.path.join(HERE, ".clang-tidy")] + sorted(glob.glob(os.path.join(HERE, "*", ".clang-tidy*")))
    groups_in_tree = {(os.path.basename(os.path.dirname(c)), c.rsplit(".", 1)[1])
                      for c in configs if os.path.basename(c).startswith(".clang-tidy.")}
    missing = groups_in_tree - set(GROUPS)
    if missing:
        sys.exit(f"naming-plants: no plants for the group(s) {sorted(missing)}: add them to GROUPS")
    for config in configs:
        target = os.path.join(tree, os.path.relpath(config, HERE))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy(config, target)
    expected = {}
    for folder, group, name, functions, unprefixed, settings in plan:
        layers = [os.path.join(HERE, ".clang-tidy"), os.path.join(HERE, folder, ".clang-tidy")]
        if group:
            layers.append(os.path.join(HERE, folder, f".clang-tidy.{group}"))
        space = "plants_" + re.sub(r"\W", "_", f"{folder}_{group or name}").lower()
        lines = header(space, functions, unprefixed, settings, given_names(layers))
        path = os.path.join(tree, folder, name)
        with open(path, "w") as out:
            out.writelines(text + "\n" for text, _mark, _what in lines)
        expected[path] = {str(i + 1): [mark, what] for i, (_t, mark, what) in enumerate(lines) if mark}
    with open(os.path.join(tree, "plants.json"), "w") as out:
        json.dump(expected, out, indent=1)


def judge(tree, output):
    expected = json.load(open(os.path.join(tree, "plants.json")))
    found = {}
    other = []
    for line in open(output, errors="replace"):
        match = re.match(r"^(/[^:]+):(\d+):\d+: (?:warning|error): (.*)$", line.rstrip())
        if not match:
            continue
        path, number, text = match.groups()
        if path in expected and number in expected[path] and "[readability-identifier-naming" in text:
            found.setdefault((path, number), []).append(text)
        else:
            other.append(line.rstrip())
    missed, wrong, planted, kept = [], [], 0, 0
    for path, marks in sorted(expected.items()):
        shown = os.path.relpath(path, tree)
        for number, (mark, what) in sorted(marks.items(), key=lambda m: int(m[0])):
            hit = (path, number) in found
            if mark == "plant":
                planted += 1
                if not hit:
                    missed.append(f"{shown}:{number}: not found: {what}")
            else:
                kept += 1
                if hit:
                    wrong.append(f"{shown}:{number}: found, though it keeps the rule ({what}): "
                                 + found[(path, number)][0])
    for line in missed + wrong + other:
        print(line)
    if missed or wrong or other:
        print(f"naming-check self-test: {len(missed)} planted name(s) not found, {len(wrong)} kept "
              f"name(s) found, {len(other)} other finding(s)", file=sys.stderr)
        return 1
    print(f"naming-check self-test: each of the {planted} planted names found, none of the {kept} "
          f"kept names, in {len(expected)} headers ({len(ROWS)} folders, one of them also as .hpp, "
          f"{len(GROUPS)} groups)")
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "write":
        write(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "judge":
        sys.exit(judge(sys.argv[2], sys.argv[3]))
    else:
        sys.exit(__doc__)
