#!/usr/bin/env python3
"""Authors the built-in levels and the bonus level and writes their level strings.

    tools/levels/build_levels.py [--out DIR] [--preview DIR] [IDS...]

writes DIR/level_<id>.txt (default data/levels/) for every level, or for the given ids,
after checking each level's shapes (simple pieces, spawn points clear of land, bases on flat
ground with room above, every base reachable from every spawn point). With --preview it also
draws a flat picture of each level. A level with problems is reported and not written.
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cavelib import *  # noqa: E402,F401,F403
import cavelib  # noqa: E402


def ground(level, x, y_from, solid_only=True):
    """The highest land surface straight below (x, y_from)."""
    best = None
    for land, _, pts, _ in level.polygons:
        if solid_only and land in NON_SOLID:
            continue
        n = len(pts)
        for k in range(n):
            (ax, ay), (bx, by) = pts[k], pts[(k + 1) % n]
            if (ax <= x < bx) or (bx <= x < ax):
                y = ay + (x - ax) * (by - ay) / (bx - ax)
                if y < y_from and (best is None or y > best):
                    best = y
    return best


def roof(level, x, y_from):
    """The lowest land surface straight above (x, y_from)."""
    best = None
    for land, _, pts, _ in level.polygons:
        if land in NON_SOLID:
            continue
        n = len(pts)
        for k in range(n):
            (ax, ay), (bx, by) = pts[k], pts[(k + 1) % n]
            if (ax <= x < bx) or (bx <= x < ax):
                y = ay + (x - ax) * (by - ay) / (bx - ax)
                if y > y_from and (best is None or y < best):
                    best = y
    return best


def on_ground(level, x, y_from, kind, scale=30, above=45, bits=GRAVITY_BIT):
    """An object standing on the land below (x, y_from)."""
    g = ground(level, x, y_from)
    level.obj(x, g + above, kind, scale, 0, bits)


def splits(a, b, n):
    return [a + (b - a) * i / n for i in range(n + 1)]


def frame(level, land, nb, nt, nl, nr, floor, ceil, left, right, rough=90, step=280,
          floor_flats=(), ceil_flats=()):
    """The level's outer rock: bottom and top bands across the whole width, side bands
    between them; profiles are control points (x, y) for floor and ceiling and (y, x) for
    the sides."""
    xs = splits(level.x0, level.x1, nb)
    for a, b in zip(xs, xs[1:]):
        level.floor_band(land, a, b, lambda x: lerp_profile(floor, x), rough, step, floor_flats)
    xs = splits(level.x0, level.x1, nt)
    for a, b in zip(xs, xs[1:]):
        level.ceiling_band(land, a, b, lambda x: lerp_profile(ceil, x), rough, step, ceil_flats)
    low = min(p[1] for p in floor) - 200
    high = max(p[1] for p in ceil) + 200
    ys = splits(low, high, nl)
    for a, b in zip(ys, ys[1:]):
        level.wall_band(land, a, b, lambda y: lerp_profile(left, y), -1, rough, step)
    ys = splits(low, high, nr)
    for a, b in zip(ys, ys[1:]):
        level.wall_band(land, a, b, lambda y: lerp_profile(right, y), 1, rough, step)


def wall(level, land, points, thickness, rough=60, step=220, flat=()):
    """A wall along a polyline, one piece per stretch; stretches listed in flat are left
    smooth (a level top to land on)."""
    for k, (a, b) in enumerate(zip(points, points[1:])):
        level.segment(land, a, b, thickness, 0 if k in flat else rough, step)


# ====================================================================== 1: practice course

def practice_course():
    L = Level(1, 47, 1, 2, 1736.299, 23500, 15700, seed=101, camera=(-10200, -6400))
    floor = [(-11750, -7150), (-6500, -7150), (-4000, -6900), (-2000, -7200), (1800, -7200), (9600, -7200),
             (11750, -7000)]
    ceil = [(-11750, 7200), (-4000, 7000), (2000, 7250), (8000, 6900), (11750, 7200)]
    left = [(-8000, -11200), (0, -11100), (8000, -11200)]
    right = [(-8000, 11150), (0, 11200), (8000, 11150)]
    pits = [(2200, 3600), (4700, 6100), (7200, 8600)]
    flats = [(-10600, -9700, -7150), (-8500, -7600, -7150)]
    # The floor dips into three pits; each pit's lower part is lava.
    fl = []
    for x, y in floor:
        fl.append((x, y))
    for a, b in pits:
        fl += [(a - 150, -7200), (a, -7650), (b, -7650), (b + 150, -7200)]
    fl.sort()
    frame(L, BORDER, 6, 6, 3, 3, fl, ceil, left, right, rough=80, floor_flats=flats)
    # Two long walls make the course a Z: right along the bottom, back left in the
    # middle, right again along the top.
    wall_a = [(-11300, -2500), (-9300, -2350), (-7300, -2350), (-5300, -2650), (-3300, -2500),
              (-1300, -2300), (700, -2600), (2700, -2500), (4700, -2300), (6500, -2550), (8300, -2500)]
    wall(L, BORDER, wall_a, 700, rough=70, flat=(1,))
    wall_b = [(-8300, 2500), (-6300, 2650), (-4300, 2350), (-2300, 2600), (-300, 2500), (1700, 2300),
              (3700, 2650), (5700, 2450), (7500, 2600), (9300, 2500), (11300, 2500)]
    wall(L, BORDER, wall_b, 700, rough=70, flat=(9,))
    # Border rock teeth: two hang into the bottom run, two stand in the middle run, two
    # hang into the top run.
    L.spike(BORDER, -2300, -2800, 600, 1300, -1)
    L.spike(BORDER, 900, -2900, 500, 1100, -1, lean=200)
    L.spike(BORDER, 2900, -2150, 600, 1400, 1)
    L.spike(BORDER, -4400, -2200, 500, 1200, 1, lean=-150)
    L.spike(BORDER, -2000, 6950, 700, 1500, -1)
    L.spike(BORDER, 4200, 7000, 600, 1600, -1, lean=-200)
    # Lava in the pits, with fireball emitters that throw from the lava.
    for a, b in pits:
        L.pool(LAVA, a - 60, b + 60, -7700, -7420)
    for x, s in [(2500, 70), (2900, 85), (3300, 65), (5000, 80), (5400, 90), (5800, 70), (7600, 75), (8200, 85)]:
        L.obj(x, -7380, FIREBALL_EMITTER, s, 0, STATIC_BIT)
    # Stone: humps and boulders to blast or fly round.
    L.blob(STONE, -5600, -7000, 600, 420)
    L.blob(STONE, -3700, -5200, 380, 300)
    L.blob(STONE, -6800, -1300, 420, 330)
    L.blob(STONE, 2000, 300, 520, 380)
    L.blob(STONE, 6200, -900, 360, 300)
    L.blob(STONE, -6400, 4700, 450, 360)
    L.blob(STONE, 1200, 5000, 420, 350)
    L.blob(STONE, 8200, 4300, 330, 280)
    # Sand plugs narrow the bottom run: fly under, over, or shoot through.
    L.segment(SAND, (-1000, -2900), (-1000, -5200), 500, 60)
    L.segment(SAND, (600, -7200), (600, -4900), 550, 60)
    L.segment(SAND, (-9700, 2300), (-9700, 900), 450, 50)
    L.segment(SAND, (9900, -1600), (9900, -3600), 450, 50)
    # Reflector slalom in the top run.
    for k, x in enumerate([-6000, -3800, -500, 2600, 5200, 7000]):
        if k % 2 == 0:
            L.segment(REFLECTOR, (x, 7000), (x + 300, 5300), 220, 0)
        else:
            L.segment(REFLECTOR, (x, 2900), (x - 300, 4500), 220, 0)
    L.segment(REFLECTOR, (10200, 3300), (10900, 3900), 200, 0)
    L.segment(REFLECTOR, (-10900, 6300), (-10200, 5600), 200, 0)
    # Bases: two at the start, one in the middle run, one at the top run's end.
    L.landing(-10150, -7150, spawn_height=120)
    L.landing(-8050, -7150, spawn_height=120)
    L.landing(-8300, -2350 + 350)
    L.landing(10300, 2500 + 350, spawn_height=140)
    # Spawn points along the course.
    L.spawn(-5000, -4400)
    L.spawn(9500, 200)
    L.spawn(-10200, 4800)
    L.spawn(-1500, 5300)
    L.spawn(6400, 1000)
    # Turrets: the middle run is a gallery of guns, the others have a few.
    for x in (-6200, -3300, 4000, 7800):
        on_ground(L, x, 0, TURRET_GUN)
    for x in (-8800, -5000, -1800, 1200, 3500, 5500, 8800):
        on_ground(L, x, 0, TURRET_ROCKET)
    for x in (-3000, 4400):
        on_ground(L, x, -3200, TURRET_GUN)
    for x in (-6600, 1700, 6600):
        on_ground(L, x, -3200, TURRET_ROCKET)
    for x in (-7400, 3900):
        on_ground(L, x, 6000, TURRET_GUN)
    for x in (-8700, -4800, -2600, 200, 4300, 8900):
        on_ground(L, x, 6000, TURRET_ROCKET)
    # A mine field at the left end of the middle run.
    for x, y in [(-10600, -1100), (-10100, 400), (-9500, -500), (-9000, 1200), (-10500, 1700), (-8900, -1500),
                 (-9900, -1700), (-8300, 200)]:
        L.obj(x, y, MINE, 25, 0, STATIC_BIT)
    # U.F.O.s guard the top run's end.
    for x, y in [(9200, 5900), (10400, 5200), (8000, 6000), (6500, 4000), (9800, 4200)]:
        L.obj(x, y, UFO, 30, 0, 0)
    L.deco(-9000, -6600, 0, 2, 80)
    L.deco(-400, -400, 3, 2, 90)
    L.deco(5000, 5600, 7, 2, 70, 0, -1, 1)
    L.deco(-7800, 6200, 10, 6, 60)
    return L



def pad_on(level, land, x, top_y, kind=0, scale=50, spawn_height=None, thickness=200):
    """A floating slab with a base on it."""
    level.platform(land, x - 230, x + 270, top_y, thickness)
    level.landing(x, top_y, kind, scale, spawn_height)


# ====================================================================== 2: alien world 1

def alien_world_1():
    L = Level(2, 34, 0, 3, 1744.438, 11500, 11600, seed=202, camera=(0, 0))
    floor = [(-5750, -4900), (-4200, -5050), (-3000, -5050), (-1500, -4700), (0, -4300), (1500, -4700),
             (3000, -5050), (4200, -5050), (5750, -4900)]
    ceil = [(-5750, 5000), (-3000, 4700), (-800, 5200), (0, 4900), (1500, 5150), (3500, 4700), (5750, 5000)]
    # The walls swell and shrink like something grown rather than cut.
    left = [(y, -4950 + 380 * math.sin(y / 1300.0 + 0.7)) for y in range(-5800, 5801, 500)]
    right = [(y, 4950 - 380 * math.sin(y / 1250.0 + 2.1)) for y in range(-5800, 5801, 500)]
    frame(L, BORDER, 3, 3, 2, 2, floor, ceil, left, right, rough=70, step=240,
          floor_flats=[(-3500, -2600, -5050), (2600, 3500, -5050)])
    # Shelves on the side walls for the two upper bases, and one tooth from the roof.
    L.ledge(BORDER, -5000, -3700, 1400, depth=400)
    L.ledge(BORDER, 3700, 5000, 1400, depth=400)
    L.spike(BORDER, 0, 4850, 900, 1700, -1, lean=120)
    # Grass: tongues from both sides leave a gap in the middle, a hanging island above it,
    # hills between the lower bases.
    L.segment(GRASS, (-5000, -800), (-1400, -400), 800, 90)
    L.segment(GRASS, (5000, -800), (1400, -400), 800, 90)
    L.blob(GRASS, 0, 900, 650, 420)
    L.blob(GRASS, -1200, -4500, 700, 500)
    L.blob(GRASS, 1300, -4400, 650, 520)
    L.blob(GRASS, -2600, 3000, 500, 360)
    L.blob(GRASS, 2500, 3100, 480, 380)
    L.spike(GRASS, -2000, 4800, 700, 1100, -1, lean=-150)
    L.landing(-3000, -5050, spawn_height=140)
    L.landing(3000, -5050, spawn_height=140)
    L.landing(-4300, 1400, spawn_height=140)
    L.landing(4300, 1400, spawn_height=140)
    # Mines hang where pilots must pass: the middle gap, the ways round the tongues, the
    # roof passages.
    mines = [(-500, -700), (500, -300), (0, -1500), (-700, 2000), (800, 2100), (-300, 3000),
             (-4300, -2300), (-2800, -2000), (4200, -2200), (2900, -2500), (-1800, -2700), (1900, -2900),
             (-4000, 3400), (-1500, 2100), (1600, 2200), (4100, 3300), (-3500, 4300), (3600, 4100),
             (0, -3200), (-4500, 300), (4500, 200), (2300, 4500)]
    for x, y in mines:
        L.obj(x, y, MINE, 25, (x * 7 + y) % 360, STATIC_BIT)
    return L


# ====================================================================== 3: dark caves 1

def dark_caves_1():
    L = Level(3, 47, 1, 2, 1943.549, 11100, 12900, seed=303, camera=(0, -3000), spawn_form="a1+")
    pits = [(-4300, -3100), (-2500, -1300), (-500, 700), (1400, 2600), (3300, 4500)]
    floor = [(-5550, -5700), (5550, -5700)]
    for a, b in pits:
        floor += [(a - 120, -5700), (a, -6150), (b, -6150), (b + 120, -5700)]
    floor.sort()
    ceil = [(-5550, 5900), (-2000, 5700), (1500, 6000), (5550, 5800)]
    left = [(-6450, -4950), (0, -4850), (6450, -4950)]
    right = [(-6450, 4950), (0, 4850), (6450, 4950)]
    frame(L, BORDER, 2, 2, 2, 2, floor, ceil, left, right, rough=110, step=200)
    # A broken spine of rock splits the cave into two chimneys joined by three crossings,
    # and two teeth hang from the roof.
    for y_low, y_high in [(-3700, -1700), (-400, 1500), (3000, 4700)]:
        L.segment(BORDER, (0, y_low), (0, y_high), 900, 120, extend=0)
    L.spike(BORDER, -2600, 5750, 700, 1300, -1, lean=150)
    L.spike(BORDER, 2500, 5800, 650, 1200, -1, lean=-200)
    for a, b in pits:
        L.pool(LAVA, a - 50, b + 50, -6200, -5880)
    # Lava seeps in four pockets of the walls.
    for x, y, w in [(-5000, -2200, 300), (4950, -600, 300), (-5000, 2600, 260), (4950, 3900, 260)]:
        L.blob(LAVA, x, y, w, 180, n=12, rough=0.1)
    # Stone shelves up both walls in a zig-zag; each carries a base.
    shelves = [(-1, -4300), (1, -3000), (-1, -1200), (1, 300), (-1, 1800), (1, 3100), (-1, 4300), (1, -5200)]
    for side, y in shelves[:7]:
        if side < 0:
            L.ledge(STONE, -5300, -3500, y, depth=380)
            L.landing(-4300, y, spawn_height=130)
        else:
            L.ledge(STONE, 3500, 5300, y, depth=380)
            L.landing(4300, y, spawn_height=130)
    # The eighth base stands on a stone table in the middle of the lava floor.
    L.segment(STONE, (-300, -5000), (-300, -6000), 500, 30, extend=0)
    L.platform(STONE, -600, 700, -4600, 450)
    L.landing(0, -4600, spawn_height=150)
    L.blob(STONE, -150, 2250, 330, 230)
    # Fireballs rise from the lava; two more drop from the roof.
    for x in (-3700, -1900, 1700, 2300, 3900):
        L.obj(x, -5840, FIREBALL_EMITTER, 70, 0, STATIC_BIT)
    for x in (-2600, 2800):
        r = roof(L, x, 0)
        L.obj(x, r - 60, FIREBALL_EMITTER, 45, 180, STATIC_BIT)
    for x, y in [(1900, 3600), (-2000, -1000), (1700, -2600)]:
        L.obj(x, y, UFO, 30, 0, 0)
    return L


# ====================================================================== 4: deep space 1

def deep_space_1():
    L = Level(4, 10, 2, 0, 1805.412, 15200, 15100, seed=404, camera=(0, 0), polygon_form="a0+")
    floor = [(-7600, -7000), (7600, -7000)]
    ceil = [(-7600, 7000), (7600, 7000)]
    left = [(-7550, -7000), (7550, -7000)]
    right = [(-7550, 7000), (7550, 7000)]
    frame(L, BORDER, 2, 2, 2, 2, floor, ceil, left, right, rough=90, step=400)
    # Big dead rocks to hide behind, and teeth from the walls.
    for x, y, rx, ry in [(-3600, -5000, 700, 450), (1300, 5300, 650, 420), (-4300, -1700, 500, 650),
                         (5600, -1500, 450, 650)]:
        L.blob(BORDER, x, y, rx, ry, n=20, rough=0.25)
    L.spike(BORDER, 1500, -7000, 800, 1900, 1, lean=-300)
    L.spike(BORDER, -1800, 7000, 800, 1700, -1, lean=250)
    L.side_spike(BORDER, -7000, 0, 700, 1500, 1)
    L.side_spike(BORDER, 7000, 4200, 700, 1400, -1)
    # A sun in the middle with its pull, ringed by drifting asteroids.
    L.obj(0, 0, STAR, 150, 0, STATIC_BIT)
    L.obj(0, 0, GRAVITY_FIELD, 300, 0, STATIC_BIT)
    for k in range(16):
        a = 2 * math.pi * k / 16 + 0.2
        r = 2300 + 300 * math.sin(k * 2.1)
        L.obj(r * math.cos(a), r * math.sin(a), ROCK_UNBREAKABLE, 90 + (k * 37) % 90, (k * 53) % 360, 0)
    # Three small wells in the corners, each with a few rocks caught in it.
    for cx, cy in [(-4800, 4600), (4900, -4700), (4700, 4700)]:
        L.obj(cx, cy, GRAVITY_FIELD, 150, 0, STATIC_BIT)
    for cx, cy in [(-4800, 4600), (4900, -4700), (4700, 4700)]:
        for k in range(3):
            a = 2 * math.pi * k / 3 + cx
            L.obj(cx + 500 * math.cos(a), cy + 500 * math.sin(a), ROCK_UNBREAKABLE, 50 + 20 * k, 30 * k, 0)
    for x, y in [(-2000, -5500), (1800, 5600)]:
        L.obj(x, y, ROCK_UNBREAKABLE, 110, 15, STATIC_BIT)
    # Cotton clouds: five carry the bases, four drift between them.
    pads = [(-5200, -3500), (5200, 1000), (-1500, 4600), (2300, -4800), (-5600, 1600)]
    for x, y in pads:
        pad_on(L, COTTON, x, y, spawn_height=160, thickness=320)
    for x, y in [(-3200, 2000), (3300, 3000), (-300, -3600), (3600, -1800)]:
        L.blob(COTTON, x, y, 380, 240, n=16, rough=0.2)
    for x, y in [(-6300, -6000), (6200, 6100), (0, -6200)]:
        L.spawn(x, y)
    # Fireball emitters in the walls shoot across the level.
    L.obj(-3800, -6880, FIREBALL_EMITTER, 90, 0, STATIC_BIT)
    L.obj(3800, 6880, FIREBALL_EMITTER, 90, 180, STATIC_BIT)
    L.obj(-6880, -2000, FIREBALL_EMITTER, 90, 270, STATIC_BIT)
    L.obj(6880, 2500, FIREBALL_EMITTER, 90, 90, STATIC_BIT)
    L.obj(-6880, 5200, FIREBALL_EMITTER, 70, 270, STATIC_BIT)
    L.obj(6880, -3600, FIREBALL_EMITTER, 70, 90, STATIC_BIT)
    return L



def free_spot(level, x, y, margin):
    """Whether (x, y) is in the open, at least margin from any land and from every spawn
    point, base and object placed so far."""
    for land, _, pts, _ in level.polygons:
        if land in NON_SOLID:
            continue
        if cavelib.point_in_poly(x, y, pts) or cavelib.dist_to_poly_edge(x, y, pts) < margin:
            return False
    for sx, sy, _ in level.spawns:
        if math.hypot(sx - x, sy - y) < 350:
            return False
    for bx, by, _, _ in level.bases:
        if math.hypot(bx - x, by + 150 - y) < 350:
            return False
    for ox, oy, _, osc, _, _ in level.objects:
        if math.hypot(ox - x, oy - y) < margin:
            return False
    return True


def scatter(level, n, box, margin, make):
    """n items at random free spots inside box (x0, y0, x1, y1); make(x, y, k) adds one."""
    placed = 0
    tries = 0
    while placed < n:
        tries += 1
        if tries > 20000:
            raise RuntimeError("no room for %d items in %s" % (n, box))
        x = level.rng.uniform(box[0], box[2])
        y = level.rng.uniform(box[1], box[3])
        if free_spot(level, x, y, margin):
            make(x, y, placed)
            placed += 1


# ====================================================================== 5: alien world 2

def alien_world_2():
    L = Level(5, 34, 0, 3, 2073.854, 13600, 15000, seed=505, camera=(0, -2000), fixed_numbers=True)
    floor = [(-6800, -6600), (-5200, -6700), (-2600, -6600), (-1200, -6100), (0, -6000), (1200, -6100),
             (2600, -6600), (5200, -6700), (6800, -6600)]
    ceil = [(-6800, 6800), (-3000, 6600), (0, 6300), (3000, 6600), (6800, 6800)]
    left = [(-7500, -6200), (-3000, -6000), (1000, -6300), (5000, -6000), (7500, -6200)]
    right = [(-7500, 6200), (-3000, 6000), (1000, 6300), (5000, 6000), (7500, 6200)]
    frame(L, BORDER, 2, 2, 2, 2, floor, ceil, left, right, rough=80, step=260,
          floor_flats=[(-4500, -3500, -6650), (3500, 4500, -6650)])
    # Arms from both walls half close the lower halls; teeth hang over the upper ones.
    L.segment(BORDER, (-6300, -2300), (-3600, -2700), 600, 90)
    L.segment(BORDER, (6300, -2600), (3700, -2200), 600, 90)
    L.spike(BORDER, -4600, 6600, 700, 1500, -1, lean=200)
    L.spike(BORDER, 4800, 6600, 650, 1400, -1, lean=-250)
    # A spine rises from the middle of the floor; a tongue hangs from the roof above it.
    wall(L, BORDER, [(0, -6100), (-300, -4000), (200, -2000), (0, -300)], 900, rough=110)
    wall(L, BORDER, [(0, 6500), (300, 4800), (-100, 3300)], 800, rough=110)
    L.ledge(BORDER, -6300, -4300, 2200, depth=450)
    L.ledge(BORDER, 4300, 6300, 2200, depth=450)
    # Grass: hills by the floor bases, a cap on the spine, two hanging gardens.
    L.blob(GRASS, -2200, -6300, 800, 520)
    L.blob(GRASS, 2300, -6300, 760, 560)
    L.blob(GRASS, 0, -150, 650, 300)
    L.blob(GRASS, -3300, 4600, 700, 420)
    L.blob(GRASS, 3400, 4400, 650, 450)
    L.landing(-4000, -6650, spawn_height=150)
    L.landing(4000, -6650, spawn_height=150)
    L.landing(-5300, 2200, spawn_height=150)
    L.landing(5300, 2200, spawn_height=150)
    for x, y_from in [(-2200, -4000), (2300, -4000), (0, 1000), (-3300, 6000), (3400, 6000), (-1700, 0)]:
        on_ground(L, x, y_from, TURRET_GUN)
    return L


# ====================================================================== 6: dark caves 2

def dark_caves_2():
    L = Level(6, 75, 1, 2, 1824.399, 17700, 20000, seed=606, camera=(-6000, 7500), polygon_form="a0+")
    pits = [(-5200, -3600), (-1400, 200), (2600, 4200), (5800, 7200)]
    floor = [(-8850, -9300), (8850, -9300)]
    for a, b in pits:
        floor += [(a - 120, -9300), (a, -9750), (b, -9750), (b + 120, -9300)]
    floor.sort()
    ceil = [(-8850, 9400), (0, 9200), (8850, 9400)]
    left = [(-10000, -8300), (0, -8200), (10000, -8300)]
    right = [(-10000, 8300), (0, 8200), (10000, 8300)]
    frame(L, BORDER, 2, 2, 2, 2, floor, ceil, left, right, rough=120, step=220,
          floor_flats=[(-8000, -6800, -9300), (-3000, -1900, -9300)])
    # Fangs in every hall: down from the roof or a shelf, up from a shelf or the floor.
    for x, y, d, length in [(-800, 9250, -1, 2200), (4600, 5050, 1, 1700), (-5200, 4350, -1, 2000),
                            (1300, 350, 1, 1900), (6400, -350, -1, 1800), (-3500, -9300, 1, 2100)]:
        L.spike(BORDER, x, y, 800, length, d, lean=250 * d, rough=60)
    for a, b in pits:
        L.pool(LAVA, a - 50, b + 50, -9800, -9450)
    # Three shelves of rock, each open at the other end: the way down winds left and right.
    tiers = [(4700, -8400, 5200), (0, -5200, 8400), (-4700, -8400, 5200)]
    for k, (y, xa, xb) in enumerate(tiers):
        pts = [(xa + (xb - xa) * i / 6, y + (0 if i in (1, 2) else 250 * math.sin(i * 1.7 + k))) for i in range(7)]
        if k == 1:
            pts = [(xb - (xb - xa) * i / 6, y + (0 if i in (1, 2) else 250 * math.sin(i * 1.3))) for i in range(7)]
        wall(L, BORDER, pts, 700, rough=100, step=200, flat=(1,))
    # Bases: one on each shelf's smooth stretch, two on the floor between the lava pits.
    for k, (y, xa, xb) in enumerate(tiers):
        x = (xa + (xb - xa) * 1.5 / 6) if k != 1 else (xb - (xb - xa) * 1.5 / 6)
        L.landing(x, y + 350)
    L.landing(-7400, -9300)
    L.landing(-2450, -9300)
    # Sand: plugs that half close the way down, and drifts.
    L.segment(SAND, (6700, 4400), (6700, 2600), 600, 70)
    L.segment(SAND, (-6600, -300), (-6600, -2000), 600, 70)
    L.segment(SAND, (6700, -5000), (6700, -6900), 600, 70)
    L.blob(SAND, 2000, 5600, 600, 380)
    L.blob(SAND, -3000, 700, 550, 350)
    L.blob(SAND, 1000, -4300, 600, 360)
    L.blob(SAND, -5000, 7500, 500, 330)
    L.blob(SAND, 3800, -7300, 520, 330)
    L.blob(SAND, -600, -7600, 450, 300)
    # Reflector plates hang from the shelves and the roof.
    plates = [(-2500, 9200, 1200), (3000, 9200, 1400), (-6000, 4350, 1000), (600, 4350, 1100), (4200, 4350, 900),
              (-1500, -350, 1000), (3500, -350, 1200), (-3000, -5050, 900), (2200, -5050, 1000), (-6500, -5050, 800)]
    for x, y, length in plates:
        L.segment(REFLECTOR, (x, y), (x + 150, y - length), 200, 0)
    # Fireballs from the lava, and from the roof over the top shelf.
    for x in (-4800, -4000, -900, -300, 3400, 6500, 6900):
        L.obj(x, -9400, FIREBALL_EMITTER, 80 if x % 2 else 65, 0, STATIC_BIT)
    # Fallen boulders: fixed ones in the way, loose ones lying on the shelves.
    boulders = [(-7000, 6500), (-3500, 7600), (1500, 7400), (5800, 6800), (-7300, 1600), (-4300, 2400),
                (2600, 2000), (6000, 1500), (-7200, -3000), (-2300, -2500), (4200, -3200), (-5000, -7200),
                (1800, -8000), (7300, -8000)]
    for k, (x, y) in enumerate(boulders):
        L.obj(x, y, ROCK_UNBREAKABLE, 80 + (k * 29) % 80, (k * 47) % 360, STATIC_BIT)
    for x, y_from in [(-6500, 4000), (3000, 8000), (-1000, 3000), (5300, -1000), (-4500, -5600)]:
        on_ground(L, x, y_from, ROCK_UNBREAKABLE, 70, above=75)
    L.spawn(-6400, 7200)
    L.spawn(5200, 1700)
    L.spawn(-6000, -3200)
    L.spawn(-5200, -8400)
    return L


# ====================================================================== 7: toy land 1

def toy_land_1():
    L = Level(7, 30, 3, 1, 1362.201, 8800, 14500, seed=707, camera=(0, -5000))
    floor = [(-4400, -6700), (-1500, -6500), (0, -6800), (1500, -6500), (4400, -6700)]
    ceil = [(-4400, 6800), (0, 6600), (4400, 6800)]
    # Wavy toy walls.
    left = [(y, -3850 + 180 * math.sin(y / 600.0)) for y in range(-7250, 7251, 250)]
    right = [(y, 3850 + 180 * math.sin(y / 600.0 + 1.5)) for y in range(-7250, 7251, 250)]
    frame(L, RUBBER, 2, 2, 2, 2, floor, ceil, left, right, rough=10, step=250,
          floor_flats=[(-2600, -1800, -6550), (1800, 2600, -6550)])
    # Bouncy shelves up the tower, alternating sides; four balls and two pillars between.
    shelves = [(-1, -3800), (1, -1700), (-1, 500), (1, 2700)]
    for side, y in shelves:
        if side < 0:
            L.ledge(RUBBER, -4100, -2300, y, depth=320, slant=160, rough=10)
            L.landing(-3100, y, spawn_height=140)
        else:
            L.ledge(RUBBER, 2300, 4100, y, depth=320, slant=160, rough=10)
            L.landing(3100, y, spawn_height=140)
    L.landing(-2200, -6550, spawn_height=140)
    L.landing(2200, -6550, spawn_height=140)
    for x, y, r in [(300, -4200, 420), (-600, -600, 380), (700, 1800, 400), (-200, 4700, 450)]:
        L.blob(RUBBER, x, y, r, r * 0.9, n=24, rough=0.03)
    L.spike(RUBBER, 0, -6650, 600, 1300, 1, rough=10)
    L.spike(RUBBER, 1800, 6650, 500, 1400, -1, rough=10)
    L.segment(RUBBER, (-1900, 3500), (-400, 3000), 260, 0)
    L.segment(RUBBER, (700, -2500), (2000, -3000), 260, 0)
    L.side_spike(RUBBER, -3950, -5300, 600, 1300, 1, rough=10)
    L.side_spike(RUBBER, 3950, 5000, 600, 1200, -1, rough=10)
    # Balloons: garlands fixed in place, and loose ones that drift up.
    def balloon(x, y, k):
        L.obj(x, y, BALLOON, 30 + (k * 7) % 16, 0, STATIC_BIT if k % 3 else GRAVITY_BIT)
    scatter(L, 57, (-3900, -6200, 3900, 6300), 160, balloon)
    return L



# ====================================================================== 8: alien world 3

def alien_world_3():
    L = Level(8, 51, 0, 3, 1875.517, 14800, 18900, seed=808, camera=(0, -6000), spawn_form="a1+")
    lakes = [(-6700, -5600), (-4500, -3600), (-1100, 300), (1300, 2600), (3400, 4900)]
    floor = [(-7400, -8600), (-6500, -8600), (-4500, -8500), (-2400, -8300), (0, -8500), (2000, -8300),
             (4200, -8600), (7400, -8500)]
    for a, b in lakes:
        floor += [(a - 150, -8500), (a, -9000), (b, -9000), (b + 150, -8500)]
    floor.sort()
    ceil = [(-7400, 8800), (-3000, 8500), (1000, 8900), (4500, 8500), (7400, 8800)]
    left = [(-9450, -6800), (-5000, -6500), (0, -6900), (5000, -6500), (9450, -6800)]
    right = [(-9450, 6800), (-5000, 6600), (0, 6900), (5000, 6500), (9450, 6700)]
    frame(L, BORDER, 4, 4, 3, 3, floor, ceil, left, right, rough=70, step=250,
          floor_flats=[(-2900, -1900, -8350), (5600, 6600, -8550)])
    for a, b in lakes:
        L.pool(WATER, a - 80, b + 80, -9050, -8650)
    # Two long overhangs split the valley into three floors.
    wall(L, BORDER, [(-7000, -2600), (-4500, -2900), (-2000, -2500), (400, -2800)], 800, rough=90)
    wall(L, BORDER, [(7000, 3000), (4300, 2700), (1800, 3100), (-600, 2800)], 800, rough=90)
    L.spike(BORDER, -4000, 8600, 700, 1600, -1, lean=200)
    L.spike(BORDER, 3800, -8500, 800, 1500, 1, lean=-150)
    # Grass turf on the overhangs, with flat lawns for two bases.
    L.platform(GRASS, -4900, -3700, -2450, 300)
    L.platform(GRASS, 3900, 5100, 3150, 300)
    L.blob(GRASS, -1500, -2250, 600, 260)
    L.blob(GRASS, 1700, 3350, 550, 260)
    # Floating islands, two with lawns for bases.
    pad_on(L, GRASS, -4500, 5200, spawn_height=150, thickness=420)
    pad_on(L, GRASS, 4600, -5300, spawn_height=150, thickness=420)
    L.blob(GRASS, 0, 0, 700, 450)
    L.blob(GRASS, -5200, 1200, 500, 340)
    L.blob(GRASS, 5000, 6500, 520, 320)
    L.blob(GRASS, -600, -5600, 550, 380)
    # Grass hangs from the overhangs and the roof.
    L.spike(GRASS, -6000, -3000, 600, 1200, -1, lean=-100)
    L.spike(GRASS, 2600, 2600, 550, 1100, -1, lean=150)
    L.spike(GRASS, 500, 8700, 700, 1400, -1)
    L.blob(GRASS, 2000, -6500, 600, 330)
    # Cotton clouds under the roof.
    for x, y in [(-1600, 6700), (2800, 7200), (-6000, 7300), (6100, 4500)]:
        L.blob(COTTON, x, y, 520, 260, n=16, rough=0.2)
    L.landing(-4300, -2450, spawn_height=140)
    L.landing(4500, 3150, spawn_height=140)
    L.landing(-2400, -8350, spawn_height=140)
    L.landing(6100, -8550, spawn_height=140)
    # Breakable rocks lie about; a pile blocks the lower floor's east end.
    for x, y_from in [(-6300, -4000), (-1300, -4000), (1500, -4000), (-3300, 2300), (-700, 2300),
                      (1000, 6000), (-5200, -7000)]:
        on_ground(L, x, y_from, ROCK_BREAKABLE, 70, above=80)
    for x, y in [(5300, -8300), (5650, -8300), (5470, -7950)]:
        L.obj(x, y, ROCK_BREAKABLE, 90, 20, STATIC_BIT)
    for x, y in [(-3000, 4000), (2500, -1000), (5500, 1200)]:
        L.obj(x, y, UFO, 30, 0, 0)
    L.spawn(-5500, 7900, 1)
    L.spawn(5800, 7900, 1)
    # Plants and stones in front of and behind the playfield.
    for k, (x, y_from) in enumerate([(-6800, -4000), (-3400, -4000), (-300, -4000), (2500, -4000), (6800, -4000),
                                     (-6200, 2400), (-2000, 2400), (3000, -7000), (-4000, 8000), (1200, 8000),
                                     (5600, 8000), (-5800, -7000), (200, -7000), (4300, 1500), (6500, 6000)]):
        g = ground(L, x, y_from)
        L.deco(x, g + 100, k % 12, 7 if k % 4 == 0 else 2, 40 + (k * 13) % 60, 0, -1 if k % 2 else 1, 1)
    return L


# ====================================================================== 9: deep space 2

def deep_space_2():
    L = Level(9, 10, 2, 0, 1895.348, 19300, 7600, seed=909, camera=(-8000, 0), polygon_form="a0+",
              fixed_numbers=True)
    floor = [(-9650, -3300), (9650, -3300)]
    ceil = [(-9650, 3300), (9650, 3300)]
    left = [(-3800, -9200), (3800, -9200)]
    right = [(-3800, 9200), (3800, 9200)]
    frame(L, BORDER, 8, 8, 2, 2, floor, ceil, left, right, rough=15, step=600,
          floor_flats=[(-8900, -7900, -3300), (7900, 8900, -3300)])
    # A station of bulkheads: from the roof and from the floor in turn, each a shaft with a
    # broad end plate.
    columns = []
    for k in range(8):
        x = -7000 + k * 2000
        down = k % 2 == 0
        long = k in (1, 2, 5, 6)
        length = 3600 if long else 2200
        if down:
            y0, y1 = 3300, 3300 - length
        else:
            y0, y1 = -3300, -3300 + length
        L.segment(BORDER, (x, y0), (x, y1), 420, 0, extend=0)
        plate_y = y1 + (-60 if down else 60)
        L.segment(BORDER, (x - 420, plate_y), (x + 420, plate_y), 140, 0, extend=0)
        columns.append((x, down, y1))
    # The other half of each bay: a shorter bulkhead from the opposite side.
    for k in range(8):
        x = -6000 + k * 2000 if k < 7 else 8300
        down = k % 2 == 1
        length = 1300
        if down:
            L.segment(BORDER, (x, 3300), (x, 3300 - length), 360, 0, extend=0)
            L.segment(BORDER, (x - 360, 3300 - length - 50), (x + 360, 3300 - length - 50), 120, 0, extend=0)
        else:
            L.segment(BORDER, (x, -3300), (x, -3300 + length), 360, 0, extend=0)
            L.segment(BORDER, (x - 360, -3300 + length + 50), (x + 360, -3300 + length + 50), 120, 0, extend=0)
    # Loose wreckage floating in the bays.
    wreck = []
    for k in range(7):
        x = -6500 + k * 2000 + (400 if k % 2 else -300)
        y = (1 if k % 2 else -1) * 600
        wreck.append((x, y))
    for x, y in wreck:
        L.segment(BORDER, (x - 250, y), (x + 250, y + 120), 160, 0, extend=0)
    # Reflector panels on the bulkhead ends and on the walls.
    for k, (x, down, y1) in enumerate(columns):
        if down:
            L.segment(REFLECTOR, (x - 380, y1 - 160), (x + 380, y1 - 160), 60, 0, extend=0)
    for k in range(8):
        x = -6000 + k * 2000 if k < 7 else 8300
        if k % 2 == 1:
            L.segment(REFLECTOR, (x - 330, 3300 - 1300 - 150), (x + 330, 3300 - 1300 - 150), 50, 0, extend=0)
    # Fins along floor and roof, and more wreckage.
    for k in range(10):
        x = -8500 + k * 1900 + 500
        top = k % 2 == 0
        y = 3300 if top else -3300
        L.segment(BORDER, (x - 150, y), (x + 150, y + (-260 if top else 260)), 180, 0, extend=0)
    for k in range(10):
        x = -7400 + k * 1650
        y = 1500 * math.sin(k * 2.3)
        if not free_spot(L, x, y, 350):
            y = -y
        L.segment(BORDER, (x - 160, y - 60), (x + 160, y + 60), 130, 0, extend=0)
    for x in (-9000, 9000):
        for y in (-1500, 0, 1500):
            L.segment(REFLECTOR, (x + (-150 if x < 0 else 150), y - 300), (x + (-150 if x < 0 else 150), y + 300), 80, 0,
                      extend=0)
    # Reactor cores: lava held in the middle of four bays.
    for x, y in [(-6000, 300), (-2000, -200), (2000, 400), (6000, 0)]:
        L.blob(LAVA, x, y, 220, 220, n=14, rough=0.05)
    # Windows and panels behind the playfield.
    for k in range(11):
        x = -9000 + k * 1800
        L.poly(BG_MASK, [(x - 500, -2600), (x + 500, -2600), (x + 500, 2600), (x - 500, 2600)], depth=0.1 * k)
    L.landing(-8400, -3300, spawn_height=160)
    L.landing(8400, -3300, spawn_height=160)
    plates = [(x, y1) for x, down, y1 in columns if not down]
    for x, y1 in plates[:4]:
        L.landing(x, y1 + 60 + 70, spawn_height=160)
    for x, y_from in [(-7600, -1000), (-4400, -1000), (-3500, -1000), (-1500, -1000), (500, -1000), (2500, -1000),
                      (4500, -1000)]:
        on_ground(L, x, y_from, BARREL, 60, above=70)
    for x, y in [(-5500, 2400), (-500, -2400), (4300, 2600), (1000, 500)]:
        L.obj(x, y, BARREL, 50, 30, 0)
    return L


# ====================================================================== 100: meteor's den

def meteors_den():
    L = Level(100, 30, 2, 0, 1552.307, 17700, 14600, seed=1000, camera=(0, 0))
    floor = [(-8850, -6700), (-4000, -6500), (0, -6900), (4000, -6500), (8850, -6700)]
    ceil = [(-8850, 6700), (-3000, 6500), (2000, 6800), (8850, 6600)]
    left = [(-7300, -8200), (0, -8000), (7300, -8200)]
    right = [(-7300, 8200), (0, 8000), (7300, 8200)]
    flats = [(-7300, -6400, -6600), (-3600, -2700, -6500), (2600, 3500, -6500), (6300, 7200, -6650)]
    frame(L, BORDER, 2, 2, 2, 2, floor, ceil, left, right, rough=110, step=230, floor_flats=flats)
    # Giant meteors that came to rest in the den.
    for x, y, rx, ry in [(-4600, -1000, 650, 480), (4800, 3600, 600, 520), (-1000, -5600, 500, 330),
                         (1400, 6300, 560, 300), (-7200, -700, 420, 620), (7000, -2200, 450, 560)]:
        L.blob(BORDER, x, y, rx, ry, n=22, rough=0.3)
    for a, b, y in flats:
        L.landing((a + b) / 2 - 40, y, spawn_height=150)
    # Rock islands around the den's heart, most with a pad.
    pads = [(-6000, -2800, SAND), (-2600, -3700, COTTON), (2600, -3900, SAND), (6200, -2600, COTTON),
            (-6600, 1500, COTTON), (6500, 1800, SAND), (-3500, 4300, SAND), (0, 4800, COTTON),
            (3600, 4200, COTTON), (-600, -5000, COTTON)]
    for k, (x, y, land) in enumerate(pads):
        pad_on(L, land, x, y, kind=1 if k == 7 else 0, spawn_height=150 if k < 6 else None,
               thickness=260 if land == SAND else 320)
    for x, y, land in [(-3600, 600, SAND), (3700, -600, SAND), (-7400, 5200, COTTON), (7200, -5000, COTTON),
                       (300, -2500, COTTON)]:
        L.blob(land, x, y, 460, 320, n=16, rough=0.25)
    # The den's heart: a small star with a field around it, and meteors.
    L.obj(0, 900, STAR, 100, 0, STATIC_BIT)
    L.obj(0, 900, GRAVITY_FIELD, 400, 0, STATIC_BIT)
    for x, y, sc in [(-1900, 2000, 190), (2200, 2400, 160), (1600, -900, 200), (-2200, -1300, 170)]:
        L.obj(x, y, ROCK_UNBREAKABLE, sc, (x + y) % 360, 0)
    for x, y in [(-5200, 3000), (5000, -4300)]:
        L.obj(x, y, ROCK_BREAKABLE, 180, 40, 0)
    return L


LEVELS = {1: practice_course, 2: alien_world_1, 3: dark_caves_1, 4: deep_space_1, 5: alien_world_2,
          6: dark_caves_2, 7: toy_land_1, 8: alien_world_3, 9: deep_space_2, 100: meteors_den}


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(root, "data", "levels"))
    ap.add_argument("--preview")
    ap.add_argument("ids", nargs="*", type=int)
    args = ap.parse_args()
    failed = False
    for level_id in args.ids or sorted(LEVELS):
        level = LEVELS[level_id]()
        problems = cavelib.check(level)
        lands, objs = cavelib.counts(level)
        print("level %d: %d pieces {%s} objects {%s} spawns %d bases %d decorations %d" % (
            level_id, len(level.polygons),
            ", ".join("%s %d" % (LAND_NAMES[k], v) for k, v in sorted(lands.items())),
            ", ".join("%s %d" % (OBJECT_NAMES[k], v) for k, v in sorted(objs.items())),
            len(level.spawns), len(level.bases), len(level.decorations)))
        for p in problems:
            print("  PROBLEM: " + p)
        if args.preview:
            os.makedirs(args.preview, exist_ok=True)
            cavelib.preview_png(level, os.path.join(args.preview, "level_%d.png" % level_id))
        if problems:
            failed = True
            continue
        with open(os.path.join(args.out, "level_%d.txt" % level_id), "w") as f:
            f.write(level.to_string() + "\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
