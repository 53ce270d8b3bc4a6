#!/usr/bin/env python3
"""Writes the segment pattern library under content/patterns/ from the layouts below.

The JSON it writes is the library: commit it, and tune it by hand or here, whichever is
quicker. Run `runner-patterns check` after any change.

    tools/make_patterns.py [--out content/patterns]
"""
import argparse
import json
import os

L, M, R = -1.8, 0.0, 1.8
LANES = (L, M, R)
ARC_LEAD = 4.3  # the arc starts this far before what it jumps over: clean at speeds 9 to 20
COIN_Y = 0.8

# Obstacle depth along z, for keeping coin lines out of them.
DEPTH = {"Barrier1": 0.3, "Barrier2": 0.3, "Barrier3": 0.5, "Box1": 1.2, "Fence1": 0.2, "Fence2": 0.2,
         "Container1": 6.0, "Car1": 3.8, "Car2": 4.4, "Car3": 5.0, "Bus1": 8.0, "ShoolBus1": 9.0,
         "Men1": 0.5, "Men2": 0.5, "Men3": 0.5, "Men4": 0.5, "Zhuzi": 0.9, "Dog1": 0.5, "Missile": 1.6,
         "Trick01": 2.0, "Trick02": 2.0, "Trick03": 2.0, "Trick04": 2.0,
         "TiaoLou_GangGin": 0.5, "TiaoLou_JingJieXian1": 0.2, "TiaoLou_JingJieXian2": 0.2, "TiaoLou_ShouTuiChe": 1.5}
LEAD = {("car", 1): 20, ("car", 2): 30, ("missile", 1): 30, ("missile", 2): 40}
CARS = ("Car1", "Car2", "Car3", "Bus1", "ShoolBus1")


class P:
    """One pattern under construction."""

    def __init__(self, name, length, fill=0):
        self.name, self.length, self.items = name, length, []
        self.coin_runs = []  # laid last, around everything else
        self.fill = fill     # 0: as written; 1, 2: empty stretches get extra rows

    def busy(self):
        """z ranges where something already stands, in any lane (run-ups and landings too)."""
        out = []
        for it in self.items:
            d = DEPTH.get(it["item"])
            if d is None:
                continue
            z, lo, hi = it["z"], it["z"] - d / 2, it["z"] + d / 2
            if it["item"] in CARS or it["item"] == "Missile":
                kind = "missile" if it["item"] == "Missile" else "car"
                hi += LEAD.get((kind, int(it["extend"])), 0) + d
            if it["item"].startswith("Trick"):
                hi = z + 22.0
            if it["item"] == "Dog1":
                lo, hi = z - 3.0, z + 3.0
            out.append((lo, hi))
        return sorted(out)

    def fill_gaps(self):
        """Puts a row in each empty stretch long enough, turn by turn from the tier's rows."""
        if not self.fill:
            return
        gap = 34.0 if self.fill == 1 else 24.0
        rows = FILL_ROWS[: 3 if self.fill == 1 else len(FILL_ROWS)]
        z, k = 10.0, len(self.items)
        for lo, hi in self.busy() + [(self.length - 5.0, self.length)]:
            while lo - z >= gap:
                at = z + gap / 2
                rows[k % len(rows)](self, round(at), k)
                k += 1
                z = at + 1.5
            z = max(z, hi)

    def add(self, item, x, z, y=0.0, extend=0.0, extend2=0.0):
        self.items.append({"item": item, "x": x, "y": y, "z": z, "extend": extend, "extend2": extend2})
        return self

    # -- obstacles --
    def row(self, item, z, lanes=LANES):
        for x in lanes:
            self.add(item, x, z)
        return self

    def jump_row(self, z, item="Barrier1", lanes=LANES, arc=M):
        self.row(item, z, lanes)
        if arc is not None:
            self.add("CoinCurve", arc, round(z - ARC_LEAD, 2))
        return self

    def slide_row(self, z, lanes=LANES):
        return self.row("Barrier2", z, lanes)

    def wall(self, z, lanes, item="Barrier3"):
        return self.row(item, z, lanes)

    def car(self, x, z, item="Car1", move=0, roof_coins=False):
        return self.add(item, x, z, extend=move, extend2=1 if roof_coins else 0)

    def missile(self, x, z, move=1):
        return self.add("Missile", x, z, extend=move)

    def dog(self, x, z):
        return self.add("Dog1", x, z)

    def ramp(self, x, z, n=1):
        return self.add("Trick0%d" % n, x, z)

    # -- pickups --
    def boost(self, x, z, kind=0):
        return self.add("Boost", x, z, extend=kind)

    def coin(self, x, z, y=COIN_Y):
        return self.add("Coin", x, z, y=y)

    def coins(self, x, z0, z1):
        """A coin line from z0 to z1, cut around whatever stands in its lane (laid in done())."""
        self.coin_runs.append((x, z0, z1))
        return self

    def lay_coins(self, x, z0, z1):
        blocks = []
        for it in self.items:
            d = DEPTH.get(it["item"], 0.0 if it["item"] == "CoinCurve" else None)
            half = 1.5 if it["item"].startswith("TiaoLou") else 0.8
            if d is None or abs(it["x"] - x) >= half + 0.5:
                continue
            z = it["z"]
            lo, hi = z - d / 2 - 1.5, z + d / 2 + 1.5
            if it["item"] in CARS or it["item"] == "Missile":
                kind = "missile" if it["item"] == "Missile" else "car"
                hi += LEAD.get((kind, int(it["extend"])), 0)
            if it["item"].startswith("Trick"):
                hi = z + 20.0  # where the trick lands
            if it["item"] == "CoinCurve":
                lo, hi = z - 1.0, z + 15.0  # the arc carries its own coins
            blocks.append((lo, hi))
        blocks.sort()
        z = z0
        for lo, hi in blocks + [(z1, z1)]:
            if hi < z:
                continue
            end = min(lo, z1)
            while end - z >= 3.0:
                # A line holds 64 coins at most: long runs are several lines.
                part = min(end - z, 90.0)
                self.add("CoinLine", x, round(z, 2), y=COIN_Y, extend=round(part, 2))
                z += part + 1.5
            z = max(z, hi)
            if z >= z1:
                break
        return self

    def done(self):
        self.fill_gaps()
        for run in self.coin_runs:
            self.lay_coins(*run)
        # A single coin leads up to each boost spot.
        for it in [it for it in self.items if it["item"] == "Boost"]:
            self.coin(it["x"], it["z"] - 3.0)
        self.coin_runs = []
        self.items.sort(key=lambda it: (it["z"], it["x"]))
        return self


