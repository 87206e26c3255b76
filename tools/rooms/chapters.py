"""What makes each chapter its own: its ground and colours, how its obstacles look, which layouts its
rooms use, and the enemies its rooms hold at each stage of the chapter.

The enemy mix: a chapter's rooms hold `base` enemies from the first stage on; each entry of `tiers`
adds enemies from a fraction of the chapter on (a chapter of 30 stages with a tier at 1/3 adds them
from stage 11 on). Each slot draws a kind by the weights of its table. `leads` names, room by room in
turn, the kind in a room's first slot (None: drawn like the others): the kinds a chapter introduces
lead most of its rooms, so the newcomers are met early. A kind whose template is not in assets/Enemies
yet is left out (the generator says which).
"""

# Enemy kinds by template name (assets/Enemies/<name>.json), and whether they keep their distance
# (ranged kinds stand further from the entry, so their first throw comes from across the room).
KINDS = {
    'Chaser': {'ranged': False},
    'Lunger': {'ranged': False},
    'Sower': {'ranged': False},
    'Thrower': {'ranged': True},
    'Scarecrow': {'ranged': True},
    'MechanizedBee': {'ranged': True},
    'Cugunber': {'ranged': True},
    'GooThrower': {'ranged': True},
    'Bomber': {'ranged': False},
    'CursedBanana': {'ranged': True},
}

