"""Building blocks for authoring Cavewing levels as level strings.

A level is drawn in world units with the origin at its centre. Solid land is a set of simple
polygons (one land piece each); the helpers here make the usual cave parts as such polygons:
the frame around the level with rough inner edges and flat landing spots, wall segments,
lumpy islands, spikes hanging from a ceiling or standing on a floor, ledges with a flat top
for a base, and pools that fill a pit. Everything random is drawn from the level's own seed,
so a level is rebuilt exactly the same every time.
"""

import math
import random

# Land types
GRASS, STONE, BORDER, SAND, METAL, REFLECTOR, WATER, RUBBER, COTTON, LAVA, BG_MASK = range(11)
LAND_NAMES = ["grass", "stone", "border stone", "sand", "metal", "reflector", "water",
              "rubber", "cotton", "lava", "background mask"]
# Types a ship passes through: water is a trigger, the background mask has no collider.
NON_SOLID = (WATER, BG_MASK)

# Physics object types
(ROCK_BREAKABLE, ROCK_UNBREAKABLE, CACTUS, MUSHROOM, VASE, ALIEN, BALLOON, BARREL, GAS_TANK,
 STAR, FIREBALL_EMITTER, GRAVITY_FIELD, MINE, TURRET_GUN, TURRET_ROCKET, UFO) = range(16)
OBJECT_NAMES = ["breakable rock", "unbreakable rock", "cactus", "mushroom", "vase", "alien",
                "balloon", "exploding barrel", "gas tank", "star", "fireball emitter",
                "gravity field", "mine", "gun turret", "rocket turret", "U.F.O."]
SCALE_MODIFIER = [1, 1, 1, 1, 1, 1, 3, 1, 1, 3, 1, 3, 3, 1, 1, 1]
GRAVITY_BIT, STATIC_BIT = 1, 2

# A base of scale s is a pad 5 s wide whose centre stands 8 units above the floor line; its
# building stands to the right of the pad.
BASE_ABOVE_FLOOR = 8
BUILDING_RIGHT_PER_SCALE = 2.9
BUILDING_ABOVE_FLOOR = 38


def trim3(v):
    """A number with at most three decimals, trailing zeros and a bare point dropped."""
    s = "%.3f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def fixed3(v):
    """A number with exactly three decimals (older records keep their trailing zeros)."""
    s = "%.3f" % v
    return "0.000" if s == "-0.000" else s


def lerp_profile(points, x):
    """Piecewise-linear profile through (x, y) control points sorted by x."""
    if x <= points[0][0]:
        return points[0][1]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        if x <= x1:
            t = (x - x0) / (x1 - x0) if x1 != x0 else 0.0
            return y0 + (y1 - y0) * t
    return points[-1][1]