def _free_lane(k):
    return LANES[(k * 2 + 1) % 3]


# Rows the gap filler draws from: the first three for the middle tier, all for the late one.
FILL_ROWS = [
    lambda p, z, k: p.wall(z, [x for x in LANES if x != _free_lane(k)]),
    lambda p, z, k: p.jump_row(z, item="Fence1", arc=_free_lane(k)),
    lambda p, z, k: p.slide_row(z, [x for x in LANES if x != _free_lane(k)]).wall(z, [_free_lane(k)], "Fence2"),
    lambda p, z, k: p.add("Barrier1", LANES[k % 3], z).add("Barrier2", LANES[(k + 1) % 3], z).add("Barrier3", LANES[(k + 2) % 3], z),
    lambda p, z, k: p.add("Men%d" % (1 + k % 4), _free_lane(k), z).wall(z, [x for x in LANES if x != _free_lane(k)][:1])
                     .jump_row(z, lanes=[x for x in LANES if x != _free_lane(k)][1:], item="Box1", arc=None),
]


def dump(patterns, path):
    lines = ['{"patterns": [']
    for i, p in enumerate(patterns):
        lines.append('  {"name": %s, "length": %s, "items": [' % (json.dumps(p.name), fmt(p.length)))
        for j, it in enumerate(p.items):
            parts = ['"item": "%s"' % it["item"]] + ['"%s": %s' % (k, fmt(it[k])) for k in ("x", "y", "z", "extend", "extend2")]
            lines.append("    {%s}%s" % (", ".join(parts), "," if j + 1 < len(p.items) else ""))
        lines.append("  ]}%s" % ("," if i + 1 < len(patterns) else ""))
    lines.append("]}")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def fmt(v):
    v = round(float(v), 4)
    return str(int(v)) if v == int(v) else repr(v)


# ---------------------------------------------------------------- running patterns 1..30

