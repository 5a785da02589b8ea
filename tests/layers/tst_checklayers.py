#!/usr/bin/env python3
"""tools/check-layers.py on the project itself and on small trees made with one fault each."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = sys.argv[1]
PROJECT = sys.argv[2]

# Three rooms: low at the bottom, mid on it, top on mid.
ROOMS = """
installtool_add_room(low SOURCES Low.cpp Low.h)
installtool_add_room(mid SOURCES Mid.cpp Mid.h ROOMS low LIBRARIES Qt5::Core)
# a comment that names installtool_add_room(nothing) is no room
set(top_extra Extra.h)
installtool_add_room(mid/top SOURCES Top.cpp Top.h ${top_extra} ROOMS mid)
"""
FILES = {
    'low/Low.h': '#pragma once\n',
    'low/Low.cpp': '#include "low/Low.h"\n',
    'mid/Mid.h': '#pragma once\n#include "low/Low.h"\n',
    'mid/Mid.cpp': '#include "mid/Mid.h"\n',
    'mid/top/Top.h': '#pragma once\n#include "mid/top/Extra.h"\n',
    'mid/top/Extra.h': '#pragma once\n',
    'mid/top/Top.cpp': '#include "mid/top/Top.h"\n\n#include "low/Low.h"\n#include "mid/Mid.h"\n',
}


def run_check(top):
    return subprocess.run([sys.executable, CHECK, top], capture_output=True, text=True)


class CheckLayers(unittest.TestCase):
    def test_project(self):
        result = run_check(PROJECT)
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_faults(self):
        cases = [
            # name, file changed, its text, rooms text or None, what the report says
            ('clean', None, None, None, None),
            ('upward', 'low/Low.cpp', '#include "low/Low.h"\n#include "mid/Mid.h"\n', None,
             'src/low/Low.cpp:2: "mid/Mid.h" runs against the layering: low does not stand on mid'),
            ('bare name', 'mid/Mid.cpp', '#include "Mid.h"\n', None, '"Mid.h" names no room'),
            ('unlisted header', 'mid/Mid.cpp', '#include "mid/Mid.h"\n#include "low/Other.h"\n', None,
             '"low/Other.h" is not listed in room low'),
            ('folder without room', 'loose/Loose.cpp', '\n', None, 'src/loose: holds code but is no room'),
            ('declared circle', None, None, ROOMS.replace('SOURCES Low.cpp Low.h', 'SOURCES Low.cpp Low.h ROOMS mid/top'),
             'the rooms use each other in a circle'),
            ('unknown room used', None, None, ROOMS.replace('ROOMS mid)', 'ROOMS mid side)'),
             'room mid/top uses side, which is no room'),
        ]
        for name, changed, text, rooms, expected in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as top:
                files = dict(FILES)
                if changed:
                    files[changed] = text
                for path, content in files.items():
                    os.makedirs(os.path.dirname(os.path.join(top, 'src', path)), exist_ok=True)
                    with open(os.path.join(top, 'src', path), 'w', encoding='utf-8') as f:
                        f.write(content)
                with open(os.path.join(top, 'src', 'CMakeLists.txt'), 'w', encoding='utf-8') as f:
                    f.write(rooms or ROOMS)
                result = run_check(top)
                if expected is None:
                    self.assertEqual((result.returncode, result.stdout), (0, ''))
                else:
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(expected, result.stdout)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
