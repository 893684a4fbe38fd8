#!/usr/bin/env python3
"""The paced frame rate and its jitter from a file of frame times (one steady-clock second a line,
as the window writes them to ZARVEX_FRAME_TIMES).

    frame_pace.py FILE [PREFIX]     PREFIX goes before each line printed
"""
import statistics
import sys

times = [float(line) for line in open(sys.argv[1])][120:]  # past the start
prefix = sys.argv[2] if len(sys.argv) > 2 else ""
periods = [b - a for a, b in zip(times, times[1:])]
rate = (len(times) - 1) / (times[-1] - times[0])
print(f"{prefix}emulated frame rate: {rate:.4f} Hz ({(rate / 60.0988 - 1) * 100:+.3f} % of 60.0988)")
print(f"{prefix}frame period: mean {statistics.mean(periods) * 1000:.3f} ms, "
      f"jitter (standard deviation) {statistics.pstdev(periods) * 1000:.3f} ms, "
      f"largest {max(periods) * 1000:.3f} ms")
