"""One machine as a Gymnasium environment."""

from ._gym import Env as _EnvBase
from .episodes import CONSOLE_FPS, DEFAULT_MAX_EPISODE_FRAMES, Episodes


class Env(_EnvBase):
    """A cartridge as an environment.

    rom: the iNES image. frameskip: frames each step runs with its action held. observation:
    "rgb" (240 x 256 x 3), "indices" (the 240 x 256 colour numbers), "ram" (the 2048 bytes of
    work RAM) or "gray84" (84 x 84 grey). render_mode: None or "rgb_array".
    max_episode_frames: frames after which an episode is truncated (None: never).
    initial_state: bytes from save_state() or a state file's path (a slot of the window); reset
    starts from it instead of power-on. noop_max: reset then runs 0 to noop_max frames with no
    button held, the number drawn from the seeded generator. actions: None for the whole button
    byte (Discrete(256)), or a list of allowed combinations, each a byte or button names.
    variables, reward, done, done_condition: RAM variables and the rules over them
    (zarvex.memory).
    """

    metadata = {"render_modes": ["rgb_array"], "render_fps": CONSOLE_FPS / 4}

    def __init__(self, rom, frameskip=4, observation="rgb", render_mode=None,
                 max_episode_frames=DEFAULT_MAX_EPISODE_FRAMES, initial_state=None, noop_max=0,
                 actions=None, variables=None, reward=None, done=None, done_condition="any"):
        if render_mode not in (None, "rgb_array"):
            raise ValueError(f"render_mode is None or 'rgb_array', not {render_mode!r}")
        self._episodes = Episodes(rom, 1, frameskip, observation, max_episode_frames,
                                  initial_state, noop_max, actions, variables, reward, done,
                                  done_condition, 1)
        self.render_mode = render_mode
        self.metadata = dict(self.metadata, render_fps=CONSOLE_FPS / self._episodes.frameskip)
        self.observation_space = self._episodes.observation_space
        self.action_space = self._episodes.action_space
        self._closed = False

    @property
    def buttons(self):
        """The button byte of each action."""
        return self._episodes.buttons_of.copy()

    def _pool(self):
        if self._closed:
            raise RuntimeError("the environment is closed")
        return self._episodes.pool

    def reset(self, *, seed=None, options=None):
        super().reset(seed=seed)
        self._pool()
        if options and "state" in options:
            self.load_state(options["state"])
            observation = self._episodes.pool.observe(0)
            self._episodes.episode_frames[0] = 0
        else:
            noops = self._episodes.noop_frames(self.np_random) if self._episodes.noop_max else 0
            observation = self._episodes.restart_one(noops)
        return observation, self._episodes.info(0)

    def step(self, action):
        index = self._episodes.check_action(action)
        self._pool()
        observation, reward, terminated, truncated = self._episodes.step_one(index)
        return observation, reward, terminated, truncated, self._episodes.info(0)

    def render(self):
        if self.render_mode == "rgb_array":
            return self._pool().render(0)
        return None

    def save_state(self):
        """The machine's exact state as a save-state file of the window's slots."""
        return self._pool().save_state(0)

    def load_state(self, state):
        """Loads bytes from save_state() (or a slot's file read whole); ValueError for a state of
        another image or one that is damaged, the machine left as it was."""
        from .episodes import _state_bytes

        self._pool().load_state(0, _state_bytes(state))
        self._episodes.after_load(0)

    def get_ram(self):
        """The 2048 bytes of work RAM, a read-only view (no copy) that follows the machine."""
        return self._pool().ram_view(0)

    def get_frame(self):
        """The picture's 240 x 256 colour numbers, a read-only view (no copy) that follows the
        machine."""
        return self._pool().frame_view(0)

    def close(self):
        self._closed = True
        self._episodes.pool = None
