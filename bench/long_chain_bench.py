#!/usr/bin/env python3
"""Benchmark: one equation s = x1 op x2 op ... op xN of N distinct variables,
for the operators +, * and -, flattened (`zub M.mo`) and taken on to the
simulation code (`zub +s M.mo`) as a user would, at N and 10N (default
10^4 and 10^5). Prints the wall time of each run and the
ratio of the two sizes' times: about 10 when the cost grows linearly.

Usage: bench/long_chain_bench.py [--zub PATH] [--n N] [--timeout S] [CASE ...]
CASE is sum, product or difference (all three when none is given).
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

OPERATORS = {'sum': '+', 'product': '*', 'difference': '-'}


def model(op, n):
    lines = ['model M']
    lines += ['  Real x%d = %d;' % (i, i) for i in range(1, n + 1)]
    lines += ['  Real s;', 'equation', '  s = ' + (' %s ' % op).join('x%d' % i for i in range(1, n + 1)) + ';',
              'end M;']
    return '\n'.join(lines) + '\n'


def run(zub, args, folder, env, timeout):
    """Wall time of one run, or None past the timeout."""
    start = time.monotonic()
    try:
        proc = subprocess.run([zub] + args, cwd=folder, env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    seconds = time.monotonic() - start
    if proc.returncode != 0:
        sys.exit('zub %s failed: %s' % (' '.join(args), proc.stderr.decode(errors='replace')[:400]))
    return seconds


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument('--zub', default=os.path.join(here, '..', 'build', 'bin', 'zub'))
    parser.add_argument('--n', type=int, default=10000)
    parser.add_argument('--timeout', type=float, default=600)
    parser.add_argument('cases', nargs='*', default=list(OPERATORS))
    args = parser.parse_args()
    zub = os.path.abspath(args.zub)
    # The simulation code is written for the installation the program is in.
    env = dict(os.environ, VORAZAZOVAV=os.path.dirname(os.path.dirname(zub)))
    for case in args.cases:
        op = OPERATORS[case]
        for road, flags in (('flatten', []), ('+s', ['+s'])):
            times = []
            for n in (args.n, 10 * args.n):
                with tempfile.TemporaryDirectory() as folder:
                    with open(os.path.join(folder, 'M.mo'), 'w') as f:
                        f.write(model(op, n))
                    r = run(zub, flags + ['M.mo'], folder, env, args.timeout)
                if r is None:
                    print('%-10s %-7s N=%-7d timed out after %.0f s' % (case, road, n, args.timeout))
                    break
                times.append(r)
                print('%-10s %-7s N=%-7d %8.2f s' % (case, road, n, r))
                sys.stdout.flush()
            if len(times) == 2:
                print('%-10s %-7s ratio %.1f' % (case, road, times[1] / times[0]))


if __name__ == '__main__':
    main()