CHAPTERS = {
    1: {
        'name': 'ScouredGreens',
        'length': 30,
        'look': {
            'floor': [0.55, 0.78, 0.36], 'path': [0.84, 0.72, 0.5], 'wall': [0.62, 0.45, 0.3],
            'door': [0.45, 0.3, 0.18], 'post': [0.66, 0.66, 0.68], 'surround': [0.36, 0.55, 0.3],
            'decor': 'Tufts', 'pillar': 'StonePillar', 'block': 'HayAndCrates', 'fence': 'WoodFence',
            'water': 'Pond', 'badge': [0.12, 0.16, 0.1, 0.6],
        },
        'layouts': ['FourPillars', 'HayRow', 'Corral', 'Crates', 'Switchback', 'Cross', 'Diagonal', 'Pond'],
        'leads': [],
        'base': (3, {'Chaser': 3, 'Lunger': 2, 'Sower': 2}),
        'tiers': [(1 / 3, 1, {'Chaser': 2, 'Lunger': 1, 'Sower': 1}),
                  (1 / 2, 1, {'Chaser': 2, 'Sower': 1, 'Thrower': 2}),
                  (3 / 4, 1, {'Chaser': 2, 'Lunger': 1, 'Thrower': 1})],
    },
    2: {
        'name': 'CuttingTies',
        'length': 30,
        'look': {
            'floor': [0.86, 0.68, 0.34], 'path': [0.58, 0.4, 0.25], 'wall': [0.6, 0.2, 0.16],
            'door': [0.36, 0.14, 0.1], 'post': [0.93, 0.9, 0.82], 'surround': [0.66, 0.46, 0.2],
            'decor': 'Furrows', 'pillar': 'Silo', 'block': 'Pumpkins', 'fence': 'PicketFence',
            'water': 'Ditch', 'badge': [0.3, 0.12, 0.06, 0.6],
        },
        'layouts': ['HayRow', 'Switchback', 'Hedgerows', 'Lanes', 'Grid', 'Ring', 'Scattered', 'Stream'],
        'mirror': True,
        'leads': ['Scarecrow', 'Scarecrow', 'Scarecrow', None],
        'base': (3, {'Chaser': 3, 'Lunger': 2, 'Sower': 2, 'Thrower': 1, 'Scarecrow': 1, 'GooThrower': 1}),
        'tiers': [(1 / 2, 1, {'Chaser': 1, 'Lunger': 2, 'Thrower': 1, 'Scarecrow': 1, 'GooThrower': 1}),
                  (5 / 6, 1, {'Lunger': 1, 'Sower': 1, 'Scarecrow': 2})],
    },
    3: {
        'name': 'TemporaryRespite',
        'length': 40,
        'look': {
            'floor': [0.42, 0.72, 0.5], 'path': [0.92, 0.86, 0.68], 'wall': [0.2, 0.46, 0.24],
            'door': [0.52, 0.34, 0.2], 'post': [0.96, 0.84, 0.36], 'surround': [0.26, 0.5, 0.4],
            'decor': 'Flowers', 'pillar': 'BlossomTree', 'block': 'Beehives', 'fence': 'Hedge',
            'water': 'LilyPond', 'badge': [0.08, 0.22, 0.12, 0.6],
        },
        'layouts': ['Pond', 'TwinPonds', 'Stream', 'SidePools', 'FourPillars', 'Cross', 'Moat', 'Bastions'],
        'leads': ['MechanizedBee', 'Cugunber', 'MechanizedBee', None],
        'base': (3, {'Chaser': 1, 'Lunger': 2, 'Sower': 1, 'Thrower': 1, 'Scarecrow': 1, 'GooThrower': 1,
                     'MechanizedBee': 2, 'Cugunber': 1}),
        'tiers': [(1 / 3, 1, {'Lunger': 1, 'Thrower': 1, 'Scarecrow': 1, 'MechanizedBee': 1, 'Cugunber': 1}),
                  (2 / 3, 1, {'Chaser': 1, 'Lunger': 1, 'MechanizedBee': 2})],
    },
    4: {
        'name': 'GraciousNeighbour',
        'length': 40,
        'look': {
            'floor': [0.86, 0.9, 0.95], 'path': [0.6, 0.64, 0.72], 'wall': [0.46, 0.48, 0.55],
            'door': [0.3, 0.26, 0.28], 'post': [0.72, 0.84, 0.95], 'surround': [0.7, 0.78, 0.88],
            'decor': 'SnowDrifts', 'pillar': 'Pine', 'block': 'Boulders', 'fence': 'IceWall',
            'water': 'Ice', 'badge': [0.12, 0.16, 0.26, 0.6], 'wallCap': [0.97, 0.98, 1.0],
        },
        'layouts': ['TwinPonds', 'Hedgerows', 'Grid', 'Diagonal', 'Crates', 'Lanes', 'Stream', 'Bastions'],
        'mirror': True,
        'leads': ['Bomber', 'Bomber', 'Bomber', None],
        'base': (3, {'Chaser': 1, 'Lunger': 1, 'Sower': 1, 'Thrower': 1, 'Scarecrow': 1, 'MechanizedBee': 1,
                     'Cugunber': 1, 'GooThrower': 1, 'Bomber': 3}),
        'tiers': [(1 / 3, 1, {'Lunger': 1, 'Scarecrow': 1, 'MechanizedBee': 1, 'Cugunber': 1, 'Bomber': 2}),
                  (2 / 3, 1, {'Chaser': 1, 'Thrower': 1, 'GooThrower': 1, 'Bomber': 2})],
    },
    5: {
        'name': 'VavuRezazev',
        'length': 50,
        'look': {
            'floor': [0.4, 0.31, 0.46], 'path': [0.26, 0.2, 0.3], 'wall': [0.2, 0.17, 0.25],
            'door': [0.5, 0.1, 0.14], 'post': [0.36, 0.8, 0.38], 'surround': [0.17, 0.12, 0.21],
            'decor': 'Cracks', 'pillar': 'Obelisk', 'block': 'Crypts', 'fence': 'IronFence',
            'water': 'Ooze', 'badge': [0.16, 0.06, 0.2, 0.7],
        },
        'layouts': ['Pond', 'Hedgerows', 'Ring', 'Scattered', 'SidePools', 'Grid', 'Corral', 'Moat', 'Diagonal'],
        # The last chapter has all of them: its newcomer leads every other room, the others one each.
        'leads': ['CursedBanana', 'Scarecrow', 'CursedBanana', 'MechanizedBee', 'CursedBanana', 'Cugunber',
                  'CursedBanana', 'Bomber', 'GooThrower'],
        'base': (3, {'Chaser': 1, 'Lunger': 1, 'Sower': 1, 'Thrower': 1, 'Scarecrow': 1, 'MechanizedBee': 1,
                     'Cugunber': 1, 'GooThrower': 1, 'Bomber': 1, 'CursedBanana': 3}),
        'tiers': [(0.3, 1, {'Lunger': 1, 'Scarecrow': 1, 'MechanizedBee': 1, 'Bomber': 1, 'CursedBanana': 1}),
                  (0.6, 1, {'Thrower': 1, 'Cugunber': 1, 'GooThrower': 1, 'Bomber': 1, 'CursedBanana': 1})],
    },
}