def running():
    out = []
    # 1-5: teaching the gestures one at a time, lots of room.
    p = P("warm-up", 100)
    p.wall(35, [M]).jump_row(65, lanes=[M], arc=M).boost(R, 85)
    p.coins(M, 5, 32).coins(L, 36, 60).coins(M, 70, 95)
    out.append(p)

    p = P("first hurdles", 120)
    p.jump_row(35).jump_row(80, item="Fence1").boost(L, 100)
    p.coins(M, 5, 30).coins(L, 42, 75).coins(R, 42, 75).coins(M, 86, 112)
    out.append(p)

    p = P("duck", 120)
    p.slide_row(35).jump_row(75, item="Fence1", lanes=[L, M], arc=L).wall(75, [R]).boost(M, 100)
    p.coins(M, 5, 110)
    out.append(p)

    p = P("weave", 150)
    p.wall(30, [M, R]).wall(60, [L, M]).ramp(R, 90, 1).boost(M, 95).jump_row(125, item="Fence1", arc=M)
    p.coins(L, 10, 28).coins(R, 40, 58).coins(M, 64, 85).coins(L, 100, 118)
    out.append(p)

    p = P("parked", 150)
    p.car(L, 30, "Car1").car(M, 55, "Bus1").car(R, 55, "Car2").jump_row(95, arc=L).boost(R, 120).car(M, 125, "Car3", roof_coins=True)
    p.coins(M, 8, 25).coins(L, 40, 90).coins(R, 100, 140)
    out.append(p)

    # 6-12: the gestures mixed, parked and slow vehicles, dogs.
    p = P("dog crossing", 160, fill=1)
    p.dog(L, 40).jump_row(75, item="Fence1", arc=R).slide_row(110, lanes=[L, M]).wall(110, [R]).boost(M, 135).boost(L, 135)
    p.coins(R, 10, 60).coins(M, 85, 105).coins(L, 120, 150)
    out.append(p)

    p = P("side streets", 170, fill=1)
    p.add("Container1", L, 30).add("Container1", R, 30).jump_row(31, lanes=[M], arc=M)
    p.slide_row(70).wall(100, [L, M], "Fence2").car(R, 130, "Car2", move=1).boost(L, 140)
    p.coins(M, 8, 25).coins(R, 45, 95).coins(L, 105, 160)
    out.append(p)

    p = P("ramp and duck", 170, fill=1)
    p.ramp(M, 25, 2).wall(25, [L, R]).slide_row(70).jump_row(100, item="Box1", lanes=[L], arc=None).wall(100, [M])
    p.car(R, 100, "Car1").boost(M, 130).jump_row(145, item="Fence1", arc=M)
    p.coins(M, 50, 65).coins(L, 110, 140)
    out.append(p)

    p = P("traffic", 180, fill=1)
    p.car(M, 40, "Car1", move=1).wall(40, [L]).jump_row(40, lanes=[R], arc=None)
    p.car(L, 85, "Car2").car(R, 85, "Car3", roof_coins=True).slide_row(86, lanes=[M])
    p.dog(M, 125).jump_row(150, arc=L).boost(R, 165)
    p.coins(R, 10, 35).coins(L, 100, 140)
    out.append(p)

    p = P("pedestrians", 180, fill=1)
    p.add("Men1", L, 30).add("Men2", R, 30).add("Men3", M, 55).add("Zhuzi", L, 55)
    p.slide_row(85).add("Men4", M, 115).add("Men1", R, 118).jump_row(145, item="Fence1", arc=M).boost(L, 160)
    p.coins(R, 40, 75).coins(M, 90, 108).coins(L, 95, 140)
    out.append(p)

    p = P("bus lane", 200, fill=1)
    p.car(M, 40, "Bus1", move=1).jump_row(45, lanes=[L], arc=L).slide_row(45, lanes=[R])
    p.wall(95, [L, R]).jump_row(96, lanes=[M], item="Fence1", arc=M).ramp(L, 130, 3).wall(130, [M, R])
    p.boost(M, 175).dog(R, 180)
    p.coins(R, 60, 90).coins(M, 100, 125)
    out.append(p)

    p = P("fences", 200, fill=1)
    p.jump_row(30, item="Fence1", arc=L).slide_row(55).jump_row(80, item="Fence1", arc=R)
    p.wall(110, [M], "Fence2").car(L, 110, "Car1").jump_row(110, lanes=[R], arc=None)
    p.car(R, 150, "Car2", move=1).dog(L, 160).boost(M, 185)
    p.coins(M, 35, 50).coins(M, 60, 75).coins(L, 120, 150)
    out.append(p)

    # 13-20: denser, fast vehicles and slow missiles.
    p = P("crossroads", 210, fill=1)
    p.car(L, 40, "Car1", move=2).wall(40, [M]).jump_row(42, lanes=[R], arc=R)
    p.slide_row(75, lanes=[L, M]).wall(75, [R], "Fence2").dog(L, 105).jump_row(108, lanes=[M, R], arc=None)
    p.missile(M, 145, move=1).add("Container1", R, 145).jump_row(146, lanes=[L], item="Box1", arc=None)
    p.boost(M, 190).jump_row(200, item="Fence1", lanes=[L, R], arc=None)
    p.coins(M, 8, 35).coins(R, 115, 140).coins(M, 160, 185)
    out.append(p)

    p = P("ramp rush", 210, fill=2)
    p.ramp(L, 25, 1).ramp(M, 25, 1).wall(25, [R]).slide_row(65).ramp(R, 95, 4).wall(95, [L, M])
    p.jump_row(140, arc=M).car(L, 170, "Car3", move=1, roof_coins=True).wall(170, [M]).boost(R, 185)
    p.coins(R, 30, 60).coins(M, 120, 135)
    out.append(p)

    p = P("missile alley", 220, fill=2)
    p.missile(L, 50, move=1).missile(R, 50, move=1).jump_row(50, lanes=[M], arc=M)
    p.slide_row(85).missile(M, 130, move=1).wall(130, [L]).jump_row(131, lanes=[R], item="Fence1", arc=R)
    p.dog(M, 170).wall(172, [L, R], "Fence2").boost(M, 200)
    p.coins(M, 8, 44).coins(L, 95, 125).coins(M, 180, 210)
    out.append(p)

    p = P("double park", 220, fill=2)
    p.car(L, 30, "Bus1").car(M, 30, "ShoolBus1").jump_row(45, lanes=[R], arc=R)
    p.slide_row(75).car(R, 110, "Car2", move=2).car(L, 112, "Car1").jump_row(112, lanes=[M], item="Box1", arc=None)
    p.ramp(L, 165, 2).wall(165, [M, R]).boost(M, 205)
    p.coins(R, 8, 40).coins(M, 50, 70).coins(M, 85, 105)
    out.append(p)

    p = P("stairs", 230, fill=2)
    for k, z in enumerate((30, 55, 80, 105)):
        free = LANES[k % 3]
        p.wall(z, [x for x in LANES if x != free])
    p.slide_row(135).jump_row(160, arc=M).missile(L, 185, move=2).missile(R, 190, move=1).boost(M, 215)
    p.coins(L, 10, 28).coins(M, 36, 52).coins(R, 62, 78).coins(L, 86, 102)
    out.append(p)

    p = P("rush hour", 240, fill=2)
    p.car(M, 45, "Car1", move=2).car(L, 45, "Car2").jump_row(46, lanes=[R], arc=R)
    p.car(R, 90, "Bus1", move=1).slide_row(92, lanes=[L]).jump_row(92, lanes=[M], arc=None)
    p.dog(L, 135).slide_row(160, lanes=[M, R]).wall(160, [L])
    p.car(L, 200, "Car3", move=2, roof_coins=True).wall(200, [M]).boost(R, 215)
    p.coins(L, 60, 85).coins(R, 125, 150)
    out.append(p)

    p = P("zigzag", 240, fill=2)
    p.wall(30, [L, M]).wall(45, [M, R]).wall(60, [L, M]).wall(75, [M, R])
    p.jump_row(105, item="Fence1", arc=M).slide_row(125).dog(M, 155).jump_row(160, lanes=[L, R], item="Fence1", arc=None)
    p.missile(M, 205, move=1).wall(205, [L]).boost(R, 220)
    p.coins(R, 26, 42).coins(L, 48, 58).coins(R, 64, 72).coins(M, 130, 150)
    out.append(p)

    p = P("boxes", 240, fill=2)
    p.jump_row(30, item="Box1", lanes=[L, R], arc=None).wall(30, [M]).jump_row(55, item="Box1", lanes=[M], arc=None).wall(55, [L, R])
    p.slide_row(85).car(M, 120, "Car2", move=1).jump_row(122, lanes=[L, R], arc=None)
    p.ramp(R, 165, 3).wall(165, [L, M]).dog(L, 205).boost(M, 220)
    p.coins(M, 90, 115).coins(L, 135, 160)
    out.append(p)

    # 21-30: dense, fast vehicles and missiles.
    p = P("gauntlet", 250, fill=2)
    p.car(L, 40, "Car1", move=2).car(R, 40, "Car2", move=2).jump_row(40, lanes=[M], arc=M)
    p.slide_row(80).missile(M, 110, move=2).wall(110, [L]).jump_row(110, lanes=[R], arc=R)
    p.dog(L, 150).slide_row(160, lanes=[M, R]).wall(190, [L, M], "Fence2").car(R, 210, "Car3", move=2, roof_coins=True)
    p.jump_row(210, lanes=[L, M], item="Fence1", arc=None).boost(M, 235)
    p.coins(M, 8, 35).coins(L, 160, 180)
    out.append(p)

    p = P("convoy", 250, fill=2)
    p.car(L, 45, "Bus1", move=1).car(M, 45, "Car1").jump_row(46, lanes=[R], arc=R)
    p.car(M, 90, "ShoolBus1", move=1).slide_row(92, lanes=[L, R])
    p.car(R, 140, "Car2", move=2).wall(140, [L]).jump_row(141, lanes=[M], item="Box1", arc=None)
    p.slide_row(175).missile(L, 200, move=2).missile(M, 200, move=2).boost(R, 235)
    p.add("Barrier2", M, 65).add("Fence1", R, 65).add("Barrier1", L, 115).add("Barrier3", R, 115)
    p.add("Barrier2", L, 160).add("Barrier1", M, 160).add("Barrier1", R, 225)
    p.coins(L, 100, 130).coins(M, 180, 205)
    out.append(p)

    p = P("air raid", 260, fill=2)
    p.missile(M, 45, move=2).jump_row(45, lanes=[L, R], arc=L)
    p.missile(L, 100, move=2).slide_row(101, lanes=[M, R])
    p.missile(R, 150, move=2).wall(150, [L]).jump_row(151, lanes=[M], item="Fence1", arc=M)
    p.ramp(M, 200, 4).wall(200, [L, R]).missile(L, 225, move=1).missile(R, 225, move=1).boost(M, 245)
    # Rows beside the missiles' run-ups, never in them.
    p.add("Barrier3", L, 70).add("Barrier1", R, 70).add("Barrier2", M, 120).add("Barrier1", R, 120)
    p.add("Barrier2", L, 175).add("Fence1", M, 175)
    p.coins(M, 8, 40).coins(R, 60, 85).coins(L, 100, 125)
    out.append(p)

    p = P("dog park", 260, fill=2)
    p.dog(L, 40).dog(M, 70).jump_row(72, lanes=[R], arc=None).dog(L, 100).slide_row(104, lanes=[M, R])
    p.car(M, 150, "Car1", move=2).wall(150, [R]).jump_row(150, lanes=[L], arc=L)
    p.dog(M, 195).wall(200, [L, R]).boost(M, 240).boost(L, 240)
    p.coins(R, 10, 60).coins(L, 160, 190)
    out.append(p)

    p = P("narrow", 270, fill=2)
    p.add("Container1", L, 40).add("Container1", R, 40).slide_row(40, lanes=[M])
    p.add("Container1", M, 80).add("Container1", R, 80).jump_row(80, lanes=[L], item="Fence1", arc=L)
    p.add("Container1", L, 120).add("Container1", M, 120).slide_row(118, lanes=[R])
    p.car(M, 170, "Car2", move=2).wall(170, [L], "Fence2").jump_row(210, arc=M).missile(R, 225, move=2).boost(L, 255)
    p.coins(M, 8, 30).coins(M, 135, 160)
    out.append(p)

    p = P("ramps and rockets", 270, fill=2)
    p.ramp(L, 30, 2).ramp(R, 30, 3).wall(30, [M]).missile(M, 95, move=2).slide_row(96, lanes=[L, R])
    p.jump_row(140, item="Box1", lanes=[M], arc=None).wall(140, [L, R])
    p.car(L, 175, "Car1", move=2).car(R, 175, "Car2", move=2).slide_row(176, lanes=[M])
    p.ramp(M, 215, 1).wall(215, [L, R]).boost(L, 255)
    p.coins(M, 8, 25).coins(L, 140, 165)
    out.append(p)

    p = P("checkerboard", 280, fill=2)
    z = 30
    for k in range(6):
        lanes = [L, R] if k % 2 == 0 else [M]
        free = [x for x in LANES if x not in lanes]
        p.wall(z, lanes)
        p.jump_row(z, lanes=free, item="Fence1", arc=None)
        z += 22
    p.missile(L, 200, move=2).missile(M, 200, move=1).slide_row(200, lanes=[R]).dog(M, 240).boost(R, 265)
    p.coins(R, 165, 190)
    out.append(p)

    p = P("freeway", 280, fill=2)
    p.car(L, 45, "Car1", move=2).car(M, 45, "Car2", move=2).jump_row(45, lanes=[R], arc=R)
    p.car(M, 95, "Car3", move=2, roof_coins=True).car(R, 95, "Bus1", move=1).slide_row(96, lanes=[L])
    p.car(L, 145, "ShoolBus1", move=2).missile(R, 145, move=2).jump_row(146, lanes=[M], item="Box1", arc=None)
    p.slide_row(190).car(M, 230, "Car1", move=2).wall(230, [L]).jump_row(230, lanes=[R], arc=None).boost(L, 270)
    p.coins(M, 8, 40).coins(L, 195, 225)
    out.append(p)

    p = P("blitz", 290, fill=2)
    p.missile(L, 50, move=2).missile(R, 50, move=2).slide_row(50, lanes=[M])
    p.car(M, 95, "Car1", move=2).jump_row(96, lanes=[L, R], arc=L)
    p.dog(M, 130).slide_row(133, lanes=[L, R]).wall(160, [L, M]).jump_row(160, lanes=[R], item="Box1", arc=None)
    p.missile(R, 205, move=2).car(L, 205, "Car2", move=2).jump_row(205, lanes=[M], arc=M)
    p.slide_row(255).boost(M, 280)
    p.coins(M, 8, 45).coins(R, 105, 125)
    out.append(p)

    p = P("finale", 300, fill=2)
    p.car(L, 45, "Car1", move=2).missile(M, 45, move=2).jump_row(45, lanes=[R], arc=R)
    p.slide_row(90).car(R, 120, "Bus1", move=2).missile(L, 120, move=2).jump_row(121, lanes=[M], item="Fence1", arc=M)
    p.dog(L, 165).wall(168, [M, R]).ramp(M, 195, 4).wall(195, [L, R])
    p.missile(L, 235, move=2).missile(R, 235, move=2).slide_row(236, lanes=[M]).jump_row(285, arc=M).boost(L, 290)
    p.coins(M, 8, 40).coins(L, 80, 110)
    out.append(p)
    assert len(out) == 30, len(out)
    # Mode ids follow this order: rising by the tool's difficulty figure, fast movers late.
    order = ["warm-up", "first hurdles", "duck", "weave", "parked",
             "bus lane", "traffic", "pedestrians", "side streets", "fences", "ramp and duck", "crossroads",
             "dog crossing", "ramp rush", "rush hour", "double park", "convoy", "air raid", "ramps and rockets",
             "boxes", "narrow", "freeway", "gauntlet", "checkerboard", "zigzag", "missile alley", "finale",
             "dog park", "blitz", "stairs"]
    by_name = {p.name: p for p in out}
    assert sorted(order) == sorted(by_name), set(order) ^ set(by_name)
    return [by_name[n].done() for n in order]


