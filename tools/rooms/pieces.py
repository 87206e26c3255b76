"""How each chapter draws the pieces of a layout, and the entities of a room's shell.

A piece is one entity on the wall layer (tagged "Wall": lunges end on it, projectiles bounce off it,
the navigation mesh goes round it) whose box collider is the piece's footprint; its look is made of
child meshes that carry no collider. Ponds are low: a collider 0.7 high, under the flight of every
throw, so throws cross the water while feet go round it.
"""

FENCE_HEIGHT = 1.0
BLOCK_HEIGHT = 1.2
PILLAR_HEIGHT = 2.4
WATER_HEIGHT = 0.7


def r3(v):
    """Rounds coordinates to what the rooms are written with (no float noise in the files)."""
    return [round(float(x), 3) for x in v]


def mesh(name, shape, position, scale, color, rotation=None, emission=None, shadow=None, opacity=None):
    material = {'color': r3(list(color)[:3]) + [1]}
    if emission is not None:
        material['emission'] = r3(emission)
    if opacity is not None:
        material['opacity'] = opacity
    renderer = {'type': 'MeshRenderer', 'mesh': shape, 'material': material}
    if shadow is not None:
        renderer['castShadow'] = shadow
    e = {'name': name, 'position': r3(position), 'scale': r3(scale), 'components': [renderer]}
    if rotation is not None:
        e['rotation'] = r3(rotation)
    return e


def flat(name, position, scale, color, **kw):
    """A slab that lies on the ground: it casts no shadow."""
    return mesh(name, 'Box', position, scale, color, shadow=False, **kw)


def shade(color, f):
    return [min(1.0, c * f) for c in color]


# --- pillars: 1.2 x 1.2, tall -------------------------------------------------------------------------

def stone_pillar(w, d):
    return [mesh('Stone', 'Box', [0, 1.2, 0], [w, 2.4, d], [0.66, 0.66, 0.68])]


def silo(w, d):
    return [mesh('Body', 'Cylinder', [0, 1.1, 0], [w, 2.2, d], [0.86, 0.84, 0.78]),
            mesh('Band', 'Cylinder', [0, 1.5, 0], [w * 1.04, 0.15, d * 1.04], [0.55, 0.53, 0.5]),
            mesh('Roof', 'Cone', [0, 2.55, 0], [w * 1.1, 0.7, d * 1.1], [0.62, 0.2, 0.15])]


def blossom_tree(w, d):
    return [mesh('Trunk', 'Cylinder', [0, 0.8, 0], [0.4, 1.6, 0.4], [0.45, 0.3, 0.2]),
            mesh('Crown', 'Sphere', [0, 2.0, 0], [1.7, 1.3, 1.7], [0.96, 0.66, 0.78]),
            mesh('Top', 'Sphere', [0.2, 2.55, -0.1], [0.9, 0.7, 0.9], [0.99, 0.8, 0.88])]


def pine(w, d):
    green = [0.14, 0.36, 0.28]
    return [mesh('Trunk', 'Cylinder', [0, 0.35, 0], [0.35, 0.7, 0.35], [0.42, 0.28, 0.18]),
            mesh('Lower', 'Cone', [0, 1.1, 0], [1.6, 1.3, 1.6], green),
            mesh('Upper', 'Cone', [0, 1.9, 0], [1.15, 1.1, 1.15], shade(green, 1.15)),
            mesh('Snow', 'Cone', [0, 2.55, 0], [0.55, 0.5, 0.55], [0.97, 0.98, 1.0])]


def obelisk(w, d):
    return [mesh('Stone', 'Box', [0, 1.0, 0], [w * 0.85, 2.0, d * 0.85], [0.27, 0.23, 0.31]),
            mesh('Tip', 'Cone', [0, 2.35, 0], [w * 0.85, 0.7, d * 0.85], [0.27, 0.23, 0.31]),
            mesh('Rune', 'Box', [0, 1.45, 0], [w * 0.88, 0.16, d * 0.88], [0.4, 0.95, 0.45],
                 emission=[0.25, 0.7, 0.3])]


# --- blocks: w x d, knee high --------------------------------------------------------------------------

