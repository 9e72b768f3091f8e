#!/usr/bin/env python3
"""Benchmark: flattening a model that evaluates the same external call many times.

An array of N components each binds a parameter to a call of an external
function whose library cannot be built (no build script: the installation
variable is removed from the environment), and uses the parameter in an
if-expression, so that each element evaluates the call. Each repeated
evaluation used to generate and try to build the library again. Runs
`zub M.mo` for N and 4N and prints the wall time, the peak memory and the
ratio of the two times (about 4 for linear work).

Usage: bench/compiled_call_bench.py [--zub PATH] [--n N] [--timeout S]
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import flatten_bench  # noqa: E402


def model(n):
    return '''function e input Integer i; output Integer y; external "C" y = e_c(i); end e;
model A parameter Integer k = e(1); Real x = if k > 0 then 1 else 0; end A;
model T A a[%d]; end T;
''' % n


def run(zub, source, timeout):
    """(seconds, peak memory in MB) without the installation variable; seconds is None on a time-out."""
    env = dict(os.environ)
    env.pop('VORAZAZOVAV', None)
    seconds, mb, _ = flatten_bench.run(zub, source, timeout, env)
    return seconds, mb


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument('--zub', default=os.path.join(here, '..', 'build', 'bin', 'zub'))
    ap.add_argument('--n', type=int, default=500)
    ap.add_argument('--timeout', type=float, default=120)
    args = ap.parse_args()
    zub = os.path.abspath(args.zub)
    cells, times = [], []
    for n in (args.n, 4 * args.n):
        seconds, mb = run(zub, model(n), args.timeout)
        times.append(seconds)
        cells.append('%6d: >%.0f s' % (n, args.timeout) if seconds is None else '%6d: %8.3f s %7.1f MB' % (n, seconds, mb))
    ratio = '%.1f' % (times[1] / times[0]) if None not in times and times[0] > 0 else '-'
    print('repeated external call %s   %s   ratio %s' % (cells[0], cells[1], ratio))
    sys.stdout.flush()


if __name__ == '__main__':
    main()
