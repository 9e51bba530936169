"""The drawing and the file forms of tools/make-bitmaps: a canvas that draws
shapes smoothed, and Windows bitmaps, icons, cursors and PNG images of what
it drew. Standard library only.
"""

import math
import struct
import zlib


class Canvas:
    """A square picture drawn from shapes given on a grid of `units` units.

    Corners are put on whole pixels, so that straight edges stay sharp; the
    rest is smoothed by sampling each pixel row at several heights and
    covering each pixel by the exact share of a span. Colours are (r, g, b)
    or (r, g, b, a); the pixels are straight (not premultiplied) RGBA.
    """

    SAMPLES = 4

    def __init__(self, size, units=16, palette=None):
        self.size = size
        # The colours of the variant drawn, by role.
        self.k = palette or {}
        self.scale = size / units
        # The width of an outline: about one pixel in 16, never less than one.
        self.line = max(1, round(self.scale * 0.75))
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def px(self, value):
        return round(value * self.scale)

    def point(self, x, y):
        return (self.px(x), self.px(y))

    def coverage(self, contours):
        """Share of each pixel inside the contours (even-odd), as a dict of rows."""
        size, samples = self.size, self.SAMPLES
        edges = []
        for contour in contours:
            for i, (x0, y0) in enumerate(contour):
                x1, y1 = contour[(i + 1) % len(contour)]
                if y0 != y1:
                    edges.append((x0, y0, x1, y1))
        if not edges:
            return {}
        top = max(0, int(math.floor(min(min(e[1], e[3]) for e in edges))))
        bottom = min(size, int(math.ceil(max(max(e[1], e[3]) for e in edges))))
        rows = {}
        for y in range(top, bottom):
            row = [0.0] * size
            for sample in range(samples):
                sy = y + (sample + 0.5) / samples
                crossings = []
                for x0, y0, x1, y1 in edges:
                    if (y0 <= sy < y1) or (y1 <= sy < y0):
                        crossings.append(x0 + (sy - y0) * (x1 - x0) / (y1 - y0))
                crossings.sort()
                for a, b in zip(crossings[0::2], crossings[1::2]):
                    a, b = max(a, 0.0), min(b, float(size))
                    if b <= a:
                        continue
                    first, last = int(a), min(int(b), size - 1)
                    if first == last:
                        row[first] += (b - a) / samples
                        continue
                    row[first] += (first + 1 - a) / samples
                    for x in range(first + 1, last):
                        row[x] += 1.0 / samples
                    if last < size:
                        row[last] += (b - last) / samples
            rows[y] = row
        return rows

    def paint(self, contours, colour):
        r, g, b = colour[:3]
        alpha = (colour[3] if len(colour) > 3 else 255) / 255.0
        for y, row in self.coverage(contours).items():
            for x, share in enumerate(row):
                if share <= 0:
                    continue
                a = min(share, 1.0) * alpha
                pixel = self.pixels[y * self.size + x]
                below = pixel[3] * (1 - a)
                total = a + below
                if total <= 0:
                    continue
                pixel[0] = (r * a + pixel[0] * below) / total
                pixel[1] = (g * a + pixel[1] * below) / total
                pixel[2] = (b * a + pixel[2] * below) / total
                pixel[3] = total

    def shape(self, points, fill=None, outline=None):
        """A polygon of grid points, filled and with an outline inside its edge."""
        outer = [self.point(x, y) for x, y in points]
        if outline is None:
            if fill is not None:
                self.paint([outer], fill)
            return
        inner = inset(outer, self.line)
        if fill is None:
            self.paint([outer, inner], outline)
        else:
            self.paint([outer], outline)
            self.paint([inner], fill)

    def rect(self, x0, y0, x1, y1, fill=None, outline=None):
        self.shape([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], fill, outline)

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=None):
        """An ellipse of grid units; its outline is `width` pixels (an outline's width)."""
        def points(shrink):
            steps = max(24, int(self.scale * (rx + ry) * 2))
            x, y, a, b = cx * self.scale, cy * self.scale, rx * self.scale - shrink, ry * self.scale - shrink
            return [(x + a * math.cos(2 * math.pi * i / steps), y + b * math.sin(2 * math.pi * i / steps))
                    for i in range(steps)]
        # A thin ring falls between pixels; a little more than a line keeps it dark.
        width = max(self.line, 1.4) if width is None else width
        if outline is None:
            self.paint([points(0)], fill)
        elif fill is None:
            self.paint([points(0), points(width)], outline)
        else:
            self.paint([points(0)], outline)
            self.paint([points(width)], fill)

    def stroke(self, points, width, colour):
        """A line through grid points, `width` grid units wide, with round ends and joins."""
        half = width * self.scale / 2
        path = [(x * self.scale, y * self.scale) for x, y in points]
        for (x0, y0), (x1, y1) in zip(path, path[1:]):
            length = math.hypot(x1 - x0, y1 - y0) or 1.0
            nx, ny = -(y1 - y0) / length * half, (x1 - x0) / length * half
            self.paint([[(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]],
                       colour)
        steps = 16
        for x, y in path:
            self.paint([[(x + half * math.cos(2 * math.pi * i / steps), y + half * math.sin(2 * math.pi * i / steps))
                         for i in range(steps)]], colour)

    def rgba(self):
        """Rows of (r, g, b, a) bytes, top row first."""
        rows = []
        for y in range(self.size):
            row = []
            for x in range(self.size):
                r, g, b, a = self.pixels[y * self.size + x]
                alpha = round(min(a, 1.0) * 255)
                row.append((round(r), round(g), round(b), alpha) if alpha else (0, 0, 0, 0))
            rows.append(row)
        return rows


def inset(points, distance):
    """The polygon moved inwards by `distance` pixels along its edges."""
    # Clockwise on the screen (y down) means a positive area here.
    area = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]))
    sign = 1 if area > 0 else -1
    count = len(points)
    result = []
    for i in range(count):
        px, py = points[i - 1]
        x, y = points[i]
        nx_, ny_ = points[(i + 1) % count]

        def normal(ax, ay, bx, by):
            length = math.hypot(bx - ax, by - ay) or 1.0
            return (-(by - ay) / length * sign, (bx - ax) / length * sign)

        n1 = normal(px, py, x, y)
        n2 = normal(x, y, nx_, ny_)
        dot = n1[0] * n2[0] + n1[1] * n2[1]
        factor = distance / (1 + dot) if dot > -0.9 else distance
        result.append((x + (n1[0] + n2[0]) * factor, y + (n1[1] + n2[1]) * factor))
    return result



