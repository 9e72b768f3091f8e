#!/usr/bin/env python3
"""The layer check on small trees: a clean tree passes, an upward include, an
include out of a folder beside the layers and a missing order fail, each
offending include named with its file and line."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'check-layers')

LAYOUT = """# Architecture

## Layout
The folders from the ground up.

1. `low/` the ground.
2. `mid/` above it.
3. `top/` above both.

Beside the layers:
- `side/` a library of its own.

## Something else
1. `top/` is not read again here.
"""


class CheckLayers(unittest.TestCase):
    def tree(self, files, layout=LAYOUT):
        root = tempfile.mkdtemp()
        self.addCleanup(lambda: subprocess.run(['rm', '-rf', root]))
        os.makedirs(os.path.join(root, 'docs'))
        if layout is not None:
            with open(os.path.join(root, 'docs', 'architecture.md'), 'w') as f:
                f.write(layout)
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w') as f:
                f.write(text)
        return root

    def run_check(self, root):
        return subprocess.run([sys.executable, CHECK, '--root', root], capture_output=True, text=True)

    CLEAN = {
        'low/A.hpp': '#pragma once\n#include <vector>\n',
        'mid/B.hpp': '#include "low/A.hpp"\n#include "side/s.h"\n',
        'mid/B/part.cpp': '#include "mid/B.hpp"\n#include "local.hpp"\n',
        'top/C.cpp': '#include "mid/B.hpp"\n#include "low/A.hpp"\n',
        'side/s.c': '#include "s.h"\n#include "side/s.h"\n',
        'tests/t.cpp': '#include "top/C.hpp"\n',
    }

    def test_clean_tree_passes(self):
        r = self.run_check(self.tree(self.CLEAN))
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn('every include points down', r.stdout)

    def test_planted_includes_fail_with_their_places(self):
        cases = [
            ('low/A.cpp', '#include "low/A.hpp"\n\n#include "mid/B.hpp"\n',
             'low/A.cpp:3: includes "mid/B.hpp" of the layer mid/, above its own layer low/'),
            ('mid/B/deep.hpp', '#include "top/C.hpp"\n',
             'mid/B/deep.hpp:1: includes "top/C.hpp" of the layer top/, above its own layer mid/'),
            ('side/t.c', '  #  include "low/A.hpp"\n',
             'side/t.c:1: includes "low/A.hpp" of low/, but side/ stands beside the layers and includes only itself'),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path):
                files = dict(self.CLEAN)
                files[path] = text
                r = self.run_check(self.tree(files))
                self.assertEqual(r.returncode, 1, r.stdout)
                self.assertIn(expected, r.stdout.splitlines())

    def test_folder_beside_may_include_the_folders_its_line_names(self):
        layout = LAYOUT.replace('- `side/` a library of its own.\n',
                                '- `side/` a library of its own.\n'
                                '- `run/` a runtime; it also includes `side/` (its sender).\n')
        files = dict(self.CLEAN)
        files['run/r.cpp'] = '#include "side/s.h"\n#include "run/r.h"\n'
        r = self.run_check(self.tree(files, layout))
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        # Only the folders named there: a layer stays out of reach, and the
        # folder named may not include back.
        files['run/r.cpp'] = '#include "low/A.hpp"\n'
        files['side/u.c'] = '#include "run/r.h"\n'
        r = self.run_check(self.tree(files, layout))
        self.assertEqual(r.returncode, 1)
        self.assertIn('run/r.cpp:1: includes "low/A.hpp" of low/, but run/ stands beside the layers and includes only itself',
                      r.stdout.splitlines())
        self.assertIn('side/u.c:1: includes "run/r.h" of run/, but side/ stands beside the layers and includes only itself',
                      r.stdout.splitlines())

    def test_every_offending_include_is_listed(self):
        files = dict(self.CLEAN)
        files['low/X.cpp'] = '#include "mid/B.hpp"\n#include "top/C.hpp"\n'
        r = self.run_check(self.tree(files))
        self.assertEqual(r.returncode, 1)
        self.assertEqual(len([l for l in r.stdout.splitlines() if l.startswith('low/X.cpp:')]), 2)

    def test_missing_order_is_an_error(self):
        for layout in (None, '# Architecture\n\n## Layout\nNo list.\n'):
            with self.subTest(layout=layout):
                r = self.run_check(self.tree(self.CLEAN, layout))
                self.assertEqual(r.returncode, 2)


if __name__ == '__main__':
    unittest.main()
