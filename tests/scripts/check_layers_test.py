#!/usr/bin/env python3
"""Tests of scripts/check-layers.py on small made-up repositories."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check-layers.py')

# A layered core library and an application above it; each case below changes or adds files.
BASE = {
    'Tarnwick/LAYERS': '# lowest first\nsupport   # utilities\nmodel/values\nmodel\n',
    'Tarnwick/support/Json.h': '#pragma once\n',
    'Tarnwick/model/values/Size.h': '#include "Tarnwick/support/Json.h"\n',
    'Tarnwick/model/Tree.h': '#include "Tarnwick/model/values/Size.h"\n#include "Tarnwick/model/Node.h"\n',
    'Tarnwick/model/Node.h': '#pragma once\n',
    'Tarnwick/model/Tree.cpp': '#include "Tarnwick/model/Tree.h"\n#include <vector>\n#include "Tarnwick/support/Json.h"\n',
    'Sondrel/LAYERS': 'shell\n.\n',
    'Sondrel/shell/Window.h': '#include "Tarnwick/model/Tree.h"\n#include "Ellesmoor/Probe.h"\n',
    'Sondrel/main.cpp': '#include "Sondrel/shell/Window.h"\n',
    'Ellesmoor/Probe.h': '#include "Tarnwick/support/Json.h"\n',
    'Ellesmoor/photos/Photos.cpp': '#include "Ellesmoor/Probe.h"\n',
}

CASES = [
    # name, files changed (None removes one), expected exit code, texts the output must hold
    ('layered', {}, 0, ['all go down']),
    ('upward include', {'Tarnwick/model/values/Size.cpp': '\n#include "Tarnwick/model/Tree.h"\n'}, 1,
     ['Tarnwick/model/values/Size.cpp:2: includes "Tarnwick/model/Tree.h"', '"model/values" (layer 2)',
      '"model" (layer 3)']),
    ('parent may not include its sub-directory listed above it',
     {'Tarnwick/LAYERS': 'support\nmodel\nmodel/values\n'}, 1, ['"model" (layer 2) may not include "model/values"']),
    ('angle-bracket include', {'Tarnwick/support/Json.cpp': '#include <Tarnwick/model/Node.h>\n'}, 1,
     ['Tarnwick/support/Json.cpp:1']),
    ('core includes the application', {'Tarnwick/model/Node.h': '#include "Sondrel/shell/Window.h"\n'}, 1,
     ['Tarnwick may not include Sondrel']),
    ('platform services include the application', {'Ellesmoor/Probe.cpp': '#include "Sondrel/shell/Window.h"\n'}, 1,
     ['Ellesmoor may not include Sondrel']),
    ('unlisted directory', {'Tarnwick/search/Index.h': '#include "Tarnwick/model/Tree.h"\n'}, 1,
     ['"search" holds sources but is not listed']),
    ('listed directory without sources', {'Tarnwick/LAYERS': 'support\nmodel/values\nlayout\nmodel\n'}, 1,
     ['"layout" is listed but holds no .h or .cpp file']),
    ('directory listed twice', {'Tarnwick/LAYERS': 'support\nmodel/values\nmodel\nsupport/\n'}, 1,
     ['"support" is listed twice']),
    ('include of a directory nobody lists', {'Tarnwick/model/Node.h': '#include "Tarnwick/generated/Info.h"\n'}, 1,
     ['"generated" is not listed in Tarnwick/LAYERS']),
    ('library top may not be included from below', {'Sondrel/shell/Window.cpp': '#include "Sondrel/App.h"\n',
                                                    'Sondrel/App.h': '#pragma once\n'}, 1,
     ['"shell" (layer 1) may not include "."']),
    ('commented-out include is not read', {'Tarnwick/support/Json.cpp': '// #include "Tarnwick/model/Tree.h"\n'}, 0, []),
    ('a library without LAYERS is one unit', {'Ellesmoor/Probe.cpp': '#include "Ellesmoor/photos/Photos.h"\n',
                                              'Ellesmoor/photos/Photos.h': '#pragma once\n'}, 0, []),
    ('a library without LAYERS keeps the libraries\' order', {'Sondrel/LAYERS': None,
                                                             'Tarnwick/model/Node.cpp': '#include "Ellesmoor/Probe.h"\n'},
     1, ['Tarnwick may not include Ellesmoor']),
]


def run_on(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            if text is None:
                continue
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w', encoding='utf-8') as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True, check=False)
        return done.returncode, done.stdout + done.stderr


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, changes, code, texts in CASES:
            with self.subTest(name):
                returned, output = run_on({**BASE, **changes})
                self.assertEqual(returned, code, output)
                for text in texts:
                    self.assertIn(text, output)

    def test_every_problem_is_reported(self):
        returned, output = run_on({**BASE, 'Tarnwick/support/A.cpp': '#include "Tarnwick/model/Tree.h"\n'
                                                                     '#include "Tarnwick/model/values/Size.h"\n'})
        self.assertEqual(returned, 1, output)
        self.assertIn('A.cpp:1:', output)
        self.assertIn('A.cpp:2:', output)
        self.assertIn('2 problem(s)', output)


if __name__ == '__main__':
    unittest.main()
