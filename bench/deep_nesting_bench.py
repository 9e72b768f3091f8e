#!/usr/bin/env python3
"""Benchmark: a model at the bottom of packages nested D deep.

The package P1 holds P2, ... down to PD, which holds the model M. At the
depth D and at 10 D the benchmark runs, as a user would:
  getComponents   loadFile of the package, then getComponents(P1. ... .PD.M)
  flatten         `zub F.mo`, F.mo the package and a model T that declares
                  a component of M (the last class is the one flattened)
  list            loadFile of the package, then list()
and prints for each the wall time, the peak memory of the process, the
words the compiler allocated (counted by -log, the same from run to run)
and the ratios 10 D / D. Work and memory linear in the depth give ratios
near 10. The text of list() indents every line by its depth, so its size
(printed too) grows with the square of the depth: its figures are to be
read against the ratio of the output sizes, and it runs at its own depth
(by default D / 2, whose 10 D text is 200 MB).

Usage: bench/deep_nesting_bench.py [--zub PATH] [--depth D] [--list-depth D] [--timeout S] [CASE ...]
"""
import argparse
import os
import re
import resource
import subprocess
import sys
import tempfile
import time

MEMORY_LIMIT = 8 << 30  # bytes of address space for one run


def package(d):
    lines = ['package P%d' % i for i in range(1, d + 1)]
    lines.append('model M\n  parameter Real k = 2;\n  Real x(start = 1);\nequation\n  der(x) = -k*x;\nend M;')
    lines += ['end P%d;' % i for i in range(d, 0, -1)]
    return '\n'.join(lines) + '\n'


def bottom(d):
    return '.'.join('P%d' % i for i in range(1, d + 1)) + '.M'


def get_components(d):
    return {'N.mo': package(d), 'q.mos': 'loadFile("N.mo");\ngetComponents(%s);\n' % bottom(d)}, ['q.mos']


def flatten(d):
    return {'F.mo': package(d) + 'model T\n  %s m;\nend T;\n' % bottom(d)}, ['F.mo']


def listing(d):
    return {'N.mo': package(d), 'l.mos': 'loadFile("N.mo");\nlist();\n'}, ['l.mos']


CASES = {'getComponents': get_components, 'flatten': flatten, 'list': listing}


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def run(zub, files, args, timeout):
    """(seconds, peak MB, words allocated, output bytes, ok); seconds None on a time-out."""
    with tempfile.TemporaryDirectory() as d:
        for name, text in files.items():
            with open(os.path.join(d, name), 'w') as f:
                f.write(text)
        out_path = os.path.join(d, 'out.txt')
        with open(out_path, 'w') as out:
            start = time.monotonic()
            p = subprocess.Popen([zub, '-log'] + args, cwd=d, stdout=out, stderr=subprocess.STDOUT,
                                 preexec_fn=limit_memory)
            while True:
                pid, status, usage = os.wait4(p.pid, os.WNOHANG)
                if pid:
                    break
                if time.monotonic() - start > timeout:
                    p.kill()
                    os.wait4(p.pid, 0)
                    return None, 0.0, 0, 0, False
                time.sleep(0.005)
            seconds = time.monotonic() - start
        with open(out_path, errors='replace') as f:
            text = f.read()
        m = re.search(r'\[HEAP:\s*(\d+) words allocated to young', text)
        words = int(m.group(1)) if m else 0
        body = text.split('[HEAP:')[0]
        return seconds, usage.ru_maxrss / 1024.0, words, len(body), os.waitstatus_to_exitcode(status) == 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument('--zub', default=os.path.join(here, '..', 'build', 'bin', 'zub'))
    ap.add_argument('--depth', type=int, default=2000)
    ap.add_argument('--list-depth', type=int, default=0, help='the depth of the list case (0: depth / 2)')
    ap.add_argument('--timeout', type=float, default=300)
    ap.add_argument('cases', nargs='*')
    args = ap.parse_args()
    for name in args.cases or list(CASES):
        rows = []
        depth = (args.list_depth or max(1, args.depth // 2)) if name == 'list' else args.depth
        for d in (depth, 10 * depth):
            files, zargs = CASES[name](d)
            rows.append((d,) + run(args.zub, files, zargs, args.timeout))
        cells = []
        for d, s, mb, words, size, ok in rows:
            if s is None:
                cells.append('%6d: >%.0f s' % (d, args.timeout))
            else:
                cells.append('%6d: %7.3f s %7.1f MB %11d words %9d bytes%s'
                             % (d, s, mb, words, size, '' if ok else ' (failed)'))
        (_, s0, mb0, w0, b0, _), (_, s1, mb1, w1, b1, _) = rows
        ratio = lambda a, b: '%.1f' % (b / a) if a and b else '-'
        print('%-14s %s\n%-14s %s\n%-14s ratios: time %s, memory %s, words %s, output %s'
              % (name, cells[0], '', cells[1], '', ratio(s0, s1), ratio(mb0, mb1), ratio(w0, w1), ratio(b0, b1)))
        sys.stdout.flush()


if __name__ == '__main__':
    main()