def hay_and_crates(w, d):
    if abs(w - d) < 1e-6:
        return [mesh('Crate', 'Box', [0, 0.6, 0], [w, 1.2, d], [0.78, 0.55, 0.32]),
                mesh('Lid', 'Box', [0, 1.21, 0], [w * 0.8, 0.02, d * 0.8], [0.66, 0.45, 0.26], shadow=False)]
    return [mesh('Bale', 'Box', [0, 0.6, 0], [w, 1.2, d], [0.98, 0.82, 0.32]),
            mesh('Band', 'Box', [0, 0.6, 0], [w * 1.02, 1.22, 0.12] if w > d else [0.12, 1.22, d * 1.02],
                 [0.8, 0.6, 0.2])]


def pumpkins(w, d):
    out = []
    n = max(1, round(max(w, d) / 1.2))
    along_x = w >= d
    for i in range(n):
        t = (i + 0.5) / n - 0.5
        x, z = (t * w, 0) if along_x else (0, t * d)
        size = min(w, d) if n > 1 else min(w, d)
        out.append(mesh(f'Pumpkin{i}', 'Sphere', [x, 0.5, z], [size, 1.0, size], [0.95, 0.5, 0.12]))
        out.append(mesh(f'Stem{i}', 'Cylinder', [x, 1.05, z], [0.12, 0.25, 0.12], [0.3, 0.45, 0.15]))
    return out


def beehives(w, d):
    if abs(w - d) < 1e-6:
        return [mesh('Stand', 'Box', [0, 0.15, 0], [w, 0.3, d], [0.5, 0.36, 0.24]),
                mesh('Lower', 'Box', [0, 0.5, 0], [w * 0.9, 0.4, d * 0.9], [0.98, 0.82, 0.3]),
                mesh('Upper', 'Box', [0, 0.88, 0], [w * 0.9, 0.36, d * 0.9], [0.95, 0.72, 0.2]),
                mesh('Roof', 'Box', [0, 1.12, 0], [w, 0.14, d], [0.95, 0.95, 0.9])]
    return [mesh('Hedge', 'Box', [0, 0.6, 0], [w, 1.2, d], [0.2, 0.5, 0.24]),
            mesh('Top', 'Box', [0, 1.22, 0], [w * 0.9, 0.06, d * 0.9], [0.3, 0.6, 0.3], shadow=False)]


def boulders(w, d):
    n = max(1, round(max(w, d) / 1.2))
    along_x = w >= d
    out = []
    for i in range(n):
        t = (i + 0.5) / n - 0.5
        x, z = (t * w, 0) if along_x else (0, t * d)
        sx = w / n if along_x else w
        sz = d if along_x else d / n
        out.append(mesh(f'Rock{i}', 'Sphere', [x, 0.55, z], [sx * 1.05, 1.1, sz * 1.05], [0.58, 0.6, 0.66]))
        out.append(mesh(f'Snow{i}', 'Sphere', [x, 0.95, z], [sx * 0.75, 0.4, sz * 0.75], [0.97, 0.98, 1.0]))
    return out


def crypts(w, d):
    return [mesh('Crypt', 'Box', [0, 0.55, 0], [w, 1.1, d], [0.24, 0.2, 0.29]),
            mesh('Slab', 'Box', [0, 1.14, 0], [w * 1.04, 0.08, d * 1.04], [0.34, 0.3, 0.4]),
            mesh('Cap', 'Sphere', [0, 1.3, 0], [0.5, 0.35, 0.5], [0.72, 0.3, 0.85], emission=[0.4, 0.1, 0.5])]


# --- fences: thin, 1 high --------------------------------------------------------------------------------

def _along(w, d):
    return (w, 'x') if w >= d else (d, 'z')


def _posts(w, d, name, size, height, color, spacing=1.5, cone=None):
    length, axis = _along(w, d)
    n = max(2, int(length / spacing) + 1)
    out = []
    for i in range(n):
        t = -length / 2 + 0.15 + i * (length - 0.3) / (n - 1)
        x, z = (t, 0) if axis == 'x' else (0, t)
        out.append(mesh(f'{name}{i}', 'Box', [x, height / 2, z], [size, height, size], color))
        if cone:
            out.append(mesh(f'Spike{i}', 'Cone', [x, height + 0.12, z], [size * 1.2, 0.25, size * 1.2], cone))
    return out


