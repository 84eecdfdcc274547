#!/usr/bin/env python3
"""Checks that the libraries include one way.

Every top-level source folder is one library, and so is a folder below one that has a
CMakeLists.txt of its own (tools/levels). A library may include only libraries below
it, so the folders must form an order with no two of them including each other, directly
or round a longer ring. Inside one folder, no two sources may include each other: a source
is a header with the .cpp files of the same name, and it includes another when one of its
files includes the other's header.

On success prints the order of the libraries, bottom first, each with what it includes.
On failure names every pair (or ring) and a file of each direction, and exits with 1.
Sources of tests/, bench/ and fuzz/ are not looked at, nor a program's entry point
(main.cpp, which the folder's library leaves out): they sit above everything.

    tools/layers.py [ROOT]
"""
import os
import re
import sys
from collections import defaultdict

# Folders that hold no library sources of the programs.
NOT_LIBRARIES = {"tests", "bench", "fuzz", "build", "game", "db", "cmake", ".git", ".ci"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
# A program's entry point is no part of its folder's library (cmake/library.cmake, EXCLUDE).
PROGRAM_ENTRY = "main.cpp"
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))


def library_of(rel_path):
    """The library a source belongs to: the deepest folder above it with a CMakeLists.txt
    of its own (tools/levels, scriptapi/client), else its top-level folder."""
    parts = rel_path.split("/")
    for depth in range(len(parts) - 1, 1, -1):
        folder = "/".join(parts[:depth])
        if os.path.isfile(os.path.join(ROOT, folder, "CMakeLists.txt")):
            return folder
    return parts[0]


def source_files(root):
    for top in sorted(os.listdir(root)):
        if top in NOT_LIBRARIES or top.startswith(".") or not os.path.isdir(os.path.join(root, top)):
            continue
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES) and name != PROGRAM_ENTRY:
                    path = os.path.join(folder, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/")


def resolve(root, including, target):
    """The repository path an include names, or None when it is outside the tree."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), target)).replace(os.sep, "/")
    if os.path.isfile(os.path.join(root, beside)):
        return beside
    if os.path.isfile(os.path.join(root, target)):
        return os.path.normpath(target).replace(os.sep, "/")
    return None


def read_includes(root):
    """{file: [included repository file, ...]} for every library source."""
    includes = {}
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        found = []
        for target in INCLUDE.findall(text):
            resolved = resolve(root, path, target)
            if resolved and library_of(resolved) not in NOT_LIBRARIES:
                found.append(resolved)
        includes[path] = found
    return includes


def unit_of(path):
    return os.path.splitext(path)[0]


def find_rings(edges):
    """The strongly connected groups of more than one node (Tarjan), each sorted."""
    index, low, on_stack, stack, rings = {}, {}, set(), [], []
    counter = [0]
    nodes = sorted(set(edges) | {b for targets in edges.values() for b in targets})

    def visit(node):
        work = [(node, iter(sorted(edges.get(node, ()))))]
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        while work:
            current, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[current] = min(low[current], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[current])
            if low[current] == index[current]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == current:
                        break
                if len(group) > 1:
                    rings.append(sorted(group))

    for node in nodes:
        if node not in index:
            visit(node)
    return rings


def edges(includes, node_of, counts):
    """{a: {b: [(file of a, included file of b), ...]}}: the includes between the nodes
    (libraries or sources) that node_of gives, of those (path, target) pairs that count."""
    found = defaultdict(lambda: defaultdict(list))
    for path, targets in includes.items():
        for target in targets:
            a, b = node_of(path), node_of(target)
            if a != b and counts(path, target):
                found[a][b].append((path, target))
    return found


def library_edges(includes):
    return edges(includes, library_of, lambda path, target: True)


def unit_edges(includes):
    """Between the sources of one library."""
    return edges(includes, unit_of, lambda path, target: library_of(path) == library_of(target))


def mutual_pairs(edges):
    """Every pair (a, b), a < b, where a includes b and b includes a."""
    return sorted((a, b) for a in edges for b in edges[a] if a < b and a in edges.get(b, {}))


def describe_pair(a, b, edges, noun):
    lines = [f"{noun} {a} and {b} include each other:"]
    for x, y in ((a, b), (b, a)):
        path, target = edges[x][y][0]
        lines.append(f"  {x} -> {y}: {path} includes {target} ({len(edges[x][y])} in all)")
    return lines


def describe_ring(ring, edges):
    lines = [f"libraries {', '.join(ring)} include each other round a ring:"]
    members = set(ring)
    for a in ring:
        for b in sorted(edges[a]):
            if b in members:
                path, target = edges[a][b][0]
                lines.append(f"  {a} -> {b}: {path} includes {target} ({len(edges[a][b])} in all)")
    return lines


def library_order(edges, libraries):
    """Libraries bottom first: each after everything it includes."""
    order, placed = [], set()
    remaining = sorted(libraries)
    while remaining:
        ready = [lib for lib in remaining if all(dep in placed for dep in edges.get(lib, {}))]
        if not ready:
            return None
        ready.sort()
        for lib in ready:
            order.append(lib)
            placed.add(lib)
        remaining = [lib for lib in remaining if lib not in placed]
    return order


def main():
    global ROOT
    if len(sys.argv) > 1:
        ROOT = os.path.abspath(sys.argv[1])
    root = ROOT
    includes = read_includes(root)
    libs = library_edges(includes)
    units = unit_edges(includes)
    problems = []
    for a, b in mutual_pairs(libs):
        problems += describe_pair(a, b, libs, "libraries")
    # A ring of three or more libraries without a pair among them stops the order too.
    paired = {x for pair in mutual_pairs(libs) for x in pair}
    for ring in find_rings({a: set(b) for a, b in libs.items()}):
        if not paired.intersection(ring):
            problems += describe_ring(ring, libs)
    for a, b in mutual_pairs(units):
        problems += describe_pair(a, b, units, "sources")
    if problems:
        print("layers: the libraries do not include one way")
        print("\n".join(problems))
        return 1
    libraries = {library_of(path) for path in includes}
    order = library_order(libs, libraries)
    print("layers: the libraries include one way, bottom first:")
    for lib in order:
        below = ", ".join(sorted(libs.get(lib, {}))) or "nothing of ours"
        print(f"  {lib:<16} includes {below}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
