"""The picture formats of the window check: the title picture's BMP file, the window icon's
ICO file, and the PPM that ImageMagick's `import` writes of a captured window. All become rows of
(r, g, b) tuples; an icon's transparent pixels are None."""

import struct


def read_bmp(path):
    data = open(path, "rb").read()
    if data[:2] != b"BM":
        raise ValueError(f"{path}: not a BMP file")
    pixels_at = struct.unpack_from("<I", data, 10)[0]
    header_size, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    colours_used = struct.unpack_from("<I", data, 46)[0]
    if compression != 0 or bits not in (1, 4, 8, 24, 32):
        raise ValueError(f"{path}: {bits} bits, compression {compression}: not read here")
    palette = []
    if bits <= 8:
        at = 14 + header_size
        for i in range(colours_used or (1 << bits)):
            b, g, r = data[at + 4 * i:at + 4 * i + 3]
            palette.append((r, g, b))
    row_bytes = (width * bits + 31) // 32 * 4
    rows = []
    for y in range(abs(height)):
        stored = abs(height) - 1 - y if height > 0 else y  # positive height: bottom row first
        row = data[pixels_at + stored * row_bytes:pixels_at + (stored + 1) * row_bytes]
        if bits >= 24:
            step = bits // 8
            rows.append([(row[x * step + 2], row[x * step + 1], row[x * step])
                         for x in range(width)])
        else:
            per_byte = 8 // bits
            mask = (1 << bits) - 1
            rows.append([palette[(row[x // per_byte] >> (8 - bits * (x % per_byte + 1))) & mask]
                         for x in range(width)])
    return rows


def read_ppm(data):
    """A binary PPM (P6) with 8-bit samples, as bytes."""
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    at += 1  # the single blank after the largest value
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at:at + width * height * 3]
    if len(pixels) != width * height * 3:
        raise ValueError("PPM cut short")
    return [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]


def write_ppm(path, rows):
    with open(path, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (len(rows[0]), len(rows)))
        for row in rows:
            out.write(bytes(c for pixel in row for c in pixel))


def read_icon(path):
    """The first image of an ICO file whose image is an uncompressed bitmap (no PNG)."""
    data = open(path, "rb").read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1 or count < 1:
        raise ValueError(f"{path}: not an icon file")
    size, at = struct.unpack_from("<II", data, 6 + 8)
    image = data[at:at + size]
    header_size, width, double_height, _, bits = struct.unpack_from("<IiiHH", image, 0)
    height = double_height // 2
    palette = []
    if bits <= 8:
        for i in range(1 << bits):
            b, g, r = image[header_size + 4 * i:header_size + 4 * i + 3]
            palette.append((r, g, b))
    colour_at = header_size + 4 * len(palette)
    colour_row = (width * bits + 31) // 32 * 4
    mask_at = colour_at + colour_row * height
    mask_row = (width + 31) // 32 * 4
    rows = []
    for y in range(height):
        stored = height - 1 - y  # bottom row first, in both bitmaps
        colours = image[colour_at + stored * colour_row:colour_at + (stored + 1) * colour_row]
        mask = image[mask_at + stored * mask_row:mask_at + (stored + 1) * mask_row]
        row = []
        for x in range(width):
            if mask[x // 8] & (0x80 >> (x % 8)):
                row.append(None)
            elif bits >= 24:
                step = bits // 8
                row.append((colours[x * step + 2], colours[x * step + 1], colours[x * step]))
            else:
                per_byte = 8 // bits
                index = (colours[x // per_byte] >> (8 - bits * (x % per_byte + 1))) & ((1 << bits) - 1)
                row.append(palette[index])
        rows.append(row)
    return rows
