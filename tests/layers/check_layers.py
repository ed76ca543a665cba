#!/usr/bin/env python3
"""Keeps the libraries in their order.

The order is the table of docs/architecture.md: a library may link and include only libraries on
lines above its own. The link graph comes from the build (the file the configure step writes: each
library with the libraries it links); the includes from the sources. Fails, naming every offending
edge, on a cycle, on a link or include that runs up the order or to a library that is not linked,
on a library below the windows that links Qt Widgets or Qt Print Support, and on a source folder
that the table does not place.

    check_layers.py SOURCE_DIR LINK_GRAPH_FILE
"""
import os
import re
import sys

WIDGET_LIBRARIES = {"Qt6::Widgets", "Qt6::PrintSupport"}


def read_order(source_dir):
    """(library, folder, layer) rows of the table in docs/architecture.md, lowest first."""
    rows = []
    with open(os.path.join(source_dir, "docs", "architecture.md"), encoding="utf-8") as doc:
        for line in doc:
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) >= 4 and cells[1].startswith("`cv_"):
                rows.append((cells[1].strip("`"), cells[2].strip("`").rstrip("/"), cells[0]))
    return rows


def read_graph(path):
    graph = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if ":" not in line:
                continue
            target, links = line.split(":", 1)
            graph[target.strip()] = [l for l in links.split() if l]
    return graph


def closure(graph, start):
    seen, stack = set(), list(graph.get(start, []))
    while stack:
        node = stack.pop()
        if node in seen:
            continue
        seen.add(node)
        stack.extend(graph.get(node, []))
    return seen


def find_cycle(graph):
    state = {}

    def visit(node, path):
        state[node] = "open"
        for nxt in graph.get(node, []):
            if nxt not in graph:
                continue
            if state.get(nxt) == "open":
                return path + [node, nxt]
            if nxt not in state:
                found = visit(nxt, path + [node])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in graph:
        if node not in state:
            found = visit(node, [])
            if found:
                return found[found.index(found[-1]):]
    return None


def main(source_dir, graph_file):
    rows = read_order(source_dir)
    problems = []
    if not rows:
        return ["docs/architecture.md has no table of libraries"]
    position = {library: i for i, (library, _, _) in enumerate(rows)}
    folder_of = {library: folder for library, folder, _ in rows}
    library_of = {folder: library for library, folder, _ in rows}
    windows = next((i for i, (_, _, layer) in enumerate(rows) if layer.lower().startswith("windows")), len(rows))
    graph = read_graph(graph_file)

    for folder in sorted(os.listdir(os.path.join(source_dir, "src"))):
        path = os.path.join(source_dir, "src", folder)
        if os.path.isdir(path) and os.path.exists(os.path.join(path, "CMakeLists.txt")) and f"src/{folder}" not in library_of:
            problems.append(f"src/{folder}/ is a library that docs/architecture.md does not place")
    for library in position:
        if library not in graph:
            problems.append(f"{library} is in docs/architecture.md but the build has no such library")

    cycle = find_cycle({k: [l for l in v if l in graph] for k, v in graph.items()})
    if cycle:
        problems.append("the libraries link in a cycle: " + " -> ".join(cycle))

    for library, links in sorted(graph.items()):
        if library not in position:
            continue
        for linked in links:
            if linked in position and position[linked] >= position[library]:
                problems.append(f"{library} links {linked}, which is not below it in docs/architecture.md")
        if position[library] < windows:
            reached = closure(graph, library) | set(links)
            for widget_library in sorted(WIDGET_LIBRARIES & reached):
                via = [l for l in links if l == widget_library or widget_library in closure(graph, l)]
                problems.append(f"{library} is below the windows but links {widget_library}"
                                f" (through {', '.join(via)})")

    include = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/[^"]+"', re.M)
    for library, folder in folder_of.items():
        reachable = closure(graph, library)
        directory = os.path.join(source_dir, folder)
        if not os.path.isdir(directory):
            continue
        for name in sorted(os.listdir(directory)):
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(directory, name), encoding="utf-8", errors="replace") as source:
                for match in include.finditer(source.read()):
                    target = library_of.get("src/" + match.group(1))
                    if target and target != library and target not in reachable:
                        problems.append(f"{folder}/{name} includes {match.group(1)}/..., but {library} does not link"
                                        f" {target}" + (" (it is above it)" if position[target] > position[library] else ""))
    return problems


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    found = main(sys.argv[1], sys.argv[2])
    for problem in found:
        print(problem)
    print(f"{len(found)} problem(s)" if found else "The libraries stand in their order.")
    sys.exit(1 if found else 0)
