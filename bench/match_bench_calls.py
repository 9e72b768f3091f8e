#!/usr/bin/env python3
"""Benchmark: compiled calls of a match over a uniontype of N records.

A package holds a uniontype of N records R1..RN (two Integer fields each)
and a function f whose match has one case per record, `case Ri(a, b) then
i * 1000 + a + b`. A script builds f and calls it on the first, the middle
and the last record; each reply must be the value of its own case (a
record past what a value's header tells apart would take a wrong case or
none). Runs `zub +g=Tarsk +d=noevalfunc` for N = 25 and 10N = 250 (at most
252 records) and prints the wall time of each run and their ratio.

Usage: bench/match_bench_calls.py [--zub PATH] [--n N] [--timeout S]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time


def package(n):
    s = 'package B\n uniontype T\n'
    for i in range(1, n + 1):
        s += '  record R%d Integer a; Integer b; end R%d;\n' % (i, i)
    s += ' end T;\n function f\n  input T t;\n  output Integer y;\n algorithm\n  y := match t\n   local Integer a, b;\n'
    for i in range(1, n + 1):
        s += '   case R%d(a, b) then %d + a + b;\n' % (i, i * 1000)
    s += '  end match;\n end f;\nend B;\n'
    return s


def script(records):
    lines = ['loadFile("B.mo");']
    lines += ['B.f(B.R%d(%d, 1));' % (i, i) for i in records]
    return '\n'.join(lines) + '\n'


def run(zub, n, timeout):
    """(seconds, ok, output) of one session."""
    records = [1, (n + 1) // 2, n]
    expected = ['true'] + [str(i * 1000 + i + 1) for i in records]
    work = tempfile.mkdtemp(prefix='match_bench_')
    try:
        os.mkdir(os.path.join(work, 'tmp'))
        with open(os.path.join(work, 'B.mo'), 'w') as f:
            f.write(package(n))
        with open(os.path.join(work, 'b.mos'), 'w') as f:
            f.write(script(records))
        env = dict(os.environ)
        env.setdefault('VORAZAZOVAV', os.path.abspath(os.path.join(os.path.dirname(zub), '..')))
        env['TMPDIR'] = os.path.join(work, 'tmp')
        start = time.monotonic()
        try:
            p = subprocess.run([zub, '+g=Tarsk', '+d=noevalfunc', 'b.mos'], cwd=work, env=env,
                               capture_output=True, text=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return None, False, ''
        seconds = time.monotonic() - start
        got = p.stdout.split('\n')[:len(expected)]
        return seconds, got == expected, p.stdout
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument('--zub', default=os.path.join(here, '..', 'build', 'bin', 'zub'))
    ap.add_argument('--n', type=int, default=25)
    ap.add_argument('--timeout', type=float, default=300)
    args = ap.parse_args()
    zub = os.path.abspath(args.zub)
    cells, times = [], []
    for n in (args.n, 10 * args.n):
        seconds, ok, out = run(zub, n, args.timeout)
        times.append(seconds)
        if seconds is None:
            cells.append('N=%d: >%.0f s' % (n, args.timeout))
        else:
            cells.append('N=%d: %7.2f s %s' % (n, seconds, 'cases ok' if ok else 'WRONG VALUES'))
            if not ok:
                sys.stderr.write(out)
    ratio = '%.1f' % (times[1] / times[0]) if None not in times and times[0] > 0 else '-'
    print('compiled match of N cases   %s   %s   ratio %s' % (cells[0], cells[1], ratio))


if __name__ == '__main__':
    main()
