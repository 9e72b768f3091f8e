#!/usr/bin/env python3
"""Benchmark: the integrator's stops that delays add at events.

P1 reads sin(time) through three delays (0.0015, 0.0023 and 0.0031) and
integrates the last; a sample clock of 0.001 s raises an event every
millisecond that none of the delayed expressions reads. P0 is the same
model with the three shifted sines written out and no delay. Both are built
on the default road by `zub +s` and `bin/Compile` and run to the stop time
20 (the stop value of the init file changed, nothing else), best of --runs
runs each (processor seconds). A delay stops the integrator one delay after an event only where
its expression jumps or bends there, so P1 must take at most --bound times
as long as P0, and its I(20) must be within 1e-7 of 1 - cos(20 - 0.0069).
The seconds of both, their ratio and P1's I(20) are printed; with --before
BUILD, the same for that build beside them.

Usage: bench/delay_stops_bench.py [--after BUILD] [--before BUILD] [--runs N] [--bound R]
(BUILD is a build folder holding bin/zub, bin/Compile, lib/ and include/.)
"""
import argparse
import math
import os
import shutil
import subprocess
import sys
import tempfile

MODELS = {
    'P1': '''model P1
  Integer k(start = 0, fixed = true);
  Real y1 = delay(sin(time), 0.0015); Real y2 = delay(y1, 0.0023); Real y3 = delay(y2, 0.0031);
  Real I(start = 0, fixed = true);
equation
  when sample(0, 0.001) then k = pre(k) + 1; end when;
  der(I) = y3;
end P1;
''',
    'P0': '''model P0
  Integer k(start = 0, fixed = true);
  Real y1 = sin(time - 0.0015); Real y2 = sin(time - 0.0038); Real y3 = sin(time - 0.0069);
  Real I(start = 0, fixed = true);
equation
  when sample(0, 0.001) then k = pre(k) + 1; end when;
  der(I) = y3;
end P0;
''',
}
STOP = 20.0
EXPECTED = 1 - math.cos(20 - 0.0069)


def die(what):
    sys.stderr.write('delay_stops_bench: %s\n' % what)
    sys.exit(1)


def build_program(build, d, name):
    """Generates and builds the model in d with the build; the program's path."""
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    with open(os.path.join(d, name + '.mo'), 'w') as f:
        f.write(MODELS[name])
    env = dict(os.environ, VORAZAZOVAV=build, SENDDATALIBS='-lsendData -lQt6Network -lQt6Gui -lQt6Core')
    for cmd in ([os.path.join(build, 'bin', 'zub'), '+s', name + '.mo'], [os.path.join(build, 'bin', 'Compile'), name]):
        p = subprocess.run(cmd, cwd=d, env=env, capture_output=True, text=True, errors='replace')
        if p.returncode != 0:
            die('%s failed in %s:\n%s%s' % (' '.join(cmd), d, p.stdout[-2000:], p.stderr[-2000:]))
    init = os.path.join(d, name + '_init.txt')
    with open(init) as f:
        lines = f.read().split('\n')
    if len(lines) < 2:
        die('%s has fewer than two lines' % init)
    lines[1] = '%r // stop value' % STOP
    with open(init, 'w') as f:
        f.write('\n'.join(lines))
    return os.path.join(d, name)


def last_value(path, name):
    """The value of the variable at the last row of the result file."""
    value, inside = None, False
    with open(path, errors='replace') as f:
        for line in f:
            line = line.strip()
            if line.startswith('DataSet: '):
                inside = line[len('DataSet: '):] == name
            elif inside and ', ' in line:
                value = float(line.split(', ')[1])
    if value is None:
        die('%s holds no values of %s' % (path, name))
    return value


def best(program, runs):
    """The fewest processor seconds (user and system) of the runs: on a
    machine that other work shares they vary less than the time on the
    clock."""
    times = []
    for _ in range(runs):
        p = subprocess.Popen([program], cwd=os.path.dirname(program), stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
        err = p.stderr.read().decode(errors='replace')
        _, status, usage = os.wait4(p.pid, 0)
        p.stderr.close()
        if status != 0:
            die('%s failed:\n%s' % (program, err[-2000:]))
        times.append(usage.ru_utime + usage.ru_stime)
    return min(times)


def measure(build, d, runs):
    programs = {name: build_program(build, os.path.join(d, name), name) for name in ('P1', 'P0')}
    seconds = {name: best(programs[name], runs) for name in ('P1', 'P0')}
    value = last_value(programs['P1'] + '_res.plt', 'I')
    ratio = seconds['P1'] / seconds['P0']
    print('%-7s P1 %7.3f s   P0 %7.3f s   ratio %.2f   P1 I(20) %.10f (error %.2g)' %
          (os.path.basename(d), seconds['P1'], seconds['P0'], ratio, value, value - EXPECTED))
    return ratio, value


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument('--after', default=os.path.join(here, '..', 'build'))
    ap.add_argument('--before')
    ap.add_argument('--runs', type=int, default=3)
    ap.add_argument('--bound', type=float, default=3.0)
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix='delay_stops_bench.')
    try:
        if a.before:
            measure(os.path.abspath(a.before), os.path.join(work, 'before'), a.runs)
        ratio, value = measure(os.path.abspath(a.after), os.path.join(work, 'after'), a.runs)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if abs(value - EXPECTED) > 1e-7:
        die("P1's I(20) is %.10f, not within 1e-7 of %.10f" % (value, EXPECTED))
    if ratio > a.bound:
        die('P1 takes %.2f times as long as P0 (bound %.2f)' % (ratio, a.bound))


if __name__ == '__main__':
    main()