class Level:
    def __init__(self, level_id, gravity, background, music, camera_size, width, height, seed,
                 camera=(0.0, 0.0), polygon_form="aA", spawn_form="a1", fixed_numbers=False):
        self.level_id = level_id
        self.gravity = gravity
        self.background = background
        self.music = music
        self.camera_size = camera_size
        self.width = width
        self.height = height
        self.camera = camera
        self.rng = random.Random(seed)
        self.polygon_form = polygon_form
        self.spawn_form = spawn_form
        self.fixed_numbers = fixed_numbers
        self.polygons = []  # (type, depth, [(x, y)], form)
        self.spawns = []  # (x, y, type)
        self.bases = []  # (x, floor y, type, scale)
        self.objects = []  # (x, y, type, scale, rotation, bits)
        self.decorations = []  # (x, y, type, depth, scale, rotation, flipX, flipY)
        self.x0, self.x1 = -width / 2.0, width / 2.0
        self.y0, self.y1 = -height / 2.0, height / 2.0
        self._depth = {}

    # ------------------------------------------------------------------ records

    def poly(self, land, points, depth=None, form=None):
        # Nothing reaches past the level's outer edge, so the level spans exactly its size.
        pts = [(int(round(min(max(x, self.x0), self.x1))), int(round(min(max(y, self.y0), self.y1))))
               for x, y in points]
        # Drop repeated points so no edge has zero length.
        clean = []
        for p in pts:
            if not clean or clean[-1] != p:
                clean.append(p)
        if len(clean) > 1 and clean[0] == clean[-1]:
            clean.pop()
        if depth is None:
            # Pieces of one type draw in a stable order, a little apart.
            k = self._depth.get(land, 0)
            self._depth[land] = k + 1
            # Border rock first, the land in front of it next, lava and water over both.
            depth = {WATER: 2.0, LAVA: 1.5, BG_MASK: 0.0, BORDER: 0.3}.get(land, 0.8) + 0.011 * k
        self.polygons.append((land, depth, clean, form or self.polygon_form))
        return clean

    def spawn(self, x, y, kind=0):
        self.spawns.append((x, y, kind))

    def base(self, x, floor_y, kind=0, scale=50):
        self.bases.append((x, floor_y, kind, scale))

    def obj(self, x, y, kind, scale, rotation=0.0, bits=0):
        self.objects.append((x, y, kind, scale, rotation, bits))

    def deco(self, x, y, kind, depth=2.0, scale=60, rotation=0.0, flip_x=1, flip_y=1):
        self.decorations.append((x, y, kind, depth, scale, rotation, flip_x, flip_y))

    # ------------------------------------------------------------------ shapes

    def jitter(self, amount):
        return self.rng.uniform(-amount, amount)

    def edge_points(self, x_from, x_to, profile, rough, step, flats=()):
        """Points along an x-monotone edge y = profile(x) + noise; inside each flat
        (x0, x1, y) the edge runs exactly level at y."""
        xs = []
        n = max(1, int(abs(x_to - x_from) / step))
        for i in range(n + 1):
            xs.append(x_from + (x_to - x_from) * i / n)
        for fx0, fx1, _ in flats:
            for fx in (fx0, fx1):
                if min(x_from, x_to) < fx < max(x_from, x_to):
                    xs.append(fx)
        xs = sorted(set(xs), reverse=x_to < x_from)
        out = []
        for i, x in enumerate(xs):
            flat = next((f for f in flats if f[0] - 1e-6 <= x <= f[1] + 1e-6), None)
            if flat is not None:
                out.append((x, flat[2]))
            else:
                inner = 0 < i < len(xs) - 1
                out.append((x, profile(x) + (self.jitter(rough) if inner else 0.0)))
        # Samples strictly inside a flat would break its level top: drop them.
        result = []
        for i, (x, y) in enumerate(out):
            flat = next((f for f in flats if f[0] + 1e-6 < x < f[1] - 1e-6), None)
            if flat is None or i == 0 or i == len(out) - 1:
                result.append((x, y))
        return result

    def floor_band(self, land, x_from, x_to, profile, rough=60, step=220, flats=(), bottom=None):
        """A piece of the floor: straight bottom edge on the level's bottom, rough top."""
        bottom = self.y0 if bottom is None else bottom
        top = self.edge_points(x_from, x_to, profile, rough, step, flats)
        pts = [(x_from, bottom), (x_to, bottom)] + list(reversed(top))
        return self.poly(land, pts)

    def ceiling_band(self, land, x_from, x_to, profile, rough=60, step=220, flats=(), top=None):
        top_y = self.y1 if top is None else top
        edge = self.edge_points(x_from, x_to, profile, rough, step, flats)
        pts = edge + [(x_to, top_y), (x_from, top_y)]
        return self.poly(land, pts)

    def wall_band(self, land, y_from, y_to, profile, side, rough=60, step=220, flats=()):
        """A piece of a side wall: straight outer edge on the level's side, rough inner edge
        x = profile(y). side is -1 for the left wall, +1 for the right one."""
        outer = self.x0 if side < 0 else self.x1
        edge = self.edge_points(y_from, y_to, profile, rough, step, flats)
        inner = [(x, y) for y, x in edge]
        pts = [(outer, y_from)] + inner + [(outer, y_to)]
        return self.poly(land, pts)

    def segment(self, land, a, b, thickness, rough=40, step=200, extend=None):
        """A rough bar from a to b, as one piece; it reaches past both ends by half its
        thickness so that neighbouring bars of a wall overlap."""
        ax, ay = a
        bx, by = b
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy)
        ux, uy = dx / length, dy / length
        nx, ny = -uy, ux
        ext = thickness / 2.0 if extend is None else extend
        ax, ay = ax - ux * ext, ay - uy * ext
        length += 2 * ext
        n = max(1, int(length / step))
        half = thickness / 2.0
        left, right = [], []
        for i in range(n + 1):
            t = length * i / n
            edge = 0 < i < n
            hl = half + (self.jitter(rough) if edge else 0.0)
            hr = half + (self.jitter(rough) if edge else 0.0)
            cx, cy = ax + ux * t, ay + uy * t
            left.append((cx + nx * hl, cy + ny * hl))
            right.append((cx - nx * hr, cy - ny * hr))
        return self.poly(land, right + list(reversed(left)))

    def blob(self, land, cx, cy, rx, ry, n=18, rough=0.18, rotation=0.0, waves=None):
        """A lumpy island around (cx, cy); its outline is star-shaped about the centre, so
        it is always a simple polygon."""
        waves = waves or [(3, self.rng.uniform(0, 6.3), rough * 0.6), (5, self.rng.uniform(0, 6.3), rough * 0.4)]
        pts = []
        c, s = math.cos(rotation), math.sin(rotation)
        for i in range(n):
            a = 2 * math.pi * i / n
            k = 1.0 + sum(amp * math.sin(f * a + ph) for f, ph, amp in waves) + self.jitter(rough * 0.35)
            x, y = math.cos(a) * rx * k, math.sin(a) * ry * k
            pts.append((cx + x * c - y * s, cy + x * s + y * c))
        return self.poly(land, pts)

    def spike_points(self, x, base_y, width, length, direction, lean, rough, embed):
        d = direction
        w = width / 2.0
        pts = [(x - w, base_y - d * embed)]
        steps = 4
        for i in range(1, steps):
            t = i / steps
            pts.append((x - w * (1 - t) + lean * t + self.jitter(rough), base_y + d * length * t))
        pts.append((x + lean, base_y + d * length))
        for i in range(steps - 1, 0, -1):
            t = i / steps
            pts.append((x + w * (1 - t) + lean * t + self.jitter(rough), base_y + d * length * t))
        pts.append((x + w, base_y - d * embed))
        return pts

    def spike(self, land, x, base_y, width, length, direction=1, lean=0.0, rough=30, embed=300):
        """A stalagmite (direction 1, standing on a floor at base_y) or stalactite (-1,
        hanging from a ceiling); its base reaches embed units into the rock it grows from."""
        return self.poly(land, self.spike_points(x, base_y, width, length, direction, lean, rough, embed))

    def side_spike(self, land, base_x, y, width, length, direction=1, lean=0.0, rough=30, embed=300):
        """A spike growing sideways from a wall at base_x: to the right (direction 1) or to
        the left (-1)."""
        pts = self.spike_points(y, base_x, width, length, direction, lean, rough, embed)
        return self.poly(land, [(px, py) for py, px in pts])

    def ledge(self, land, x_left, x_right, top_y, depth=260, slant=120, rough=40):
        """A rock shelf with a flat top from x_left to x_right at top_y, thinning below."""
        pts = [(x_left, top_y), (x_right, top_y)]
        pts.append((x_right - slant * 0.3, top_y - depth * 0.5 + self.jitter(rough)))
        pts.append((x_right - slant, top_y - depth))
        mid = (x_left + x_right) / 2.0
        pts.append((mid + self.jitter(rough * 2), top_y - depth - 60 + self.jitter(rough)))
        pts.append((x_left + slant, top_y - depth))
        pts.append((x_left + slant * 0.3, top_y - depth * 0.5 + self.jitter(rough)))
        return self.poly(land, pts)

    def platform(self, land, x_left, x_right, top_y, thickness=180, rough=30, chamfer=60):
        """A floating slab with a flat top (a landing island)."""
        b = top_y - thickness
        pts = [(x_left, top_y), (x_right, top_y), (x_right + chamfer * 0.3, top_y - thickness * 0.4),
               (x_right - chamfer, b + self.jitter(rough)),
               ((x_left + x_right) / 2 + self.jitter(rough * 3), b - 40 + self.jitter(rough)),
               (x_left + chamfer, b + self.jitter(rough)), (x_left - chamfer * 0.3, top_y - thickness * 0.4)]
        return self.poly(land, pts)

    def pool(self, land, x_left, x_right, bottom_y, top_y, rough=0, bulge=0.0):
        """A pool that fills a pit: flat surface at top_y, reaching down to bottom_y."""
        pts = [(x_left, top_y), (x_left, bottom_y), (x_right, bottom_y), (x_right, top_y)]
        if bulge:
            pts = [(x_left, top_y), (x_left + (x_right - x_left) * 0.1, bottom_y + bulge),
                   ((x_left + x_right) / 2, bottom_y), (x_right - (x_right - x_left) * 0.1, bottom_y + bulge),
                   (x_right, top_y)]
        return self.poly(land, pts)

    def landing(self, x, floor_y, kind=0, scale=50, spawn_height=None):
        """A base on a flat floor at floor_y, and optionally a spawn point above it."""
        self.base(x, floor_y, kind, scale)
        if spawn_height is not None:
            self.spawn(x, floor_y + spawn_height)

    # ------------------------------------------------------------------ writing

    def num(self, v):
        return fixed3(v) if self.fixed_numbers else trim3(v)

    def to_string(self):
        f = self.num
        out = ["cam", f(self.camera[0]), f(self.camera[1]), fixed3(self.camera_size),
               "scr", "1", "1", "gra", trim3(self.gravity), "bim", str(self.background),
               "bgm", str(self.music)]
        for x, y, kind in self.spawns:
            if self.spawn_form == "a1" and kind == 0:
                out += ["a1", f(x), f(y)]
            else:
                out += ["a1+", f(x), f(y), str(kind)]
        for x, floor_y, kind, scale in self.bases:
            out += ["a2", f(x), f(floor_y + BASE_ABOVE_FLOOR), str(kind), f(scale), "b",
                    f(x + BUILDING_RIGHT_PER_SCALE * scale), f(floor_y + BUILDING_ABOVE_FLOOR)]
        for x, y, kind, scale, rot, bits in self.objects:
            out += ["a3+", f(x), f(y), str(kind), f(scale), f(rot), str(bits)]
        for land, depth, pts, form in self.polygons:
            if form == "aA":
                px, py = pts[0]
                out += ["aA", f(px), f(py), str(land), trim3(depth), str(len(pts))]
                for x, y in pts:
                    out += [str(x - px), str(y - py)]
            else:
                cx = round(sum(p[0] for p in pts) / len(pts))
                cy = round(sum(p[1] for p in pts) / len(pts))
                out += ["a0+", fixed3(cx), fixed3(cy), str(land), fixed3(depth), str(len(pts))]
                for x, y in pts:
                    out += [fixed3(x), fixed3(y)]
        for x, y, kind, depth, scale, rot, fx, fy in self.decorations:
            out += ["a4", f(x), f(y), str(kind), trim3(depth), f(scale), f(rot), trim3(fx), trim3(fy)]
        return ";".join(out) + ";"