def wood_fence(w, d):
    return [mesh('Rails', 'Box', [0, 0.5, 0], [w, 1.0, d], [0.7, 0.5, 0.3])]


def picket_fence(w, d):
    white = [0.94, 0.92, 0.86]
    length, axis = _along(w, d)
    rail = [length, 0.1, 0.12] if axis == 'x' else [0.12, 0.1, length]
    return _posts(w, d, 'Post', 0.18, 1.0, white, spacing=0.6) + [
        mesh('RailLow', 'Box', [0, 0.35, 0], rail, white), mesh('RailHigh', 'Box', [0, 0.75, 0], rail, white)]


def hedge(w, d):
    return [mesh('Hedge', 'Box', [0, 0.5, 0], [w + 0.2 if w > d else 0.5, 1.0, d + 0.2 if d > w else 0.5],
                 [0.24, 0.55, 0.28])]


def ice_wall(w, d):
    return [mesh('Ice', 'Box', [0, 0.5, 0], [w + 0.1 if w > d else 0.45, 1.0, d + 0.1 if d > w else 0.45],
                 [0.7, 0.88, 0.98]),
            mesh('Snow', 'Box', [0, 1.02, 0], [w + 0.15 if w > d else 0.5, 0.06, d + 0.15 if d > w else 0.5],
                 [0.98, 0.99, 1.0], shadow=False)]


def iron_fence(w, d):
    length, axis = _along(w, d)
    rail = [length, 0.08, 0.08] if axis == 'x' else [0.08, 0.08, length]
    dark = [0.1, 0.08, 0.12]
    return _posts(w, d, 'Bar', 0.12, 1.0, dark, spacing=0.5, cone=[0.62, 0.3, 0.8]) + [
        mesh('Rail', 'Box', [0, 0.8, 0], rail, dark), flat('Foot', [0, 0.1, 0], [rail[0], 0.2, rail[2]], dark)]


# --- water: w x d, walked round, thrown over -------------------------------------------------------------

def _pool(w, d, surface, rim, emission=None, extras=()):
    out = [flat('Surface', [0, 0.03, 0], [w - 0.3, 0.06, d - 0.3], surface, emission=emission)]
    t = 0.3
    for name, pos, scale in (('RimNear', [0, 0.1, -d / 2 + t / 2], [w, 0.2, t]),
                             ('RimFar', [0, 0.1, d / 2 - t / 2], [w, 0.2, t]),
                             ('RimLeft', [-w / 2 + t / 2, 0.1, 0], [t, 0.2, d - 2 * t]),
                             ('RimRight', [w / 2 - t / 2, 0.1, 0], [t, 0.2, d - 2 * t])):
        out.append(flat(name, pos, scale, rim))
    return out + list(extras)


def pond(w, d):
    return _pool(w, d, [0.3, 0.6, 0.9], [0.6, 0.56, 0.5])


def ditch(w, d):
    return _pool(w, d, [0.36, 0.5, 0.6], [0.5, 0.34, 0.2])


def lily_pond(w, d):
    pads = [flat(f'Lily{i}', [x * w, 0.07, z * d], [0.6, 0.02, 0.6], [0.3, 0.7, 0.3])
            for i, (x, z) in enumerate(((-0.25, 0.2), (0.2, -0.15), (0.05, 0.3)))]
    reeds = [mesh(f'Reed{i}', 'Cylinder', [x * w, 0.45, z * d], [0.08, 0.9, 0.08], [0.35, 0.55, 0.2])
             for i, (x, z) in enumerate(((-0.42, -0.38), (-0.36, -0.42), (0.42, 0.4)))]
    return _pool(w, d, [0.24, 0.56, 0.88], [0.55, 0.6, 0.45], extras=pads + reeds)


def ice(w, d):
    cracks = [flat(f'Crack{i}', [x * w, 0.07, z * d], [w * 0.35, 0.01, 0.05], [0.95, 0.98, 1.0],
                   rotation=[0, r, 0]) for i, (x, z, r) in enumerate(((-0.1, 0.1, 30), (0.15, -0.2, -20)))]
    return _pool(w, d, [0.66, 0.86, 0.98], [0.95, 0.97, 1.0], extras=cracks)


