#!/usr/bin/env python3
"""Writes the normal rooms of every chapter (assets/Stages/Chapter<c>/Level<k>.json) from the layouts
(layouts.py), the chapters' looks and enemy mixes (chapters.py) and the pieces' shapes (pieces.py),
and gives the chapter's angel rooms its ground and walls. The JSON it writes is what the game loads;
run it again after changing a table:

    tools/rooms/make_rooms.py [ASSETS]          (default: the assets/ folder beside tools/)
    tools/rooms/make_rooms.py --check [ASSETS]  (exit 1 when a written room differs from the tables)

Boss rooms are left as they are. A room numbered above the chapter's layout count is removed, so the
list the game loads (Level1, Level2, ... up to the first gap) is exactly the table's.
"""
import json
import pathlib
import random
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from chapters import CHAPTERS, KINDS  # noqa: E402
from layouts import LAYOUTS, mirrored, nooks  # noqa: E402
import pieces  # noqa: E402
from pieces import flat, mesh, r3  # noqa: E402

HALF_WIDTH = 8.0  # inner faces of the side walls
NEAR_Z, FAR_Z = -5.0, 25.0  # inner faces of the back wall and of the gate wall
ENTRY = (0.0, -1.0)  # where the farmhand comes in, in the room's units
GATE_Z = 25.25

# Enemies stand at least this far from the entry (melee) or this far up the room (ranged), this far
# from each other, and this far from any piece's footprint.
MELEE_MIN_Z, RANGED_MIN_Z = 7.0, 13.0
SPACING = 3.0
CLEARANCE = 1.3
# How far the walkable mesh keeps from walls and pieces (the farmhand is 0.4 wide each way).
NAV_RADIUS = 0.55
# A room holds at most this many enemies of one kind, whatever the draws.
MAX_OF_A_KIND = 2


def box(name, layer, position, scale, color, tag=None, shadow=None):
    renderer = {'type': 'MeshRenderer', 'mesh': 'Box', 'material': {'color': r3(color) + [1]}}
    if shadow is not None:
        renderer['castShadow'] = shadow
    e = {'name': name, 'layer': layer, 'position': r3(position), 'scale': r3(scale),
         'components': [renderer, {'type': 'BoxCollider'}]}
    if tag:
        e['tag'] = tag
    return e


def gate(look):
    door, post = look['door'], look['post']
    return {
        'name': 'MapSprite', 'position': [0, 0, GATE_Z],
        'components': [{'type': 'Animator', 'controller': 'Animation/Battle/Gate'}],
        'children': [
            mesh('Left', 'Box', [-0.875, 0.9, 0.05], [1.75, 1.8, 0.3], door),
            mesh('Right', 'Box', [0.875, 0.9, 0.05], [1.75, 1.8, 0.3], door),
            mesh('PostLeft', 'Box', [-1.9, 1.2, 0], [0.4, 2.4, 0.7], post),
            mesh('PostRight', 'Box', [1.9, 1.2, 0], [0.4, 2.4, 0.7], post),
            {'name': 'DoorCollider', 'layer': 8, 'tag': 'Wall', 'position': [0, 1, 0],
             'components': [{'type': 'BoxCollider', 'size': [3.5, 2, 0.5]}]},
        ],
    }


def canvas(look):
    rect = lambda pos, size: {'type': 'RectTransform', 'anchorMin': [1, 1], 'anchorMax': [1, 1],  # noqa: E731
                              'pivot': [1, 1], 'anchoredPosition': pos, 'sizeDelta': size}
    return {
        'name': 'Canvas',
        'components': [{'type': 'Canvas', 'sortOrder': 1}, {'type': 'RectTransform'}, {'type': 'RoomCanvas'}],
        'children': [
            {'name': 'StageBadge', 'components': [
                rect([-50, -50], [360, 100]),
                {'type': 'Image', 'sprite': 'Builtin/Panel', 'imageType': 'Sliced', 'color': look['badge'],
                 'raycastTarget': False}]},
            {'name': 'StageLabel', 'components': [
                rect([-190, -50], [200, 100]),
                {'type': 'Text', 'text': 'Stage', 'fontSize': 56, 'alignment': 'MiddleLeft', 'color': '#fff6dc'}]},
            {'name': 'StageText', 'components': [
                rect([-60, -50], [140, 100]),
                {'type': 'Text', 'text': '0', 'fontSize': 72, 'alignment': 'MiddleLeft', 'color': '#ffffff'}]},
        ],
    }


