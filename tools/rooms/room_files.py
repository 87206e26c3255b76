"""Rewrites the room templates under an asset folder's Stages/ in place, in the format they are kept in
(json.dumps with an indent of 1 and a final newline)."""
import json
import pathlib


def rewrite_rooms(assets, fix):
    """Calls fix(room) on every room template; a room for which it returns a count above 0 is written
    back. Returns the sum of the counts."""
    total = 0
    for f in sorted(pathlib.Path(assets).glob('Stages/**/*.json')):
        room = json.loads(f.read_text())
        changed = fix(room)
        if changed:
            f.write_text(json.dumps(room, indent=1) + "\n")
            total += changed
    return total
