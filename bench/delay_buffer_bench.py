#!/usr/bin/env python3
"""Benchmark: the memory of a delay's buffer over a long run.

A first-order lag fed by a signal delayed 500 s (der(x) = delay(sin(10 *
time), 500) - x, many integrator steps per second) is built on the default
road by `zub +s` and `bin/Compile` and run with 500 output intervals to a
short and to a four times longer stop time. The buffer keeps only what the
delay can still read, so the longer run's peak resident memory must stay
within --bound of the shorter run's (a buffer that keeps every step grows
with the stop time). With --before BUILD, the same is measured with that
build's zub, runtime and Compile and printed beside it. The seconds of each
run are printed too.

Usage: bench/delay_buffer_bench.py [--after BUILD] [--before BUILD] [--stop S] [--bound R]
(BUILD is a build folder holding bin/zub, bin/Compile, lib/ and include/.)
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

MODEL = '''model T
  Real y = delay(sin(10 * time), 500);
  Real x(start = 0, fixed = true);
equation
  der(x) = y - x;
end T;
'''
INTERVALS = 500


def die(what):
    sys.stderr.write('delay_buffer_bench: %s\n' % what)
    sys.exit(1)


def build_program(build, d):
    """Generates and builds the model in d with the build; the program's path."""
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    with open(os.path.join(d, 'T.mo'), 'w') as f:
        f.write(MODEL)
    env = dict(os.environ, VORAZAZOVAV=build, SENDDATALIBS='-lsendData -lQt6Network -lQt6Gui -lQt6Core')
    for cmd in ([os.path.join(build, 'bin', 'zub'), '+s', 'T.mo'], [os.path.join(build, 'bin', 'Compile'), 'T']):
        p = subprocess.run(cmd, cwd=d, env=env, capture_output=True, text=True, errors='replace')
        if p.returncode != 0:
            die('%s failed in %s:\n%s%s' % (' '.join(cmd), d, p.stdout[-2000:], p.stderr[-2000:]))
    return os.path.join(d, 'T')


def run(program, stop):
    """The seconds and the peak resident memory (MB) of a run to stop."""
    init = os.path.join(os.path.dirname(program), 'T_init.txt')
    with open(init) as f:
        lines = f.read().split('\n')
    if len(lines) < 3:
        die('%s has fewer than three lines' % init)
    lines[1] = '%r // stop value' % stop
    lines[2] = '%r // step value' % (stop / INTERVALS)
    with open(init, 'w') as f:
        f.write('\n'.join(lines))
    start = time.monotonic()
    p = subprocess.Popen([program], cwd=os.path.dirname(program), stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE)
    _, status, usage = os.wait4(p.pid, 0)
    seconds = time.monotonic() - start
    err = p.stderr.read().decode(errors='replace')
    p.stderr.close()
    if status != 0:
        die('%s failed:\n%s' % (program, err[-2000:]))
    return seconds, usage.ru_maxrss / 1024.0


def measure(build, d, stop):
    program = build_program(build, d)
    short = run(program, stop / 4)
    long = run(program, stop)
    print('%-7s to %8g s: %6.2f s %7.1f MB   to %8g s: %6.2f s %7.1f MB   memory ratio %.2f' %
          (os.path.basename(d), stop / 4, short[0], short[1], stop, long[0], long[1], long[1] / short[1]))
    return long[1] / short[1]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument('--after', default=os.path.join(here, '..', 'build'))
    ap.add_argument('--before')
    ap.add_argument('--stop', type=float, default=20000.0)
    ap.add_argument('--bound', type=float, default=1.25)
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix='delay_buffer_bench.')
    try:
        if a.before:
            measure(os.path.abspath(a.before), os.path.join(work, 'before'), a.stop)
        ratio = measure(os.path.abspath(a.after), os.path.join(work, 'after'), a.stop)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if ratio > a.bound:
        die('the longer run takes %.2f times the memory of the shorter (bound %.2f)' % (ratio, a.bound))


if __name__ == '__main__':
    main()
