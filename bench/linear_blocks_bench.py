#!/usr/bin/env python3
"""Benchmark: a model whose linear systems are solved at every evaluation and
whose matrices change only at events.

The library's Modelica.Electrical.Analog.Examples.CauerLowPassSC (a clock of
0.05 s: 1200 events in 60 s; 12 linear systems of size 11 in each evaluation,
their matrices reading parameters and the switches' states) is built on the
default road by `zub +s` and `bin/Compile`, by this build and by a build
given as the one before (its own zub, runtime and Compile), and run to 60 s
with 500 output intervals. The two programs run side by side, alternating,
after one run each to warm up: the medians of the paired runs, their ratio
(the bound: at most --bound of the time before) and the median of the
pairwise ratios are printed. The result files must agree to 1e-9 relative at
every output point.

A second build of each program counts the solves of each linear system (the
generated code's calls of solve_linear_equation_system are routed through a
counter by MODELICAUSERCFLAGS): the most solved system's count is the number
of evaluations of the model, printed per event (the events are the pairs of
rows of one time in the result file).

Usage: bench/linear_blocks_bench.py --before BUILD [--after BUILD] [--lib DIR] [--runs N] [--bound R]
(BUILD is a build folder holding bin/zub, bin/Compile, lib/ and include/.)
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

MODEL = 'Modelica.Electrical.Analog.Examples.CauerLowPassSC'
STOP = 60.0
INTERVALS = 500

COUNTER = r'''// Counts the solves of each linear system; the largest count on exit.
#include <cstdio>
#include <cstdlib>
#include <map>
void solve_linear_equation_system(double* A, double* b, long n, long id);
inline std::map<long, long>& bench_solves() {
  static std::map<long, long> counts;
  return counts;
}
inline void bench_report() {
  long most = 0;
  for (const auto& c : bench_solves()) most = c.second > most ? c.second : most;
  std::fprintf(stderr, "bench: most solves of one linear system: %ld\n", most);
}
inline void bench_counted_solve(double* A, double* b, long n, long id) {
  // The table first, so that it outlives the report at exit.
  std::map<long, long>& counts = bench_solves();
  static const bool registered = (std::atexit(bench_report), true);
  (void)registered;
  ++counts[id];
  solve_linear_equation_system(A, b, n, id);
}
#define solve_linear_equation_system(A, b, n, id) bench_counted_solve(A, b, n, id)
'''


def die(what):
    sys.stderr.write('linear_blocks_bench: %s\n' % what)
    sys.exit(1)


def env_for(build, lib, cflags=''):
    return dict(os.environ, KESTOVALIBRARY=lib, VORAZAZOVAV=build, MODELICAUSERCFLAGS=cflags,
                SENDDATALIBS='-lsendData -lQt6Network -lQt6Gui -lQt6Core')


def build_program(build, lib, d, cflags=''):
    """Generates and builds the model in d with the build; the program's path."""
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    with open(os.path.join(d, 'T.mo'), 'w') as f:
        f.write('model T extends %s; end T;\n' % MODEL)
    env = env_for(build, lib, cflags)
    for cmd in ([os.path.join(build, 'bin', 'zub'), '+s', 'T.mo', 'Modelica'],
                [os.path.join(build, 'bin', 'Compile'), 'T']):
        p = subprocess.run(cmd, cwd=d, env=env, capture_output=True, text=True, errors='replace')
        if p.returncode != 0:
            die('%s failed in %s:\n%s%s' % (' '.join(cmd), d, p.stdout[-2000:], p.stderr[-2000:]))
    init = os.path.join(d, 'T_init.txt')
    with open(init) as f:
        lines = f.read().split('\n')
    if len(lines) < 3:
        die('%s has fewer than three lines' % init)
    lines[1] = '%r // stop value' % STOP
    lines[2] = '%r // step value' % (STOP / INTERVALS)
    with open(init, 'w') as f:
        f.write('\n'.join(lines))
    return os.path.join(d, 'T')


def run(program):
    """The seconds of one run, and its standard error."""
    start = time.monotonic()
    p = subprocess.run([program], cwd=os.path.dirname(program), capture_output=True, text=True, errors='replace')
    seconds = time.monotonic() - start
    if p.returncode != 0:
        die('%s failed:\n%s' % (program, p.stderr[-2000:]))
    return seconds, p.stderr


