"""Where the road goes, seen in a screenshot of the chase camera: what lets the harness steer
level 1 with keys or fingers as a player would, by looking.

The road is dark grey asphalt between kerbs, barriers, grass and water; hazards on it are
coloured. In a few rows between the car and the horizon, the drivable span is the run of
asphalt around the car's lane (short breaks, such as the centre line, do not end it); the
middle of that span, against the middle of the picture, says which way to steer.
"""

import struct
import zlib


def decode_png(data):
    """(width, height, rows) of an 8-bit RGB or RGBA PNG; rows are bytes of RGB triples."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        body = data[pos + 8 : pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if not header:
        raise ValueError("PNG without a header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"PNG kind not read here (depth {depth}, colour {colour})")
    step = 3 if colour == 2 else 4
    stride = width * step
    raw = zlib.decompress(b"".join(idat))
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1 : start + 1 + stride])
        _unfilter(kind, line, previous, step)
        previous = line
        rows.append(bytes(line) if step == 3 else bytes(_drop_alpha(line)))
    return width, height, rows


def _unfilter(kind, line, previous, step):
    if kind == 0:
        return
    n = len(line)
    if kind == 1:
        for i in range(step, n):
            line[i] = (line[i] + line[i - step]) & 0xFF
    elif kind == 2:
        for i in range(n):
            line[i] = (line[i] + previous[i]) & 0xFF
    elif kind == 3:
        for i in range(n):
            left = line[i - step] if i >= step else 0
            line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
    elif kind == 4:
        for i in range(n):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
    else:
        raise ValueError(f"PNG filter {kind}")


def _drop_alpha(line):
    out = bytearray()
    for i in range(0, len(line), 4):
        out += line[i : i + 3]
    return out


def is_asphalt(r, g, b):
    """Dark and grey: the road surface in daylight and in its shadows."""
    return max(r, g, b) < 100 and max(r, g, b) - min(r, g, b) < 28


# Rows are fractions of the height from the top. The chase camera keeps the car in the
# middle of the picture, from about half the height down to two thirds: the rows looked at are
# the highest few where asphalt shows (the road ahead, below wherever the horizon is on a hill)
# and two just below the car (where the car is on the road now).
SCAN_FROM, SCAN_TO = 0.35, 0.50
NEAR_ROWS = (0.70, 0.74)
FAR_WEIGHT = 2.0  # the road ahead counts twice what the road beside the car does
GAP = 0.06  # breaks in the asphalt up to this share of the width belong to the span
MIN_SPAN = 0.04  # narrower runs of asphalt are not a road


CAR_HALF_WIDTH = 0.2  # the car seen from behind is at most this share of the width each side


def road_span(row, width, centre, car=False):
    """(left, right) pixel columns of the asphalt run around `centre`, or None. With `car`, a
    run of something else at the centre with asphalt on both sides is the car, and counts as
    road."""
    road = [is_asphalt(row[3 * x], row[3 * x + 1], row[3 * x + 2]) for x in range(width)]
    if car and not road[centre]:
        limit = int(CAR_HALF_WIDTH * width)
        left, right = centre, centre
        while left > 0 and not road[left - 1] and centre - left < limit:
            left -= 1
        while right < width - 1 and not road[right + 1] and right - centre < limit:
            right += 1
        if left > 0 and road[left - 1] and right < width - 1 and road[right + 1]:
            road[left : right + 1] = [True] * (right + 1 - left)
    gap = max(1, int(GAP * width))
    # The run is grown from the asphalt pixel nearest to the centre.
    seeds = [x for x in range(width) if road[x]]
    if not seeds:
        return None
    seed = min(seeds, key=lambda x: abs(x - centre))
    if abs(seed - centre) > width // 4:
        return None

    def grow(x, direction):
        last, miss = x, 0
        while 0 <= x + direction < width:
            x += direction
            if road[x]:
                last, miss = x, 0
            else:
                miss += 1
                if miss > gap:
                    break
        return last

    left, right = grow(seed, -1), grow(seed, 1)
    return (left, right) if right - left >= MIN_SPAN * width else None


def _offset(span, width):
    return ((span[0] + span[1]) / 2 - width / 2) / (width / 2)


def road_offset(width, height, rows):
    """How far the road's middle is from the car, -1 (far left) to 1 (far right): the road
    ahead weighted over the road beside the car. None when no road is in sight (a menu, a
    loading screen, the car off the road).
    """
    return look(width, height, rows)[0]


def look(width, height, rows):
    """(offset, ahead): the offset as road_offset gives it, and whether road shows ahead (not
    so with a wall or the water filling the view above the car)."""
    centre = width // 2
    far = []
    for y in range(int(SCAN_FROM * height), int(SCAN_TO * height) + 1):
        span = road_span(rows[y], width, centre)
        if span:
            far.append(_offset(span, width))
        if len(far) == 3:
            break
    near = []
    for share in NEAR_ROWS:
        span = road_span(rows[min(height - 1, int(share * height))], width, centre, car=True)
        if span:
            near.append(_offset(span, width))
    if not near:
        return None, bool(far)
    near_mean = sum(near) / len(near)
    if not far:
        return near_mean, False
    return (FAR_WEIGHT * sum(far) / len(far) + near_mean) / (FAR_WEIGHT + 1), True
