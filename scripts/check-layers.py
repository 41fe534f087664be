#!/usr/bin/env python3
"""Checks that every include of the libraries goes down their layers.

Usage: check-layers.py [ROOT]   (default: the repository that holds this script)

The libraries stand in the order Tarnwick < Ellesmoor < Sondrel: a library may include the ones before
it and never one after it. Inside a library that has a LAYERS file (Tarnwick/LAYERS, Sondrel/LAYERS,
Ellesmoor/LAYERS), that file lists its directories from the ground up, one a line, relative to the
library's folder ("." for the folder itself, "model/base" for a sub-directory); blank lines and
everything after a "#" are ignored. A file may include files of its own directory and of any directory
listed before it; a sub-directory is a directory of its own, with no rights over its parent or its
parent over it. Every directory that holds a .h or .cpp file must be listed, and only those.

Reads the `#include "Lib/..."` (or <Lib/...>) lines of every .h, .hpp, .cpp and .cc file of the
libraries. Prints each include that goes up, with its file and line, and exits 1 when there is one or
when a LAYERS file is wrong; prints a one-line summary and exits 0 otherwise.
"""
import os
import posixpath
import re
import sys

LIBRARIES = ('Tarnwick', 'Ellesmoor', 'Sondrel')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc')
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]((' + '|'.join(LIBRARIES) + r')/[^">]+)[">]')


def directory_of(path_in_library):
    """The directory of a library-relative path, "." for a file at the library's top."""
    directory = os.path.dirname(path_in_library)
    return directory if directory else '.'


def source_files(library_root):
    """Library-relative paths of the library's sources, in a stable order."""
    found = []
    for dirpath, dirnames, files in os.walk(library_root):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith('.'))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                found.append(os.path.relpath(os.path.join(dirpath, name), library_root).replace(os.sep, '/'))
    return found


def read_layers(path):
    """The directories of a LAYERS file, lowest first, and the problems found in it."""
    layers, problems = [], []
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            entry = line.split('#', 1)[0].strip()
            if not entry:
                continue
            entry = posixpath.normpath(entry)
            if entry in layers:
                problems.append(f'{path}:{number}: "{entry}" is listed twice')
            else:
                layers.append(entry)
    return layers, problems


class Library:
    def __init__(self, root, name):
        self.name = name
        self.root = os.path.join(root, name)
        self.files = source_files(self.root)
        self.layers_path = os.path.join(self.root, 'LAYERS')
        self.layers, self.problems = None, []
        if os.path.isfile(self.layers_path):
            self.layers, self.problems = read_layers(self.layers_path)
            self.check_listing(os.path.join(name, 'LAYERS'))

    def check_listing(self, shown_path):
        present = {directory_of(f) for f in self.files}
        for directory in sorted(present - set(self.layers)):
            self.problems.append(f'{shown_path}: the directory "{directory}" holds sources but is not listed')
        for directory in self.layers:
            if directory not in present:
                self.problems.append(f'{shown_path}: "{directory}" is listed but holds no .h or .cpp file')

    def rank(self, directory):
        return self.layers.index(directory) if directory in self.layers else None


def check(root):
    libraries = {name: Library(root, name) for name in LIBRARIES if os.path.isdir(os.path.join(root, name))}
    problems = [p for library in libraries.values() for p in library.problems]
    includes = 0
    for library in libraries.values():
        for path in library.files:
            shown = f'{library.name}/{path}'
            with open(os.path.join(library.root, path), encoding='utf-8', errors='replace') as f:
                lines = f.readlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                includes += 1
                target, target_library = match.group(1), match.group(2)
                problem = judge(library, path, target, target_library)
                if problem:
                    problems.append(f'{shown}:{number}: includes "{target}": {problem}')
    return problems, includes, libraries


def judge(library, path, target, target_library):
    """Why an include of `target` from the library-relative `path` breaks the layers, or None."""
    if target_library != library.name:
        if LIBRARIES.index(target_library) > LIBRARIES.index(library.name):
            order = ' < '.join(LIBRARIES)
            return f'{library.name} may not include {target_library}, which stands above it ({order})'
        return None
    if library.layers is None:
        return None
    source = directory_of(path)
    destination = directory_of(target[len(library.name) + 1:])
    if destination == source:
        return None
    source_rank, destination_rank = library.rank(source), library.rank(destination)
    if destination_rank is None:
        return f'the directory "{destination}" is not listed in {library.name}/LAYERS'
    if source_rank is not None and destination_rank > source_rank:
        return (f'"{source}" (layer {source_rank + 1}) may not include "{destination}" '
                f'(layer {destination_rank + 1}), which {library.name}/LAYERS lists above it')
    return None


def main(argv):
    root = argv[0] if argv else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    problems, includes, libraries = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f'check-layers: {len(problems)} problem(s); includes must only go down the layers')
        return 1
    layered = ', '.join(f'{lib.name} {len(lib.layers)} layers' for lib in libraries.values() if lib.layers is not None)
    print(f'check-layers: {includes} includes checked ({layered or "no LAYERS files"}): all go down')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
