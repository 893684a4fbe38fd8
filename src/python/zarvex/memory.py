"""Named RAM variables and the reward and done rules over them, evaluated for many machines at
once on their rows of work RAM.

A variable is (address, type) or {"address": ..., "type": ...}: the address in the CPU's view of
work RAM ($0000-$1FFF, mirrored every 2 KiB), the type as data files of other RL environments
write it: an optional byte order ("<" little, ">" big, "|" or "=" either for one byte), then "u"
unsigned, "i" signed or "d" binary-coded decimal, then the size in bytes (1-4): "|u1", ">d3".

The reward is a mapping of variable names to weights: the step's reward is the sum of each weight
times the change of its variable over the step. The done rules map names to a condition, either
an operator name alone ("zero", "nonzero", "negative", "positive") or (operator, reference) with
"equal", "not-equal", "less-than", "greater-than", "less-or-equal", "greater-or-equal"; the
episode terminates when any rule holds (done_condition="all": when all of them hold).
"""

import numpy as np

WORK_RAM_SIZE = 2048
_OPERATORS = {
    "equal": np.equal,
    "not-equal": np.not_equal,
    "less-than": np.less,
    "greater-than": np.greater,
    "less-or-equal": np.less_equal,
    "greater-or-equal": np.greater_equal,
}
_UNARY = {"zero": ("equal", 0), "nonzero": ("not-equal", 0),
          "negative": ("less-than", 0), "positive": ("greater-than", 0)}


class Variable:
    def __init__(self, name, layout):
        if isinstance(layout, dict):
            address, kind = layout.get("address"), layout.get("type", "|u1")
        else:
            try:
                address, kind = layout
            except (TypeError, ValueError):
                raise ValueError(f"variable {name!r}: give (address, type), not {layout!r}") from None
        if isinstance(address, bool) or not isinstance(address, (int, np.integer)) \
                or not 0 <= address <= 0x1FFF:
            raise ValueError(f"variable {name!r}: the address must be 0-0x1FFF, not {address!r}")
        if not isinstance(kind, str):
            raise ValueError(f"variable {name!r}: the type is a text such as '<u2', not {kind!r}")
        text = kind[1:] if kind[:1] in "<>|=" else kind
        order = kind[0] if kind[:1] in "<>" else "<"
        if len(text) != 2 or text[0] not in "uid" or text[1] not in "1234":
            raise ValueError(f"variable {name!r}: unknown type {kind!r} (for example '|u1', '<u2', '>d3')")
        self.name = name
        self.kind = text[0]
        self.size = int(text[1])
        offsets = range(self.size) if order == "<" else range(self.size - 1, -1, -1)
        # Byte k of the little-endian value, mirrored as the console mirrors work RAM.
        self.addresses = np.array([(int(address) + k) % WORK_RAM_SIZE for k in offsets], dtype=np.intp)

    def values(self, ram):
        """The variable of each row of ram (machines x 2048 bytes), as int64."""
        data = ram[:, self.addresses].astype(np.int64)
        if self.kind == "d":
            data = (data >> 4) * 10 + (data & 0x0F)
            weights = 100 ** np.arange(self.size, dtype=np.int64)
        else:
            weights = 256 ** np.arange(self.size, dtype=np.int64)
        value = data @ weights
        if self.kind == "i":
            bits = 8 * self.size
            value = np.where(value >= 1 << (bits - 1), value - (1 << bits), value)
        return value


class MemoryRules:
    def __init__(self, variables=None, reward=None, done=None, done_condition="any"):
        variables = dict(variables or {})
        self.variables = [Variable(name, layout) for name, layout in variables.items()]
        index = {variable.name: k for k, variable in enumerate(self.variables)}

        def known(name, what):
            if name not in index:
                raise ValueError(f"the {what} names {name!r}, which is no variable")
            return index[name]

        self.weights = np.zeros(len(self.variables), dtype=np.float64)
        for name, weight in dict(reward or {}).items():
            try:
                self.weights[known(name, "reward")] = float(weight)
            except (TypeError, ValueError) as error:
                if "no variable" in str(error):
                    raise
                raise ValueError(f"the reward of {name!r} must be a number, not {weight!r}") from None
        self.rules = []
        for name, condition in dict(done or {}).items():
            column = known(name, "done rule")
            if isinstance(condition, str):
                if condition not in _UNARY:
                    raise ValueError(f"done rule of {name!r}: unknown operator {condition!r}")
                condition = _UNARY[condition]
            try:
                operator, reference = condition
            except (TypeError, ValueError):
                raise ValueError(f"done rule of {name!r}: give (operator, value), not {condition!r}") \
                    from None
            if operator not in _OPERATORS:
                raise ValueError(f"done rule of {name!r}: unknown operator {operator!r}")
            self.rules.append((column, _OPERATORS[operator], int(reference)))
        if done_condition not in ("any", "all"):
            raise ValueError(f"done_condition is 'any' or 'all', not {done_condition!r}")
        self.all = done_condition == "all"

    @property
    def names(self):
        return [variable.name for variable in self.variables]

    def values(self, ram):
        """Machines x variables, int64."""
        if not self.variables:
            return np.zeros((ram.shape[0], 0), dtype=np.int64)
        return np.stack([variable.values(ram) for variable in self.variables], axis=1)

    def rewards(self, before, after):
        return (after - before).astype(np.float64) @ self.weights

    def terminated(self, values):
        if not self.rules:
            return np.zeros(values.shape[0], dtype=bool)
        held = np.stack([test(values[:, column], reference)
                         for column, test, reference in self.rules], axis=1)
        return held.all(axis=1) if self.all else held.any(axis=1)
