#!/usr/bin/env python3
"""Fails when a library's folders include each other other than downwards.

Usage: check-layers.py [ROOT]   (default: the repository holding this script)

Each library with a LAYERS file (Tarnwick/LAYERS, Ellesmoor/LAYERS, Sondrel/LAYERS) lists its folders,
one a line relative to the library's root ("." for the root itself), from the ground up; blank lines and
`#` comments are ignored. A file may include a file of its own folder or of any folder listed before its
own. Every folder holding a .h or .cpp must be listed. Across libraries, Tarnwick includes neither of the
others and Ellesmoor includes only Tarnwick. Prints one line per offending include and exits 1.
"""
import os
import re
import sys

LIBRARIES = ('Tarnwick', 'Ellesmoor', 'Sondrel')
SUFFIXES = ('.h', '.hpp', '.cpp', '.cc')
INCLUDE = re.compile(r'\s*#\s*include\s*[<"](' + '|'.join(LIBRARIES) + r')/([^">]+)[">]')


def read_layers(path):
    layers = []
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            folder = os.path.normpath(line).replace(os.sep, '/')
            if folder in layers:
                raise SystemExit(f'{path}:{number}: {folder} is listed twice')
            layers.append(folder)
    return layers


def folder_of(relative_file):
    folder = os.path.dirname(relative_file)
    return folder if folder else '.'


def check_library(root, library, layers, problems):
    rank = {folder: i for i, folder in enumerate(layers)}
    base = os.path.join(root, library)
    for dirpath, dirnames, files in os.walk(base):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith('.'))
        for name in sorted(files):
            if not name.endswith(SUFFIXES):
                continue
            path = os.path.join(dirpath, name)
            shown = os.path.relpath(path, root)
            source = folder_of(os.path.relpath(path, base).replace(os.sep, '/'))
            if source not in rank:
                problems.append(f'{shown}: its folder {library}/{source} is not listed in {library}/LAYERS')
                continue
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    other, target_file = m.group(1), m.group(2)
                    if other != library:
                        if LIBRARIES.index(other) > LIBRARIES.index(library):
                            problems.append(f'{shown}:{number}: {library} includes {other}, which sits above it')
                        continue
                    target = folder_of(target_file)
                    if target not in rank:
                        problems.append(f'{shown}:{number}: includes {library}/{target}, a folder not listed in '
                                        f'{library}/LAYERS')
                    elif rank[target] > rank[source]:
                        problems.append(f'{shown}:{number}: {library}/{source} includes {library}/{target}, '
                                        f'a layer above it ({library}/LAYERS lists it later)')


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    problems = []
    checked = []
    for library in LIBRARIES:
        layers_file = os.path.join(root, library, 'LAYERS')
        if os.path.isfile(layers_file):
            check_library(root, library, read_layers(layers_file), problems)
            checked.append(library)
    for problem in problems:
        print(problem)
    if problems:
        print(f'{len(problems)} breaks of the layers')
        return 1
    print(f'layers hold: {", ".join(checked) or "no library has a LAYERS file"}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