def walls(look):
    c = look['wall']
    out = [
        box('WallLeft', 8, [-8.75, 1, 10], [1.5, 2, 31], c, 'Wall'),
        box('WallRight', 8, [8.75, 1, 10], [1.5, 2, 31], c, 'Wall'),
        box('WallBack', 8, [0, 1, -5.75], [19, 2, 1.5], c, 'Wall'),
        box('WallFrontLeft', 8, [-5.0, 1, 25.25], [6.5, 2, 0.5], c, 'Wall'),
        box('WallFrontRight', 8, [5.0, 1, 25.25], [6.5, 2, 0.5], c, 'Wall'),
        box('CorridorLeft', 8, [-2.25, 1, 28.5], [0.5, 2, 6], c, 'Wall'),
        box('CorridorRight', 8, [2.25, 1, 28.5], [0.5, 2, 6], c, 'Wall'),
        box('CorridorEnd', 8, [0, 1, 31.75], [5, 2, 0.5], c, 'Wall'),
    ]
    if 'wallCap' in look:
        # Snow on the walls' tops: a lid with no collider, so it is no wall of its own.
        for w in out:
            p, s = w['position'], w['scale']
            w['children'] = [mesh('Cap', 'Box', [0, 0.5 + 0.04 / s[1], 0], [1.04, 0.08 / s[1], 1.0 + 0.04 / s[2]],
                                  look['wallCap'], shadow=False)]
    return out


def map_prefab(look):
    return {
        'name': 'MapPrefab',
        'children': [box('Floor', 9, [0, -0.5, 10], [16, 1, 30], look['floor'], shadow=False),
                     box('Path', 9, [0, -0.5, 28.25], [4, 1, 6.5], look['path'], shadow=False)]
        + walls(look) + [gate(look), {'name': 'BU', 'position': [0, 0, -12]}, canvas(look)],
    }


def surroundings(look, rng):
    """The land around the walls, to the edges of the screen, and the marks on the floor."""
    ground = [flat('Land', [0, -1.1, 10], [44, 0.2, 90], look['surround'])]
    marks = pieces.decor(look['decor'], rng, look['floor'])
    return {'name': 'Surroundings', 'children': ground + marks}


def progressor():
    return {'name': 'Progressor', 'layer': 18, 'position': [0, 1, 29.5],
            'components': [{'type': 'BoxCollider', 'isTrigger': True, 'size': [3.5, 2, 2.5]},
                           {'type': 'LevelProgressor'}]}


# --- enemies -------------------------------------------------------------------------------------------

def free(x, z, layout, taken):
    for (kind, px, pz, w, d) in layout:
        if abs(x - px) < w / 2 + CLEARANCE and abs(z - pz) < d / 2 + CLEARANCE:
            return False
    if abs(x) > HALF_WIDTH - 1.2 or z > FAR_Z - 2.0:
        return False
    return all((x - tx) ** 2 + (z - tz) ** 2 >= SPACING ** 2 for (tx, tz) in taken)


def spot(kind, layout, taken, rng):
    """A free place for an enemy of `kind`: ranged kinds across the room, the others nearer."""
    low = RANGED_MIN_Z if KINDS[kind]['ranged'] else MELEE_MIN_Z
    for _ in range(400):
        x = round(rng.uniform(-6.5, 6.5) * 2) / 2
        z = round(rng.uniform(low, FAR_Z - 2.5) * 2) / 2
        if free(x, z, layout, taken):
            return x, z
    raise SystemExit(f'make_rooms: no room for a {kind} in a layout')


def draw(weights, available, rng, held, fallback=None):
    """A kind by the weights, among those with a template of which the room holds fewer than
    MAX_OF_A_KIND (else by the fallback weights)."""
    kinds = [k for k in weights if k in available and held.count(k) < MAX_OF_A_KIND]
    if not kinds:
        if fallback:
            return draw(fallback, available, rng, held)
        raise SystemExit('make_rooms: a slot has no kind with a template')
    kind = rng.choices(kinds, [weights[k] for k in kinds])[0]
    held.append(kind)
    return kind


def enemy(kind, x, z):
    return {'template': f'Enemies/{kind}', 'position': r3([x, 0, z])}


def enemies(chapter, index, layout, available, rng):
    """The room's enemies: the base ones as the room's children, each tier's in a group that is kept
    only from its stage on."""
    count, weights = chapter['base']
    taken, held = [], []
    leads = chapter['leads']
    lead = leads[index % len(leads)] if leads else None
    if lead in available:
        held.append(lead)
    while len(held) < count:
        draw(weights, available, rng, held)
    kinds = list(held)
    base = []
    for k in kinds:
        x, z = spot(k, layout, taken, rng)
        taken.append((x, z))
        base.append(enemy(k, x, z))
    groups = []
    for fraction, extra, tier_weights in chapter['tiers']:
        first = int(round(chapter['length'] * fraction)) + 1
        group = []
        for _ in range(extra):
            k = draw(tier_weights, available, rng, held, weights)
            x, z = spot(k, layout, taken, rng)
            taken.append((x, z))
            group.append(enemy(k, x, z))
        groups.append({'name': f'FromStage{first}', 'components': [{'type': 'StageRange', 'fromStage': first}],
                       'children': group})
    return base, groups