def bitmap_32(rows):
    """A Windows BMP file, 32 bits per pixel with straight alpha, bottom-up."""
    size = len(rows)
    pixels = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            pixels += struct.pack("<BBBB", b, g, r, a)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 32, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + bytes(pixels)


def png(rows):
    """A PNG file of RGBA rows."""
    size = len(rows)
    raw = b"".join(b"\0" + bytes(value for pixel in row for value in pixel) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon_image(rows):
    """One icon image of RGBA rows: 32-bit colour with alpha, then the 1-bit AND mask."""
    size = len(rows)
    colour = bytearray()
    mask = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            colour += struct.pack("<BBBB", b, g, r, a)
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colour) + len(mask), 0, 0,
                       0, 0)
    return info + bytes(colour) + bytes(mask)


def icon_file(images):
    """An .ico file of (size, RGBA rows); the 256-pixel image is stored as PNG."""
    encoded = [(size, png(rows) if size >= 256 else icon_image(rows)) for size, rows in images]
    directory = struct.pack("<HHH", 0, 1, len(encoded))
    offset = 6 + 16 * len(encoded)
    entries = b""
    for size, image in encoded:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + entries + b"".join(image for _, image in encoded)


def cursor_file(rows, hot_x, hot_y):
    """A monochrome .cur file: the XOR image and the AND mask of one 1-bit picture."""
    size = len(rows)
    stride = ((size + 31) // 32) * 4
    image = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        image_line = bytearray(stride)
        mask_line = bytearray(stride)
        for x, pixel in enumerate(row):
            bit = 0x80 >> (x % 8)
            if pixel == "w":
                image_line[x // 8] |= bit
            elif pixel == ".":
                mask_line[x // 8] |= bit
        image += image_line
        mask += mask_line
    palette = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, len(image) + len(mask), 0, 0,
                       2, 0)
    picture = info + palette + bytes(image) + bytes(mask)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, hot_x, hot_y, len(picture), 6 + 16)
    return directory + entry + picture
