"""Controller 1's buttons as the bits of the action byte, in the order the pad shifts them out."""

A = 0x01
B = 0x02
SELECT = 0x04
START = 0x08
UP = 0x10
DOWN = 0x20
LEFT = 0x40
RIGHT = 0x80

NAMES = {"A": A, "B": B, "SELECT": SELECT, "START": START,
         "UP": UP, "DOWN": DOWN, "LEFT": LEFT, "RIGHT": RIGHT}


def combination(value):
    """The button byte of one allowed combination: a byte, or button names ("A", "RIGHT")."""
    if isinstance(value, bool):
        raise ValueError(f"a button combination is a byte or button names, not {value!r}")
    if isinstance(value, int) or hasattr(value, "__index__") and not isinstance(value, str):
        byte = int(value.__index__()) if not isinstance(value, int) else value
        if not 0 <= byte <= 255:
            raise ValueError(f"a button byte is 0-255, not {byte}")
        return byte
    names = [value] if isinstance(value, str) else list(value)
    byte = 0
    for name in names:
        if not isinstance(name, str) or name.upper() not in NAMES:
            raise ValueError(f"unknown button {name!r}: the buttons are {', '.join(NAMES)}")
        byte |= NAMES[name.upper()]
    return byte