def read_plt(path):
    """The data sets of a result file in order: [(name, [values])]."""
    sets = []
    with open(path, errors='replace') as f:
        for line in f:
            line = line.strip()
            if line.startswith('DataSet: '):
                sets.append((line[len('DataSet: '):], []))
            elif sets and ', ' in line:
                sets[-1][1].append(float(line.split(', ')[1]))
    return sets


def compare(a, b, rel):
    """The first difference of two result files beyond rel, or None."""
    sa, sb = read_plt(a), read_plt(b)
    if [n for n, _ in sa] != [n for n, _ in sb]:
        return 'the data sets differ'
    for (name, va), (_, vb) in zip(sa, sb):
        if len(va) != len(vb):
            return '%s: %d rows against %d' % (name, len(va), len(vb))
        for i, (x, y) in enumerate(zip(va, vb)):
            if x != y and not abs(x - y) <= rel * max(abs(x), abs(y)):
                return '%s row %d: %r against %r' % (name, i, x, y)
    return None


def events(path):
    """The pairs of rows of one time in the result file."""
    times = read_plt(path)[0][1]
    return sum(1 for i in range(1, len(times)) if times[i] == times[i - 1])


def evaluations(build, lib, d):
    """The solves of the most solved linear system, in a counting build."""
    header = os.path.join(d + '.counter.h')
    os.makedirs(os.path.dirname(header), exist_ok=True)
    with open(header, 'w') as f:
        f.write(COUNTER)
    program = build_program(build, lib, d, '-include ' + header)
    _, err = run(program)
    for line in err.splitlines():
        if line.startswith('bench: most solves of one linear system: '):
            return int(line.rsplit(' ', 1)[1])
    die('the counting build of %s reported no count' % d)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument('--before', required=True, help='the build before the change')
    ap.add_argument('--after', default=os.path.join(here, '..', 'build'))
    ap.add_argument('--lib', default=os.path.join(here, '..', '..', 'shared', 'msl', '3.0.1'))
    ap.add_argument('--runs', type=int, default=3)
    ap.add_argument('--bound', type=float, default=0.4)
    ap.add_argument('--work', default=None)
    args = ap.parse_args()
    after, before, lib = (os.path.abspath(p) for p in (args.after, args.before, args.lib))
    work = os.path.abspath(args.work or os.path.join(after, 'bench', 'linear_blocks_bench_work'))
    shutil.rmtree(work, ignore_errors=True)
    programs = {'before': build_program(before, lib, os.path.join(work, 'before')),
                'after': build_program(after, lib, os.path.join(work, 'after'))}
    for p in programs.values():
        run(p)
    times = {'before': [], 'after': []}
    for _ in range(args.runs):
        for road in ('before', 'after'):
            times[road].append(run(programs[road])[0])
    ratios = [a / b for a, b in zip(times['after'], times['before'])]
    tb, ta = statistics.median(times['before']), statistics.median(times['after'])
    ratio = ta / tb
    print('%s to %g s, %d runs each: before %.3f s, after %.3f s; ratio %.3f (median of the pairwise ratios %.3f),'
          ' bound %.2f: %s' % (MODEL, STOP, args.runs, tb, ta, ratio, statistics.median(ratios), args.bound,
                               'met' if ratio <= args.bound else 'NOT MET'))
    results = {r: os.path.join(os.path.dirname(p), 'T_res.plt') for r, p in programs.items()}
    difference = compare(results['before'], results['after'], 1e-9)
    print('result files: %s' % ('agree to 1e-9 relative at every output point' if difference is None
                                 else 'DIFFER: ' + difference))
    n = events(results['after'])
    for road, build in (('before', before), ('after', after)):
        count = evaluations(build, lib, os.path.join(work, road + '-count'))
        print('%s: %d evaluations of the model, %d events: %.1f evaluations per event'
              % (road, count, n, count / n if n else float('nan')))
    return 0 if ratio <= args.bound and difference is None else 1


if __name__ == '__main__':
    sys.exit(main())
