"""Reads a 32-bit XWD window capture, as xwd writes it, into RGB pixels."""
import struct


def _layout(data, path):
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks, ncolors = fields[14:17], fields[19]
    if bits_per_pixel != 32:
        raise SystemExit(f"{path}: {bits_per_pixel} bits per pixel, expected 32")
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    start = header_size + 12 * ncolors
    order = "<" if byte_order == 0 else ">"
    return width, height, bytes_per_line, masks, shifts, start, order


def read_xwd(path):
    """Returns (width, height, pixels) with pixels[(x, y)] = (red, green, blue)."""
    data = open(path, "rb").read()
    width, height, bytes_per_line, masks, shifts, start, order = _layout(data, path)
    pixels = {}
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
        for x, (value,) in enumerate(struct.iter_unpack(order + "I", row)):
            pixels[(x, y)] = tuple((value & m) >> s for m, s in zip(masks, shifts))
    return width, height, pixels


def read_xwd_rows(path, rows):
    """Only the given rows, quicker: (width, height, {y: [(red, green, blue), ...]}). A row may be
    negative, counted from the bottom as in Python."""
    data = open(path, "rb").read()
    width, height, bytes_per_line, masks, shifts, start, order = _layout(data, path)
    if len(data) < start + height * bytes_per_line:
        raise ValueError(f"{path}: cut short")
    picked = {}
    for y in rows:
        at = start + (y % height) * bytes_per_line
        picked[y] = [tuple((value & m) >> s for m, s in zip(masks, shifts))
                     for (value,) in struct.iter_unpack(order + "I", data[at:at + 4 * width])]
    return width, height, picked


def game_picture(path):
    """The pixels between the menu bar and the status bar, whose texts change as the game runs."""
    width, height, pixels = read_xwd(path)
    return {p: c for p, c in pixels.items() if height // 5 <= p[1] < height * 4 // 5}
