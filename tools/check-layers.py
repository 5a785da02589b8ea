#!/usr/bin/env python3
"""Checks the installer's include lines against its rooms; exits 1 on any fault.

The rooms and the rooms each may use come from src/CMakeLists.txt (installtool_add_room). Faults:
- an include that names no room ("Setup.h" instead of "wizard/Setup.h") or a header that its room
  does not list;
- an include that runs against the layering: into a room that the including room does not use,
  directly or through the rooms it uses;
- a cycle among the rooms that they declare to use (an include cycle needs one, or an upward include);
- a folder of src/ with code that is no room.

Usage: tools/check-layers.py [project folder]
"""

import os
import re
import sys

ROOM_CALL = re.compile(r'installtool_add_room\(\s*([\w/]+)(.*?)\)', re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
CODE = ('.cpp', '.h')


def read_rooms(cmake_text):
    """Room folder -> (listed files, rooms it uses), from the installtool_add_room calls."""
    text = re.sub(r'#[^\n]*', '', cmake_text)
    # Files a room lists through a variable, whatever the platform: every value the variable is set to.
    values = {}
    for name, body in re.findall(r'\bset\(\s*(\w+)(.*?)\)', text, re.S):
        values.setdefault(name, []).extend(body.split())
    rooms = {}
    for folder, body in ROOM_CALL.findall(text):
        words = []
        for word in body.split():
            variable = re.fullmatch(r'\$\{(\w+)\}', word)
            words.extend(values.get(variable.group(1), [word]) if variable else [word])
        part, files, uses = None, set(), set()
        for word in words:
            if word in ('SOURCES', 'ROOMS', 'LIBRARIES'):
                part = word
            elif part == 'SOURCES' and word.endswith(CODE):
                files.add(word)
            elif part == 'ROOMS' and not word.startswith('$'):
                uses.add(word)
        known = rooms.setdefault(folder, (set(), set()))
        known[0].update(files)
        known[1].update(uses)
    return rooms


def find_cycle(graph):
    """One cycle of the graph as a list of nodes, or None."""
    state = {}

    def visit(node, path):
        state[node] = 'open'
        path.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 'open':
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt, path)
                if found:
                    return found
        path.pop()
        state[node] = 'done'
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def below(rooms, folder):
    """Every room that folder may include: the rooms it uses and theirs."""
    seen, todo = set(), list(rooms[folder][1])
    while todo:
        room = todo.pop()
        if room in seen or room not in rooms:
            continue
        seen.add(room)
        todo.extend(rooms[room][1])
    return seen


def check(top):
    src = os.path.join(top, 'src')
    with open(os.path.join(src, 'CMakeLists.txt'), encoding='utf-8') as f:
        rooms = read_rooms(f.read())
    faults = []
    for folder, (_, uses) in sorted(rooms.items()):
        for used in sorted(uses - set(rooms)):
            faults.append('src/CMakeLists.txt: room %s uses %s, which is no room' % (folder, used))
    cycle = find_cycle({r: uses for r, (_, uses) in rooms.items()})
    if cycle:
        faults.append('src/CMakeLists.txt: the rooms use each other in a circle: ' + ' -> '.join(cycle))

    for path, _, names in os.walk(src):
        folder = os.path.relpath(path, src).replace(os.sep, '/')
        code = sorted(n for n in names if n.endswith(CODE))
        if not code:
            continue
        if folder not in rooms:
            faults.append('src/%s: holds code but is no room' % folder)
            continue
        allowed = below(rooms, folder)
        for name in code:
            where = 'src/%s/%s' % (folder, name)
            with open(os.path.join(path, name), encoding='utf-8') as f:
                text = f.read()
            for line_number, header in ((text.count('\n', 0, m.start()) + 1, m.group(1))
                                        for m in INCLUDE.finditer(text)):
                room, _, file_name = header.rpartition('/')
                at = '%s:%d: "%s"' % (where, line_number, header)
                if not room or room not in rooms:
                    faults.append('%s names no room' % at)
                elif file_name not in rooms[room][0]:
                    faults.append('%s is not listed in room %s' % (at, room))
                elif room != folder and room not in allowed:
                    faults.append('%s runs against the layering: %s does not stand on %s' % (at, folder, room))
    return faults


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    faults = check(os.path.abspath(top))
    for fault in faults:
        print(fault)
    if faults:
        print('check-layers: %d fault(s)' % len(faults), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
