"""Gymnasium's base classes and spaces when it can be imported; otherwise small stand-ins of the
same shape, so that the environments behave the same either way."""

import numpy as np

try:  # pragma: no cover - which branch runs depends on the machine
    import gymnasium
    from gymnasium import spaces
    from gymnasium.vector.utils import batch_space

    Env = gymnasium.Env
    VectorEnvBase = gymnasium.vector.VectorEnv
    Box = spaces.Box
    Discrete = spaces.Discrete
    HAVE_GYMNASIUM = True
    try:
        from gymnasium.vector import AutoresetMode

        NEXT_STEP = AutoresetMode.NEXT_STEP
    except ImportError:
        NEXT_STEP = "next_step"
except ImportError:
    HAVE_GYMNASIUM = False
    NEXT_STEP = "next_step"

    def _generator(seed):
        if seed is not None and (not isinstance(seed, (int, np.integer)) or seed < 0):
            raise ValueError(f"seed must be a non-negative int, not {seed!r}")
        return np.random.Generator(np.random.PCG64(np.random.SeedSequence(seed)))

    class Space:
        """A set of values with a random generator for sample()."""

        def __init__(self, shape, dtype, seed=None):
            self._shape = None if shape is None else tuple(shape)
            self.dtype = None if dtype is None else np.dtype(dtype)
            self._np_random = None
            if seed is not None:
                self.seed(seed)

        @property
        def shape(self):
            return self._shape

        @property
        def np_random(self):
            if self._np_random is None:
                self.seed()
            return self._np_random

        def seed(self, seed=None):
            self._np_random = _generator(seed)
            return [seed]

        def __contains__(self, x):
            return self.contains(x)

    class Box(Space):
        def __init__(self, low, high, shape=None, dtype=np.float32, seed=None):
            super().__init__(shape, dtype, seed)
            self.low = np.full(self.shape, low, dtype=self.dtype)
            self.high = np.full(self.shape, high, dtype=self.dtype)

        def contains(self, x):
            if not isinstance(x, np.ndarray):
                try:
                    x = np.asarray(x, dtype=self.dtype)
                except (ValueError, TypeError):
                    return False
            return bool(
                np.can_cast(x.dtype, self.dtype)
                and x.shape == self.shape
                and np.all(x >= self.low)
                and np.all(x <= self.high)
            )

        def sample(self):
            info = np.iinfo(self.dtype)
            low = np.maximum(self.low, info.min).astype(np.int64)
            high = np.minimum(self.high, info.max).astype(np.int64)
            return self.np_random.integers(low, high + 1, size=self.shape).astype(self.dtype)

        def __repr__(self):
            return f"Box({self.low.min()}, {self.high.max()}, {self.shape}, {self.dtype})"

        def __eq__(self, other):
            return (
                isinstance(other, Box)
                and self.shape == other.shape
                and self.dtype == other.dtype
                and np.array_equal(self.low, other.low)
                and np.array_equal(self.high, other.high)
            )

    class Discrete(Space):
        def __init__(self, n, seed=None, start=0):
            super().__init__((), np.int64, seed)
            self.n = np.int64(n)
            self.start = np.int64(start)

        def contains(self, x):
            if isinstance(x, (int, np.integer)):
                value = int(x)
            elif isinstance(x, np.ndarray) and x.shape == () and np.issubdtype(x.dtype, np.integer):
                value = int(x)
            else:
                return False
            return bool(self.start <= value < self.start + self.n)

        def sample(self):
            return np.int64(self.start + self.np_random.integers(self.n))

        def __repr__(self):
            return f"Discrete({self.n})"

        def __eq__(self, other):
            return isinstance(other, Discrete) and self.n == other.n and self.start == other.start

    class MultiDiscrete(Space):
        def __init__(self, nvec, seed=None):
            self.nvec = np.asarray(nvec, dtype=np.int64)
            super().__init__(self.nvec.shape, np.int64, seed)

        def contains(self, x):
            x = np.asarray(x)
            return bool(
                x.shape == self.shape
                and np.issubdtype(x.dtype, np.integer)
                and np.all(x >= 0)
                and np.all(x < self.nvec)
            )

        def sample(self):
            return self.np_random.integers(self.nvec).astype(np.int64)

        def __repr__(self):
            return f"MultiDiscrete({self.nvec})"

    def batch_space(space, n):
        if isinstance(space, Box):
            return Box(
                np.broadcast_to(space.low, (n,) + space.shape).min(),
                np.broadcast_to(space.high, (n,) + space.shape).max(),
                (n,) + space.shape,
                space.dtype,
            )
        return MultiDiscrete(np.full((n,), space.n))

    class _Seeded:
        """What gymnasium.Env and gymnasium.vector.VectorEnv share: a generator seeded by reset,
        the unwrapped environment, and use as a context manager."""

        render_mode = None
        _np_random = None
        _np_random_seed = None

        @property
        def np_random(self):
            if self._np_random is None:
                self._np_random = _generator(None)
            return self._np_random

        @property
        def np_random_seed(self):
            return -1 if self._np_random_seed is None else self._np_random_seed

        @property
        def unwrapped(self):
            return self

        def reset(self, *, seed=None, options=None):
            if seed is not None:
                self._np_random = _generator(seed)
                self._np_random_seed = seed

        def __enter__(self):
            return self

        def __exit__(self, *args):
            self.close()
            return False

    class Env(_Seeded):
        """The shape of gymnasium.Env: spaces, reset with a seed, step, render, close."""

        metadata = {"render_modes": []}

        def close(self):
            pass

    class VectorEnvBase(_Seeded):
        """The shape of gymnasium.vector.VectorEnv."""

        metadata = {}
        closed = False

        def close(self, **kwargs):
            if not self.closed:
                self.close_extras(**kwargs)
            self.closed = True

        def close_extras(self, **kwargs):
            pass


class _EnvSeeding:
    """One sub-environment's generator, seeded as gymnasium.Env.reset seeds its own."""

    def __init__(self):
        self._np_random = None

    def seed(self, seed):
        if seed is not None:
            self._np_random = np.random.Generator(np.random.PCG64(np.random.SeedSequence(seed)))

    @property
    def np_random(self):
        if self._np_random is None:
            self._np_random = np.random.Generator(np.random.PCG64(np.random.SeedSequence()))
        return self._np_random