# ---------------------------------------------------------------- the other lists

def fly():
    """Sky patterns: the runtime stretches x by 2.2222, so ground-lane x here."""
    out = []
    for k in range(8):
        p = P("sky %d" % (k + 1), 200 + 20 * (k % 3))
        lane = LANES[k % 3]
        p.coins(lane, 5, 60)
        p.coins(LANES[(k + 1) % 3], 70, 130)
        p.coins(LANES[(k + 2) % 3], 140, p.length - 5)
        # A few obstacles in the sky, never more than two lanes at once.
        for j, z in enumerate((50 + 5 * k, 100 + 3 * k, 150)):
            if j <= k // 3:
                blocked = [x for x in LANES if x != LANES[(k + j) % 3]][: 1 + (k >= 4)]
                for x in blocked:
                    p.add("Zhuzi" if k % 2 else "Barrier3", x, z)
        out.append(p)
    return [p.done() for p in out]


def fly_bonus():
    out = []
    for k in range(3):
        p = P("bonus %d" % (k + 1), 300)
        for j, lane in enumerate((M, L, M, R, M)):
            p.coins(lane, 5 + 58 * j, 58 + 58 * j)
        out.append(p.done())
    return out


def bridge():
    out = []
    p = P("bridge coins", 129.5)
    p.jump_row(40, item="Fence1", arc=M).wall(85, [L, R]).boost(M, 110)
    p.coins(L, 5, 35).coins(M, 50, 80).coins(M, 90, 105)
    out.append(p.done())
    p = P("bridge traffic", 129.5)
    p.car(M, 35, "Car1").slide_row(70, lanes=[L, R]).ramp(M, 70, 1).jump_row(105, item="Barrier1", arc=L)
    p.coins(R, 5, 60).coins(M, 90, 100)
    out.append(p.done())
    p = P("bridge dash", 129.5)
    p.wall(30, [M]).car(L, 60, "Car2", move=1).jump_row(60, lanes=[M, R], item="Fence1", arc=R).boost(L, 110)
    p.coins(M, 35, 55).coins(L, 90, 120)
    out.append(p.done())
    return out


