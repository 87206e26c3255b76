"""The room layouts: where the obstacles of a normal room stand, in the room's own units.

A room's floor runs from x -8 to 8 and from z -5 (the back wall, behind the farmhand) to 25 (the gate
wall); the farmhand comes in at (0, -1) and the gate is 3.5 units wide at x 0. Every layout leaves the
way from the entry to the gate open and the floor in one piece, so every enemy can walk to the farmhand
(the room test checks it on the navigation mesh).

Pieces, drawn in each chapter's own look (chapters.py):
  pillar(x, z)            a tall blocker, 1.2 x 1.2 (stone, silo, tree, pine, obelisk)
  block(x, z, w, d)       a low blocker w x d, 1.2 high (crates and hay, pumpkins, hives, rocks, crypts)
  fence(x, z, length, a)  a thin fence along axis a ('x' or 'z'), 1 high
  water(x, z, w, d)       a pond w x d: walked around, thrown over (pond, ditch, ice, ooze)
"""


def pillar(x, z):
    return ('pillar', x, z, 1.2, 1.2)


def block(x, z, w=1.2, d=1.2):
    return ('block', x, z, w, d)


def fence(x, z, length, axis):
    return ('fence', x, z, length, 0.3) if axis == 'x' else ('fence', x, z, 0.3, length)


def water(x, z, w, d):
    return ('water', x, z, w, d)


LAYOUTS = {
    'FourPillars': [pillar(-4, 6), pillar(4, 6), pillar(-4, 16), pillar(4, 16)],
    'HayRow': [block(-5, 10, 1.6, 1.2), block(-2.8, 10, 1.6, 1.2), block(2.8, 10, 1.6, 1.2),
               block(5, 10, 1.6, 1.2)],
    'Corral': [fence(-4, 8, 6, 'z'), fence(4, 8, 6, 'z'), fence(0, 17, 6, 'x')],
    'Crates': [block(-5, 4), block(5, 7), block(-2, 13), block(3, 18), pillar(0, 9)],
    'Switchback': [fence(-3, 7, 9, 'x'), fence(3, 15, 9, 'x')],
    'Cross': [pillar(0, 12), block(0, 8.5, 1.2, 1.6), block(0, 15.5, 1.2, 1.6), block(-3.5, 12, 1.6, 1.2),
              block(3.5, 12, 1.6, 1.2)],
    'Diagonal': [pillar(-5, 5), pillar(-2, 10), pillar(2, 15), pillar(5, 20), fence(-6, 16, 3, 'x'),
                 fence(6, 8, 3, 'x')],
    'Pond': [water(0, 12, 6, 5), pillar(-5, 4), pillar(5, 20)],
    'TwinPonds': [water(-5.5, 8.5, 5, 4), water(5.5, 16.5, 5, 4), pillar(4, 5), pillar(-4, 20)],
    'Stream': [water(-5, 13, 6, 2.5), water(5, 13, 6, 2.5), pillar(-3, 5), pillar(3, 20)],
    'Hedgerows': [fence(-4, 6.5, 7, 'x'), fence(4.5, 12, 7, 'x'), fence(-4.5, 18, 7, 'x')],
    'Ring': [block(-3, 12, 1.2, 4), block(3, 12, 1.2, 4), block(0, 7.5, 3, 1.2), block(0, 16.5, 3, 1.2)],
    'Scattered': [pillar(-5, 3), pillar(-1, 7), pillar(5, 5), pillar(-4, 14), pillar(2, 12), pillar(5, 17),
                  pillar(-2, 20)],
    'Lanes': [fence(-3, 11, 12, 'z'), fence(3, 11, 12, 'z'), block(0, 19, 1.6, 1.2)],
    'SidePools': [water(-6.25, 12, 3.5, 10), water(6.25, 12, 3.5, 10), pillar(0, 8), pillar(0, 17)],
    'Grid': [pillar(x, z) for x in (-4.5, 0, 4.5) for z in (5, 12, 19)],
    'Moat': [water(0, 12, 3, 3), block(-4, 7, 2.4, 1.2), block(4, 7, 2.4, 1.2), block(-4, 17, 2.4, 1.2),
             block(4, 17, 2.4, 1.2)],
    'Bastions': [block(-6.5, 9, 3, 1.2), block(6.5, 9, 3, 1.2), pillar(-2, 15), pillar(2, 15),
                 fence(0, 20, 6, 'x')],
}


# Between two pieces, or a piece and a wall, there is either no way through (at most CLOSED_GAP: the
# navigation mesh keeps its walkers 0.55 from both sides) or a way an enemy walks in and out of freely
# (at least OPEN_GAP). A gap in between is a nook where an enemy gets stuck out of reach of the throws.
CLOSED_GAP, OPEN_GAP = 0.7, 2.0
WALLS = [(-100, -8, -100, 100), (8, 100, -100, 100), (-100, 100, -100, -5), (-100, 100, 25, 100)]


def nooks(pieces):
    """The pairs of pieces (or a piece and a wall) that leave a nook between them."""
    def rect(p):
        _, x, z, w, d = p
        return (x - w / 2, x + w / 2, z - d / 2, z + d / 2)

    def gap(a, b):
        dx = max(0.0, max(a[0], b[0]) - min(a[1], b[1]))
        dz = max(0.0, max(a[2], b[2]) - min(a[3], b[3]))
        return (dx * dx + dz * dz) ** 0.5

    rects = [rect(p) for p in pieces]
    out = []
    for i, a in enumerate(rects):
        for j, b in enumerate(rects[i + 1:] + WALLS):
            if CLOSED_GAP < gap(a, b) < OPEN_GAP:
                out.append((pieces[i], pieces[i + 1 + j] if i + 1 + j < len(pieces) else 'wall'))
    return out


def mirrored(pieces):
    """The layout seen in a mirror (x to -x): a chapter that reuses a shape of another turns it round."""
    return [(kind, -x, z, w, d) for (kind, x, z, w, d) in pieces]
