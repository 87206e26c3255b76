#!/usr/bin/env python3
"""Moves the stage badge of every room under assets/Stages from the bottom-left corner of the screen to
the top-right corner, level with the coin counter: the top band of the screen shows the room's far end
and what lies beyond it, while the bottom of the screen shows the floor behind the farmhand.

Run over an asset folder: `tools/rooms/stage_badge_top.py assets`; badges already at the top are left
alone.
"""
import sys, pathlib
from room_files import rewrite_rooms
root = pathlib.Path(sys.argv[1])
# badge, label and number: (position at the bottom-left, position at the top-right)
moves = {'StageBadge': ([50, 60], [-50, -50]), 'StageLabel': ([70, 60], [-190, -50]),
         'StageText': ([260, 60], [-60, -50])}
changed = 0
def fix(e):
    global changed
    if e.get('name') in moves:
        for c in e['components']:
            if c['type'] == 'RectTransform' and c.get('anchorMin') == [0, 0] and c.get('pivot') == [0, 0] \
                    and c.get('anchoredPosition') == moves[e['name']][0]:
                c['anchorMin'] = [1, 1]; c['anchorMax'] = [1, 1]; c['pivot'] = [1, 1]
                c['anchoredPosition'] = moves[e['name']][1]; changed += 1
    for c in e.get('children', []): fix(c)
def fix_room(room):
    global changed
    before = changed
    fix(room)
    return changed - before
print("stage badges moved:", rewrite_rooms(root, fix_room))