def building_top():
    out = []
    p = P("roof run", 60)
    p.add("TiaoLou_ShouTuiChe", L, 15).add("TiaoLou_GangGin", M, 30, extend=0).coins(R, 5, 50)
    out.append(p.done())
    p = P("roof works", 60)
    p.add("TiaoLou_JingJieXian2", M, 20).add("TiaoLou_ShouTuiChe", R, 35).coins(L, 5, 50)
    out.append(p.done())
    return out


def building_fall():
    out = []
    p = P("fall line", 100)
    for z in (25, 55, 85):
        p.add("TiaoLou_JingJieXian1", M, z, extend=0)
    p.coins(L, 5, 95)
    out.append(p.done())
    p = P("fall zigzag", 100)
    p.add("TiaoLou_GangGin", L, 30, extend=0).add("TiaoLou_GangGin", R, 60, extend=0).coins(M, 5, 95)
    out.append(p.done())
    return out


def begin():
    """Level 1's course, laid to the tutorial's prompts (runner world z = pattern z + 32).

    Jumps: prompts at world 54 and 68, hurdles at 61 and 75 (0.8 s later at speed 9).
    Lanes: swipes at 98 (left), 122 (right), 136 (right), 157 (left); blockers at 105, 129,
    143 and 164 leave exactly the lane each swipe leads to. Slides: prompts at 187 and 203,
    slide-unders at 194 and 210. The pattern ends at world 270, where the shooting lesson
    starts and the shooting pattern follows.
    """
    p = P("level 1 course", 238)
    w = lambda z: z - 32  # noqa: E731  world z to pattern z
    p.jump_row(w(61), item="Barrier1")
    p.jump_row(w(75), item="Fence1")
    p.wall(w(105), [M, R])           # swipe left at 98: middle -> left
    p.wall(w(129), [L, R])           # swipe right at 122: left -> middle
    p.wall(w(143), [L, M])           # swipe right at 136: middle -> right
    p.wall(w(164), [L, R])           # swipe left at 157: right -> middle
    p.slide_row(w(194))
    p.slide_row(w(210))
    p.boost(M, w(228))
    p.coins(M, 2, w(101)).coins(L, w(101), w(108)).coins(M, w(125), w(139)).coins(R, w(139), w(160))
    p.coins(M, w(160), w(232))
    return [p.done()]


def shoot():
    """The shooting pattern. After level 1's course it starts at world 270, so its targets
    at pattern z 30, 65 and 101 sit at world 300, 335 and 371: within the drone's 30 units
    when the lessons stop the runner at 287, 322 and 359. One target per lane, so the
    runner's lane does not matter.
    """
    p = P("shooting range", 150)
    for z in (30, 65, 101):
        p.row("Target", z)
    p.coins(M, 5, 140)
    p.wall(125, [L, R]).boost(L, 140)
    return [p.done()]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--out", default=os.path.join(here, "..", "content", "patterns"), help="folder to write the lists to")
    a = ap.parse_args()
    for name, fn in (("running", running), ("fly", fly), ("fly_bonus", fly_bonus), ("bridge", bridge),
                     ("building_top", building_top), ("building_fall", building_fall), ("begin", begin), ("shoot", shoot)):
        dump(fn(), os.path.join(a.out, name + ".json"))


if __name__ == "__main__":
    main()
