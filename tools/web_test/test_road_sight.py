#!/usr/bin/python3
"""The PNG reader and the road finder of the drive by sight, on pictures made here."""

import itertools
import os
import struct
import sys
import unittest
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import road_sight  # noqa: E402

SKY, SEA, ASPHALT, KERB, LINE, CAR, HAZARD = (
    (158, 203, 240), (30, 136, 229), (52, 52, 52), (224, 224, 224), (128, 128, 128),
    (198, 40, 40), (46, 160, 60))
W, H = 160, 90


def picture(road_middle, bend=0.0, hazard=None, road=True, car=(0.45, 0.55, 0.52, 0.66)):
    """A chase-camera view: sky, sea, a road whose middle is `road_middle` (share of the
    width) beside the car and moves by `bend` towards the horizon, the car in the middle
    (left, right, top, bottom as shares of the picture)."""
    rows = []
    for y in range(H):
        row = [SKY if y < 0.42 * H else SEA] * W
        if road and y >= 0.45 * H:
            ahead = (H - y) / (0.55 * H)
            middle = (road_middle + bend * ahead) * W
            half = W * (0.06 + 0.42 * (1 - ahead))
            for x in range(W):
                if middle - half <= x < middle + half:
                    row[x] = ASPHALT
                elif middle - half - 3 <= x < middle + half + 3:
                    row[x] = KERB
            # the dashed centre line, as wide as it is seen beside the car
            if int(y / 4) % 2 == 0:
                for x in range(int(middle) - 1, int(middle) + 2):
                    if 0 <= x < W:
                        row[x] = LINE
            if hazard and hazard[0] <= y / H < hazard[1]:
                for x in range(int(hazard[2] * W), int(hazard[3] * W)):
                    row[x] = HAZARD
        if car[2] * H <= y < car[3] * H:
            for x in range(int(car[0] * W), int(car[1] * W)):
                row[x] = CAR
        rows.append(bytes(c for pixel in row for c in pixel))
    return rows


def encode_png(rows, width, alpha=False):
    """A PNG of the RGB rows, each row with another of the five filters."""
    step = 4 if alpha else 3
    lines = []
    for row in rows:
        lines.append(row if not alpha else bytes(
            c for i in range(0, len(row), 3) for c in row[i:i + 3] + b"\xff"))
    raw, previous = bytearray(), bytes(len(lines[0]))
    for y, line in enumerate(lines):
        kind = y % 5
        out = bytearray()
        for i, value in enumerate(line):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind == 0:
                predicted = 0
            elif kind == 1:
                predicted = a
            elif kind == 2:
                predicted = b
            elif kind == 3:
                predicted = (a + b) >> 1
            else:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predicted = a if pa <= pb and pa <= pc else b if pb <= pc else c
            out.append((value - predicted) & 0xFF)
        raw += bytes([kind]) + out
        previous = line

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, len(rows), 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw))
            + chunk(b"IEND", b""))


class DecodePng(unittest.TestCase):
    def test_every_filter_and_both_colour_kinds_read_back(self):
        rows = picture(0.4, bend=0.2, hazard=(0.46, 0.5, 0.3, 0.5))
        for alpha in (False, True):
            with self.subTest(alpha=alpha):
                self.assertEqual(road_sight.decode_png(encode_png(rows, W, alpha)), (W, H, rows))

    def test_what_it_cannot_read_is_refused(self):
        png = encode_png(picture(0.5), W)
        palette = png[:24] + b"\x08\x03" + png[26:]  # colour kind 3: a palette
        for name, data in (("not a PNG", b"GIF89a" + png[6:]), ("palette", palette)):
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    road_sight.decode_png(data)


class RoadOffset(unittest.TestCase):
    def offset(self, rows):
        return road_sight.road_offset(W, H, rows)

    def test_the_sign_says_which_way_the_road_goes(self):
        # (what, road middle beside the car, bend ahead, expected sign)
        cases = [
            ("straight ahead", 0.5, 0.0, 0),
            ("car left of the middle", 0.62, 0.0, 1),
            ("car right of the middle", 0.38, 0.0, -1),
            ("bend to the right ahead", 0.5, 0.3, 1),
            ("bend to the left ahead", 0.5, -0.3, -1),
            # the road ahead outweighs the road beside the car
            ("left of the middle before a left bend", 0.56, -0.4, -1),
        ]
        # the car far from the camera, and close at the start (wide and down over the rows
        # beside it)
        cars = {"far": (0.45, 0.55, 0.52, 0.66), "close": (0.41, 0.59, 0.52, 0.82)}
        for (what, middle, bend, sign), (distance, car) in itertools.product(cases, cars.items()):
            with self.subTest(what, car=distance):
                offset = self.offset(picture(middle, bend, car=car))
                self.assertIsNotNone(offset)
                if sign == 0:
                    self.assertLess(abs(offset), 0.05, f"offset {offset:.3f}")
                else:
                    self.assertGreater(offset * sign, 0.05, f"offset {offset:.3f}")

    def test_a_hazard_on_one_side_moves_the_way_to_the_other(self):
        # A block over the left half of the road ahead, as the first level's barriers stand:
        # the way round it is to the right, past the harness's dead zone of 0.05.
        self.assertLess(abs(self.offset(picture(0.5))), 0.05)
        self.assertGreater(self.offset(picture(0.5, hazard=(0.40, 0.52, 0.25, 0.52))), 0.05)

    def test_no_road_in_sight(self):
        menu = [bytes(c for _ in range(W) for c in (20, 30, 60))] * H
        for what, rows in (("no road", picture(0.5, road=False)), ("a menu", menu)):
            with self.subTest(what):
                self.assertIsNone(self.offset(rows))

    def test_a_wall_ahead_shows_no_road_ahead(self):
        rows = picture(0.5)
        wall = bytes(KERB) * W
        for y in range(int(0.35 * H), int(0.52 * H)):
            rows[y] = wall
        offset, ahead = road_sight.look(W, H, rows)
        self.assertFalse(ahead)
        self.assertLess(abs(offset), 0.05)
        self.assertTrue(road_sight.look(W, H, picture(0.5))[1])

    def test_a_road_far_to_the_side_is_not_taken_for_the_lane(self):
        row = bytearray(bytes(SEA) * W)
        for x in range(int(0.85 * W), W):
            row[3 * x:3 * x + 3] = bytes(ASPHALT)
        self.assertIsNone(road_sight.road_span(bytes(row), W, W // 2))


if __name__ == "__main__":
    unittest.main()