# ---------------------------------------------------------------------- checks while authoring
# The game's tests check the loaded levels; these quicker checks on the shapes themselves
# catch the same mistakes before a level is written out.

SHIP_CLEARANCE = 60.0
CELL = 160.0


def point_in_poly(x, y, pts):
    inside = False
    n = len(pts)
    j = n - 1
    for i in range(n):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def dist_to_seg(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    l2 = dx * dx + dy * dy
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / l2))
    return math.hypot(px - (ax + dx * t), py - (ay + dy * t))


def dist_to_poly_edge(px, py, pts):
    return min(dist_to_seg(px, py, pts[i], pts[(i + 1) % len(pts)]) for i in range(len(pts)))


def solid_polys(level):
    return [p for land, _, p, _ in level.polygons if land not in NON_SOLID]


def segments_cross(p1, p2, p3, p4):
    def orient(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    d1, d2 = orient(p3, p4, p1), orient(p3, p4, p2)
    d3, d4 = orient(p1, p2, p3), orient(p1, p2, p4)
    return d1 * d2 < 0 and d3 * d4 < 0


def is_simple(pts):
    n = len(pts)
    for i in range(n):
        a, b = pts[i], pts[(i + 1) % n]
        for j in range(i + 2, n):
            if i == 0 and j == n - 1:
                continue
            c, d = pts[j], pts[(j + 1) % n]
            if segments_cross(a, b, c, d):
                return False
    return True


class Grid:
    def __init__(self, level, cell=CELL):
        self.cell = cell
        self.ox, self.oy = level.x0, level.y0
        self.nx = int(math.ceil(level.width / cell))
        self.ny = int(math.ceil(level.height / cell))
        self.blocked = [[False] * self.nx for _ in range(self.ny)]
        for pts in solid_polys(level):
            self._mark(pts)
        for x, y, kind, scale, _, _ in level.objects:
            if kind == STAR:
                self.mark_disc(x, y, scale * SCALE_MODIFIER[kind] / 2.0)

    def idx(self, x, y):
        return int((x - self.ox) // self.cell), int((y - self.oy) // self.cell)

    def ok(self, i, j):
        return 0 <= i < self.nx and 0 <= j < self.ny

    def mark_disc(self, x, y, r):
        for j in range(self.ny):
            for i in range(self.nx):
                cx = self.ox + (i + 0.5) * self.cell
                cy = self.oy + (j + 0.5) * self.cell
                if math.hypot(cx - x, cy - y) < r + self.cell * 0.71:
                    self.blocked[j][i] = True

    def _mark(self, pts):
        n = len(pts)
        for k in range(n):
            (ax, ay), (bx, by) = pts[k], pts[(k + 1) % n]
            steps = max(1, int(math.hypot(bx - ax, by - ay) / 30))
            for s in range(steps + 1):
                i, j = self.idx(ax + (bx - ax) * s / steps, ay + (by - ay) * s / steps)
                if self.ok(i, j):
                    self.blocked[j][i] = True
        ys = [p[1] for p in pts]
        j0 = max(0, int((min(ys) - self.oy) // self.cell))
        j1 = min(self.ny - 1, int((max(ys) - self.oy) // self.cell))
        for j in range(j0, j1 + 1):
            cy = self.oy + (j + 0.5) * self.cell
            xs = []
            for k in range(n):
                (ax, ay), (bx, by) = pts[k], pts[(k + 1) % n]
                if (ay > cy) != (by > cy):
                    xs.append(ax + (cy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                i0 = max(0, int(math.ceil((a - self.ox) / self.cell - 0.5)))
                i1 = min(self.nx - 1, int(math.floor((b - self.ox) / self.cell - 0.5)))
                for i in range(i0, i1 + 1):
                    self.blocked[j][i] = True

    def open_above(self, x, y, rise=400):
        for k in range(int(rise // self.cell) + 2):
            c = self.idx(x, y + k * self.cell)
            if self.ok(*c) and not self.blocked[c[1]][c[0]]:
                return c
        return None

    def reach(self, x, y):
        start = self.open_above(x, y)
        seen = set()
        if start is None:
            return seen
        stack = [start]
        seen.add(start)
        while stack:
            i, j = stack.pop()
            for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                c = (i + di, j + dj)
                if self.ok(*c) and c not in seen and not self.blocked[c[1]][c[0]]:
                    seen.add(c)
                    stack.append(c)
        return seen


def check(level):
    """Problems found in the level's shapes and items, as text lines."""
    problems = []
    solids = solid_polys(level)
    for land, _, pts, _ in level.polygons:
        if len(pts) < 3 or not is_simple(pts):
            problems.append("piece of %s at %s is not a simple polygon" % (LAND_NAMES[land], pts[0]))
    for x, y, kind in level.spawns:
        for pts in solids:
            if point_in_poly(x, y, pts) or dist_to_poly_edge(x, y, pts) < SHIP_CLEARANCE:
                problems.append("spawn point (%g, %g) touches land" % (x, y))
                break
        for ox, oy, okind, scale, _, _ in level.objects:
            if math.hypot(ox - x, oy - y) < 250 + scale * SCALE_MODIFIER[okind] / 2.0 and okind not in (BALLOON,):
                problems.append("spawn point (%g, %g) is next to a %s" % (x, y, OBJECT_NAMES[okind]))
    for x, floor_y, kind, scale in level.bases:
        half = 2.5 * scale
        for k in range(-2, 3):
            sx = x + half * 0.8 * k / 2
            if not any(point_in_poly(sx, floor_y - 16, p) for p in solids):
                problems.append("base at (%g, %g) has no ground at x=%g" % (x, floor_y, sx))
        for pts in solids:
            for sx in (x - half, x - half / 2, x, x + half / 2, x + half):
                for sy in (floor_y + 20, floor_y + 100, floor_y + 220):
                    if point_in_poly(sx, sy, pts):
                        problems.append("base at (%g, %g) has land above it" % (x, floor_y))
                        break
    for x, y, kind, scale, _, bits in level.objects:
        r = min(scale * SCALE_MODIFIER[kind] / 2.0, 60)
        if kind in (GRAVITY_FIELD,):
            continue
        for pts in solids:
            if point_in_poly(x, y, pts) or (kind != MINE and dist_to_poly_edge(x, y, pts) < r * 0.5):
                problems.append("%s at (%g, %g) is inside land" % (OBJECT_NAMES[kind], x, y))
                break
    xs = [p[0] for _, _, pts, _ in level.polygons for p in pts]
    ys = [p[1] for _, _, pts, _ in level.polygons for p in pts]
    if round((max(xs) - min(xs)) / 100) * 100 != level.width or round((max(ys) - min(ys)) / 100) * 100 != level.height:
        problems.append("the level spans %g x %g, not %g x %g" % (max(xs) - min(xs), max(ys) - min(ys),
                                                                 level.width, level.height))
    grid = Grid(level)
    for x, y, kind in level.spawns:
        if kind != 0:
            continue
        seen = grid.reach(x, y)
        for bx, floor_y, _, _ in level.bases:
            if grid.open_above(bx, floor_y + 8) not in seen:
                problems.append("spawn point (%g, %g) cannot reach base (%g, %g)" % (x, y, bx, floor_y))
    return problems


def counts(level):
    lands, objs = {}, {}
    for land, _, _, _ in level.polygons:
        lands[land] = lands.get(land, 0) + 1
    for o in level.objects:
        objs[o[2]] = objs.get(o[2], 0) + 1
    return lands, objs


# ---------------------------------------------------------------------- a quick picture

def preview_png(level, path, width=900):
    """A flat top-down picture of the pieces and items (for authoring; the game's own
    overview shot draws the real terrain)."""
    import struct
    import zlib
    scale = width / level.width
    height = int(level.height * scale) + 1
    img = bytearray([18, 20, 32] * (width * height))
    colors = {GRASS: (70, 160, 60), STONE: (120, 120, 130), BORDER: (90, 80, 75), SAND: (200, 180, 110),
              METAL: (150, 160, 175), REFLECTOR: (80, 200, 220), WATER: (40, 90, 200), RUBBER: (220, 90, 160),
              COTTON: (235, 235, 240), LAVA: (240, 80, 20), BG_MASK: (50, 45, 60)}

    def to_px(x, y):
        return (x - level.x0) * scale, (level.y1 - y) * scale

    def put(px, py, c):
        if 0 <= px < width and 0 <= py < height:
            o = (py * width + px) * 3
            img[o:o + 3] = bytes(c)

    order = sorted(level.polygons, key=lambda p: (p[0] == WATER, p[1]))
    for land, _, pts, _ in order:
        ppts = [to_px(x, y) for x, y in pts]
        ys = [p[1] for p in ppts]
        for py in range(max(0, int(min(ys))), min(height, int(max(ys)) + 1)):
            cy = py + 0.5
            xs = []
            n = len(ppts)
            for k in range(n):
                (ax, ay), (bx, by) = ppts[k], ppts[(k + 1) % n]
                if (ay > cy) != (by > cy):
                    xs.append(ax + (cy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for px in range(max(0, int(a + 0.5)), min(width, int(b + 0.5))):
                    put(px, py, colors[land])

    def disc(x, y, r, c):
        px, py = to_px(x, y)
        rr = max(2, int(r))
        for dy in range(-rr, rr + 1):
            for dx in range(-rr, rr + 1):
                if dx * dx + dy * dy <= rr * rr:
                    put(int(px) + dx, int(py) + dy, c)

    for x, y, kind, s, _, _ in level.objects:
        c = {MINE: (255, 40, 40), TURRET_GUN: (255, 255, 0), TURRET_ROCKET: (255, 140, 0), UFO: (180, 80, 255),
             FIREBALL_EMITTER: (255, 0, 120), STAR: (255, 250, 150), GRAVITY_FIELD: (100, 100, 255)}.get(kind, (200, 200, 200))
        r = s * SCALE_MODIFIER[kind] / 2.0 * scale
        disc(x, y, max(3, r if kind != GRAVITY_FIELD else 4), c)
    for x, floor_y, kind, s in level.bases:
        for dx in range(int(-2.5 * s * scale), int(2.5 * s * scale) + 1):
            for dy in range(0, 4):
                px, py = to_px(x, floor_y)
                put(int(px) + dx, int(py) - dy, (0, 255, 120) if kind == 0 else (0, 200, 255))
    for x, y, kind in level.spawns:
        disc(x, y, 4, (255, 255, 255) if kind == 0 else (200, 0, 255))

    raw = b"".join(b"\x00" + bytes(img[r * width * 3:(r + 1) * width * 3]) for r in range(height))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)
