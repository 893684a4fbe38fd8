"""n machines stepped together on worker threads, as a Gymnasium vector environment."""

import numpy as np

from ._gym import NEXT_STEP, VectorEnvBase, _EnvSeeding, batch_space
from .episodes import CONSOLE_FPS, DEFAULT_MAX_EPISODE_FRAMES, Episodes


class VectorEnv(VectorEnvBase):
    """num_envs machines of one cartridge, each an Env of the same arguments, stepped in C++
    threads (threads=0: one per core, at most one per machine) with the GIL released.

    Gymnasium's conventions: batched observations (num_envs first), rewards, terminations and
    truncations as arrays, infos as a dict of arrays with "_key" masks, and autoreset on the next
    step: the step after a sub-environment ends resets it (its action ignored) and returns its
    first observation with reward 0. reset(seed=s) gives sub-environment i the seed s + i (a list
    gives each its own), so row i matches Env(...).reset(seed=s + i).
    """

    metadata = {"render_modes": ["rgb_array"], "autoreset_mode": NEXT_STEP}

    def __init__(self, rom, num_envs, frameskip=4, observation="rgb", render_mode=None,
                 max_episode_frames=DEFAULT_MAX_EPISODE_FRAMES, initial_state=None, noop_max=0,
                 actions=None, variables=None, reward=None, done=None, done_condition="any",
                 threads=0):
        if isinstance(num_envs, bool) or not isinstance(num_envs, (int, np.integer)) or num_envs < 1:
            raise ValueError(f"num_envs must be an int of at least 1, not {num_envs!r}")
        if render_mode not in (None, "rgb_array"):
            raise ValueError(f"render_mode is None or 'rgb_array', not {render_mode!r}")
        self.num_envs = int(num_envs)
        self._episodes = Episodes(rom, self.num_envs, frameskip, observation, max_episode_frames,
                                  initial_state, noop_max, actions, variables, reward, done,
                                  done_condition, threads)
        self.render_mode = render_mode
        self.metadata = dict(self.metadata, render_fps=CONSOLE_FPS / self._episodes.frameskip)
        self.single_observation_space = self._episodes.observation_space
        self.single_action_space = self._episodes.action_space
        self.observation_space = batch_space(self.single_observation_space, self.num_envs)
        self.action_space = batch_space(self.single_action_space, self.num_envs)
        self._seeding = [_EnvSeeding() for _ in range(self.num_envs)]
        self._autoreset = np.zeros(self.num_envs, dtype=bool)
        self._any_autoreset = False
        self._steps = np.full(self.num_envs, self._episodes.frameskip, dtype=np.int32)
        self.closed = False

    @property
    def threads(self):
        return self._episodes.pool.threads

    def _seeds(self, seed):
        if seed is None:
            return [None] * self.num_envs
        if isinstance(seed, (int, np.integer)) and not isinstance(seed, bool):
            return [int(seed) + index for index in range(self.num_envs)]
        seeds = list(seed)
        if len(seeds) != self.num_envs:
            raise ValueError(f"give one seed per sub-environment ({self.num_envs}), not {len(seeds)}")
        return seeds

    def reset(self, *, seed=None, options=None):
        self._check_open()
        super().reset(seed=seed if isinstance(seed, (int, np.integer)) else None)
        for seeding, own in zip(self._seeding, self._seeds(seed)):
            seeding.seed(own)
        noops = np.array([self._episodes.noop_frames(seeding.np_random) for seeding in self._seeding],
                         dtype=np.int32)
        restart = np.ones(self.num_envs, dtype=bool)
        observations, _, _, _ = self._episodes.run(np.zeros(self.num_envs, dtype=np.intp), restart,
                                                   noops, True)
        self._autoreset[:] = False
        self._any_autoreset = False
        return observations, self._episodes.infos()

    def step(self, actions):
        self._check_open()
        indices = self._check_actions(actions)
        restart = self._autoreset
        frames = self._steps
        if self._any_autoreset:
            frames = self._steps.copy()
            for index in np.flatnonzero(restart):
                frames[index] = self._episodes.noop_frames(self._seeding[index].np_random)
            indices = np.where(restart, 0, indices)
        observations, rewards, terminated, truncated = self._episodes.run(
            indices, restart, frames, self._any_autoreset)
        self._autoreset = terminated | truncated
        self._any_autoreset = bool(self._autoreset.any())
        return observations, rewards, terminated, truncated, self._episodes.infos()

    def _check_actions(self, actions):
        array = np.asarray(actions)
        if array.shape != (self.num_envs,) or array.dtype.kind not in "iu":
            raise ValueError(f"actions must be {self.num_envs} ints, not {actions!r}")
        limit = len(self._episodes.buttons_of)
        values = array.tolist()  # quicker than NumPy's reductions on a few numbers
        if max(values) >= limit or min(values) < 0:
            raise ValueError(f"actions {actions!r} are not all in Discrete({limit})")
        return array

    def _check_open(self):
        if self.closed:
            raise RuntimeError("the environment is closed")

    def render(self):
        if self.render_mode != "rgb_array":
            return None
        self._check_open()
        return tuple(self._episodes.pool.render(index) for index in range(self.num_envs))

    def save_state(self, index):
        self._check_open()
        return self._episodes.pool.save_state(index)

    def load_state(self, index, state):
        from .episodes import _state_bytes

        self._check_open()
        self._episodes.pool.load_state(index, _state_bytes(state))
        self._episodes.after_load(index)

    def get_ram(self, index):
        self._check_open()
        return self._episodes.pool.ram_view(index)

    def close_extras(self, **kwargs):
        self._episodes.pool = None

    def close(self, **kwargs):
        if not self.closed:
            self.close_extras(**kwargs)
        self.closed = True
