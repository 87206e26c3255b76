#!/usr/bin/env python3
"""Turns off the blob shadow of every ground-level slab (floors, paths: boxes whose top is at most 0.25
above the ground) of every room under assets/Stages, so that only what stands on the floor casts one.

Run over an asset folder: `tools/rooms/no_ground_shadows.py assets`; slabs already without a shadow
are left alone.
"""
import sys, pathlib
from room_files import rewrite_rooms
root = pathlib.Path(sys.argv[1])
changed = 0
def fix(e, offset, scale):
    global changed
    p = e.get('position', [0, 0, 0]); s = e.get('scale', [1, 1, 1])
    at = [offset[i] + p[i] * scale[i] for i in range(3)]
    size = [scale[i] * s[i] for i in range(3)]
    for c in e.get('components', []):
        if c['type'] == 'MeshRenderer' and c.get('mesh', 'Box') == 'Box' and at[1] + size[1] / 2 <= 0.25:
            if c.get('castShadow', True):
                c['castShadow'] = False; changed += 1
    for c in e.get('children', []): fix(c, at, size)
def fix_room(room):
    global changed
    before = changed
    fix(room, [0, 0, 0], [1, 1, 1])
    return changed - before
print("ground slabs without a shadow:", rewrite_rooms(root, fix_room))