def ooze(w, d):
    bubbles = [mesh(f'Bubble{i}', 'Sphere', [x * w, 0.08, z * d], [0.3, 0.16, 0.3], [0.6, 0.95, 0.35],
                    emission=[0.3, 0.6, 0.1], shadow=False)
               for i, (x, z) in enumerate(((-0.2, 0.15), (0.25, -0.1), (0.05, -0.3)))]
    return _pool(w, d, [0.42, 0.82, 0.2], [0.22, 0.18, 0.26], emission=[0.2, 0.45, 0.05], extras=bubbles)


LOOKS = {
    'StonePillar': stone_pillar, 'Silo': silo, 'BlossomTree': blossom_tree, 'Pine': pine, 'Obelisk': obelisk,
    'HayAndCrates': hay_and_crates, 'Pumpkins': pumpkins, 'Beehives': beehives, 'Boulders': boulders,
    'Crypts': crypts,
    'WoodFence': wood_fence, 'PicketFence': picket_fence, 'Hedge': hedge, 'IceWall': ice_wall,
    'IronFence': iron_fence,
    'Pond': pond, 'Ditch': ditch, 'LilyPond': lily_pond, 'Ice': ice, 'Ooze': ooze,
}

HEIGHTS = {'pillar': PILLAR_HEIGHT, 'block': BLOCK_HEIGHT, 'fence': FENCE_HEIGHT, 'water': WATER_HEIGHT}


def piece(kind, x, z, w, d, look, index):
    """One obstacle: its footprint collider on the wall layer and its chapter's look."""
    h = HEIGHTS[kind]
    name = LOOKS[look[kind]].__name__.title().replace('_', '')
    return {
        'name': f'{name}{index}', 'tag': 'Wall', 'layer': 8, 'position': r3([x, 0, z]),
        'components': [{'type': 'BoxCollider', 'size': r3([w, h, d]), 'center': r3([0, h / 2, 0])}],
        'children': LOOKS[look[kind]](w, d),
    }


# --- floor decoration: flat, no collider ---------------------------------------------------------------

def decor(style, rng, floor):
    """Flat marks on the floor that say the chapter at a glance (grass tufts, furrows, flowers...)."""
    out = []
    if style == 'Furrows':
        for i, x in enumerate(range(-7, 8, 2)):
            out.append(flat(f'Furrow{i}', [x, 0.005, 10], [0.35, 0.01, 29], shade(floor, 0.86)))
        return out
    colours = {
        'Tufts': [shade(floor, 0.82), shade(floor, 1.12)],
        'Flowers': [[0.98, 0.92, 0.4], [0.96, 0.6, 0.75], [0.98, 0.98, 0.95]],
        'SnowDrifts': [[0.98, 0.99, 1.0], [0.8, 0.86, 0.94]],
        'Cracks': [[0.35, 0.85, 0.3], [0.25, 0.2, 0.3]],
    }[style]
    for i in range(26):
        x = rng.uniform(-7.5, 7.5)
        z = rng.uniform(-4.5, 24.5)
        c = colours[i % len(colours)]
        if style == 'Cracks':
            e = flat(f'Crack{i}', [x, 0.005, z], [rng.uniform(0.8, 1.8), 0.01, 0.08], c,
                     rotation=[0, rng.uniform(0, 180), 0], emission=[0.1, 0.35, 0.08] if i % 2 == 0 else None)
        elif style == 'SnowDrifts':
            s = rng.uniform(0.8, 1.8)
            e = mesh(f'Drift{i}', 'Cylinder', [x, 0.005, z], [s, 0.01, s * 0.6], c,
                     rotation=[0, rng.uniform(0, 180), 0], shadow=False)
        elif style == 'Flowers':
            e = mesh(f'Flower{i}', 'Cylinder', [x, 0.005, z], [0.32, 0.01, 0.32], c, shadow=False)
        else:
            e = flat(f'Tuft{i}', [x, 0.005, z], [0.5, 0.01, 0.2], c, rotation=[0, rng.uniform(0, 180), 0])
        out.append(e)
    return out
