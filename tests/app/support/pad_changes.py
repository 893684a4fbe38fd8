"""The controller changes that the pad_changes test cartridge keeps in its battery file: a count,
then one byte of buttons for each change."""
import sys


def check_a_and_b_changes(path, expected):
    """Compares the A and B bits of the changes, repeats merged and a first release dropped, with
    expected; menu and dialog keys (arrows, Enter) press directions and Start, so only A and B
    tell what the cartridge saw. Ends the program with status 1 when they differ."""
    data = open(path, "rb").read()
    changes = list(data[1:1 + data[0]])
    seen = []
    for buttons in changes:
        a_and_b = buttons & 0x03
        if not seen or seen[-1] != a_and_b:
            seen.append(a_and_b)
    if seen and seen[0] == 0:
        seen.pop(0)
    if seen != expected:
        print(f"A and B changes {[hex(b) for b in seen]}, expected {[hex(b) for b in expected]};"
              f" all changes {[hex(b) for b in changes]}")
        sys.exit(1)