# --- rooms ---------------------------------------------------------------------------------------------

def normal_room(number, index, chapter, layout_name, available):
    look = chapter['look']
    layout = LAYOUTS[layout_name]
    if chapter.get('mirror'):
        layout = mirrored(layout)
    rng = random.Random(f'{chapter["name"]}/{layout_name}/{index}')
    obstacles = {'name': 'Obstacles',
                 'children': [pieces.piece(k, x, z, w, d, look, i) for i, (k, x, z, w, d) in enumerate(layout)]}
    base, groups = enemies(chapter, index, layout, available, rng)
    return {
        'name': f'Level{number}',
        # The mesh keeps a little more than the farmhand's half width from every piece, so that the
        # built-in player, walking its corners, does not catch on a pond's or a crate's edge.
        'components': [{'type': 'NavSurface', 'walkableLayers': 512, 'obstacleLayers': 257,
                        'agentRadius': NAV_RADIUS}],
        'children': [map_prefab(look), surroundings(look, rng), obstacles, progressor()] + base + groups,
    }


def restyle_angel(room, chapter):
    """The angel room keeps its angel, its open gate and its pillars' places, and takes the chapter's
    ground, walls, gate colours and pieces."""
    look = chapter['look']
    fresh = {e['name']: e for e in map_prefab(look)['children']}
    old = next(c for c in room['children'] if c.get('name') == 'MapPrefab')
    for i, e in enumerate(old['children']):
        if e['name'] in ('Floor', 'Path') or e['name'].startswith(('Wall', 'Corridor')):
            old['children'][i] = fresh[e['name']]
        elif e['name'] == 'MapSprite':
            colours = {'Left': look['door'], 'Right': look['door'], 'PostLeft': look['post'],
                       'PostRight': look['post']}
            for part in e['children']:
                for comp in part.get('components', []):
                    if comp['type'] == 'MeshRenderer' and part['name'] in colours:
                        comp['material']['color'] = r3(colours[part['name']]) + [1]
        elif e['name'] == 'Canvas':
            old['children'][i] = fresh['Canvas']
    obstacles = next(c for c in room['children'] if c.get('name') == 'Obstacles')
    places = [(o['position'][0], o['position'][2]) for o in obstacles['children']]
    obstacles['children'] = [pieces.piece('pillar', x, z, 1.2, 1.2, look, i) for i, (x, z) in enumerate(places)]
    for comp in room.get('components', []):
        if comp['type'] == 'NavSurface':
            comp['agentRadius'] = NAV_RADIUS
    room['children'] = [c for c in room['children'] if c.get('name') != 'Surroundings']
    room['children'].insert(1, surroundings(look, random.Random(f'{chapter["name"]}/angel')))
    return room


def dump(room):
    return json.dumps(room, indent=1) + '\n'


def main(argv):
    for name, layout in LAYOUTS.items():
        if nooks(layout):
            raise SystemExit(f'make_rooms: the layout {name} leaves nooks: {nooks(layout)}')
    check = '--check' in argv
    args = [a for a in argv if a != '--check']
    assets = pathlib.Path(args[0]) if args else pathlib.Path(__file__).resolve().parents[2] / 'assets'
    available = {k for k in KINDS if (assets / 'Enemies' / f'{k}.json').exists()}
    missing = sorted(set(KINDS) - available)
    if missing:
        print('make_rooms: no template yet for', ', '.join(missing), '- left out of the mixes')
    written, differ = 0, []
    for c, chapter in CHAPTERS.items():
        folder = assets / 'Stages' / f'Chapter{c}'
        files = {}
        for i, name in enumerate(chapter['layouts']):
            files[folder / f'Level{i + 1}.json'] = dump(normal_room(i + 1, i, chapter, name, available))
        for angel in sorted(folder.glob('LevelAngel*.json')):
            files[angel] = dump(restyle_angel(json.loads(angel.read_text()), chapter))
        stale = [f for f in folder.glob('Level[0-9]*.json') if f not in files]
        for path, text in files.items():
            if not path.exists() or path.read_text() != text:
                differ.append(str(path))
                if not check:
                    path.write_text(text)
            written += 1
        for f in stale:
            differ.append(str(f))
            if not check:
                f.unlink()
    if check:
        for d in differ:
            print('make_rooms: differs from the tables:', d)
        return 1 if differ else 0
    print(f'make_rooms: {written} rooms, {len(differ)} changed')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
