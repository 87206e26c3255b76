#!/usr/bin/env python3
"""Thickens the outer walls of every room under assets/Stages to 1.5 units, keeping their inner faces.

Half-unit walls let enemies that squeeze the farmhand against them push it through and off the
floor. Run once over an asset folder: `tools/rooms/thicken_walls.py assets`; walls that are already
thick are left alone.
"""
import sys, pathlib
from room_files import rewrite_rooms
root = pathlib.Path(sys.argv[1])
changed = 0
def fix(e):
    global changed
    n = e.get('name')
    s = e.get('scale'); p = e.get('position')
    if n in ('WallLeft', 'WallRight') and s and p and abs(s[0] - 0.5) < 1e-6:
        sign = 1 if p[0] > 0 else -1
        s[0] = 1.5; p[0] = p[0] + sign * 0.5; changed += 1
    if n == 'WallBack' and s and p and abs(s[2] - 0.5) < 1e-6:
        s[2] = 1.5; p[2] = p[2] - 0.5; s[0] = s[0] + 2; changed += 1
    for c in e.get('children', []): fix(c)
def fix_room(room):
    global changed
    before = changed
    fix(room)
    return changed - before
print("walls thickened:", rewrite_rooms(root, fix_room))
