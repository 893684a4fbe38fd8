"""Reads a 32-bit XWD window capture, as xwd writes it, into a dictionary of RGB pixels."""
import struct


def read_xwd(path):
    """Returns (width, height, pixels) with pixels[(x, y)] = (red, green, blue)."""
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks, ncolors = fields[14:17], fields[19]
    if bits_per_pixel != 32:
        raise SystemExit(f"{path}: {bits_per_pixel} bits per pixel, expected 32")
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    start = header_size + 12 * ncolors
    order = "<" if byte_order == 0 else ">"
    pixels = {}
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
        for x, (value,) in enumerate(struct.iter_unpack(order + "I", row)):
            pixels[(x, y)] = tuple((value & m) >> s for m, s in zip(masks, shifts))
    return width, height, pixels
