#!/usr/bin/env python3
"""A random agent on a cartridge, for example Zarvex's demo: plays random button bytes and
prints the steps per second and the episodes' rewards.

    PYTHONPATH=build/release/python python3 examples/random_agent.py build/release/roms/zarvex-demo.nes
"""

import argparse
import time

import zarvex


def main():
    parser = argparse.ArgumentParser(description="A random agent on a cartridge; prints steps per second.")
    parser.add_argument("rom", help="the iNES image, for example zarvex-demo.nes")
    parser.add_argument("--steps", type=int, default=10_000, help="steps to play (10000)")
    parser.add_argument("--frameskip", type=int, default=4, help="frames a step (4)")
    parser.add_argument("--observation", default="rgb", choices=["rgb", "indices", "ram", "gray84"])
    parser.add_argument("--seed", type=int, default=0)
    options = parser.parse_args()

    env = zarvex.Env(options.rom, frameskip=options.frameskip, observation=options.observation,
                     noop_max=30, max_episode_frames=3600)
    env.action_space.seed(options.seed)
    env.reset(seed=options.seed)
    episodes, total = 0, 0.0
    started = time.perf_counter()
    for _ in range(options.steps):
        _, reward, terminated, truncated, _ = env.step(env.action_space.sample())
        total += reward
        if terminated or truncated:
            episodes += 1
            env.reset()
    seconds = time.perf_counter() - started
    env.close()
    print(f"{options.steps} steps in {seconds:.2f} s: {options.steps / seconds:.0f} steps per second, "
          f"{options.steps * options.frameskip / seconds:.0f} frames per second")
    print(f"{episodes} episodes ended, total reward {total:g}")


if __name__ == "__main__":
    main()
