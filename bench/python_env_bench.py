#!/usr/bin/env python3
"""The Python environments' speed: one Env at frame skip 4 with the RGB observation every step
(goal: 10,000 steps a second), VectorEnv for n = 1, 2, 4, 8 and every core against n times one
Env's rate (goal: 0.7 x n), and a reset from an initial state (goal: under 50 us).

Two figures put the VectorEnv's beside what the machine itself gives: n Env processes stepping at
once (each alone on its core, nothing shared: how much n busy cores keep of one's rate) and 4n
machines on n threads (the pool with room to even out threads the system holds up). A VectorEnv
of one machine per thread waits at each step for its slowest thread, so where cores run at
different speeds from moment to moment (a shared or virtual machine) it lands below both.

    bench/python_env_bench.py [--build DIR] [--rom ROM] [--steps N] [--repeat R] [--no-context]

DIR is a Release build configured with -DZARVEX_PYTHON=ON (build/release by default); the ROM
is ../shared/roms/spritecans.nes when it (or in ../../shared) is there, else the build's demo. Each figure is the
best of R runs: the machine may be shared, so run it when quiet.
"""

import argparse
import os
import pathlib
import subprocess
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent


def best_rate(make_step, steps, repeat):
    rates = []
    for _ in range(repeat):
        step = make_step()
        started = time.perf_counter()
        for _ in range(steps):
            step()
        rates.append(steps / (time.perf_counter() - started))
    return max(rates)


# One Env stepping from `start` to `end` (time.time()) in a process of its own; prints its steps.
PROCESS_STEPPER = """
import sys, time
sys.path.insert(0, sys.argv[1])
import zarvex
env = zarvex.Env(sys.argv[2], frameskip=4, observation="rgb", max_episode_frames=None)
env.reset(seed=0)
start, end = float(sys.argv[3]), float(sys.argv[4])
while time.time() < start:
    pass
steps = 0
while time.time() < end:
    for action in range(0, 256, 16):
        env.step(action)
    steps += 16
print(steps)
"""


def processes_rate(build, rom, n, seconds=2.0):
    """Steps a second of n Env processes stepping at once, all together."""
    start = time.time() + 1.5 + 0.05 * n  # every process imported and reset by then
    end = start + seconds
    children = [subprocess.Popen([sys.executable, "-c", PROCESS_STEPPER, build, rom, str(start),
                                  str(end)], stdout=subprocess.PIPE, text=True)
                for _ in range(n)]
    return sum(int(child.communicate()[0]) for child in children) / seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=str(ROOT / "build" / "release"))
    parser.add_argument("--rom")
    parser.add_argument("--steps", type=int, default=20_000)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--no-context", action="store_true",
                        help="leave out the processes and 4n-machines figures")
    options = parser.parse_args()
    build = str(pathlib.Path(options.build) / "python")
    sys.path.insert(0, build)
    import numpy as np
    import zarvex

    rom = options.rom
    if rom is None:
        # The public cartridges sit beside the checkout (or beside the folder of worktrees).
        public = [folder / "shared" / "roms" / "spritecans.nes" for folder in ROOT.parents[:2]]
        found = [path for path in public if path.is_file()]
        rom = str(found[0] if found else pathlib.Path(options.build) / "roms" / "zarvex-demo.nes")
    print(f"cartridge: {rom}")
    rng = np.random.default_rng(0)
    actions = rng.integers(0, 256, size=4096)

    def single():
        env = zarvex.Env(rom, frameskip=4, observation="rgb", max_episode_frames=None)
        env.reset(seed=0)
        counter = iter(range(1 << 62))
        return lambda: env.step(int(actions[next(counter) & 4095]))

    one = best_rate(single, options.steps, options.repeat)
    print(f"Env, frameskip 4, rgb: {one:,.0f} steps/s ({4 * one:,.0f} frames/s); goal 10,000")

    cores = os.cpu_count() or 1
    for n in sorted({1, 2, 4, 8, cores}):
        def vector(n=n):
            env = zarvex.VectorEnv(rom, n, frameskip=4, observation="rgb", max_episode_frames=None)
            env.reset(seed=0)
            batch = actions[: n * 64].reshape(64, n) if n * 64 <= 4096 else rng.integers(0, 256, (64, n))
            counter = iter(range(1 << 62))
            return lambda: env.step(batch[next(counter) & 63])
        rate = n * best_rate(vector, max(200, options.steps // n), options.repeat)
        line = f"VectorEnv n = {n:2d}: {rate:,.0f} steps/s, {rate / (n * one):.2f} x n of one Env; goal 0.70"
        if not options.no_context:
            apart = max(processes_rate(build, rom, n) for _ in range(options.repeat))

            def roomy(n=n):
                env = zarvex.VectorEnv(rom, 4 * n, frameskip=4, observation="rgb",
                                       max_episode_frames=None, threads=n)
                env.reset(seed=0)
                batch = rng.integers(0, 256, (64, 4 * n))
                counter = iter(range(1 << 62))
                return lambda: env.step(batch[next(counter) & 63])
            spread = 4 * n * best_rate(roomy, max(100, options.steps // (4 * n)), options.repeat)
            plural = "es" if n > 1 else ""
            line += (f" | {n} Env process{plural} at once {apart / (n * one):.2f} x n"
                     f" | {4 * n} machines on {n} thread{plural[1:]} {spread / (n * one):.2f} x n")
        print(line)

    source = zarvex.Env(rom, frameskip=4, observation="rgb")
    source.reset(seed=0)
    for _ in range(100):
        source.step(0)
    env = zarvex.Env(rom, frameskip=4, observation="rgb", initial_state=source.save_state())
    timings = []
    for _ in range(options.repeat):
        started = time.perf_counter()
        for _ in range(5000):
            env.reset()
        timings.append((time.perf_counter() - started) / 5000)
    print(f"reset from an initial state (rgb observation included): {min(timings) * 1e6:.1f} us; goal 50")


if __name__ == "__main__":
    main()
