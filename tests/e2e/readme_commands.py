#!/usr/bin/env python3
"""Runs the commands of the README's "Running your own model" and then those
of "Editing models" as written, in a clone of the repository whose build/ is
the build under test, with HOME holding the library as the README's
`$HOME/msl`, and checks what they make.

Usage: readme_commands.py SOURCE_DIR BUILD_DIR LIBRARY_DIR
The library part is left out (and said so) when LIBRARY_DIR holds no
Modelica/.
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

SECTION = '## Running your own model'
EDITING = '## Editing models'


def blocks(readme, section=SECTION):
    """The indented code blocks of the section, each as its text."""
    text = open(readme).read()
    if section not in text:
        sys.exit('FAIL: the README has no section "%s"' % section[3:])
    body = text.split(section, 1)[1].split('\n## ', 1)[0]
    out, cur = [], []
    for line in body.split('\n'):
        if line.startswith('    '):
            cur.append(line[4:])
        elif cur:
            out.append('\n'.join(cur) + '\n')
            cur = []
    if cur:
        out.append('\n'.join(cur) + '\n')
    return out


def dataset(plt, name):
    rows, on = [], False
    for line in open(plt):
        line = line.strip()
        if line.startswith('DataSet:'):
            on = line.split(':', 1)[1].strip() == name
        elif on and ',' in line:
            t, v = line.split(',')
            rows.append((float(t), float(v)))
    return rows


def at(rows, t):
    for rt, v in rows:
        if abs(rt - t) < 1e-12:
            return v
    return None


def main():
    src, build, lib = (os.path.abspath(a) for a in sys.argv[1:4])
    readme = os.path.join(src, 'README.md')
    codes = blocks(readme)
    editing = blocks(readme, EDITING)
    with_lib = os.path.isdir(os.path.join(lib, 'Modelica'))
    bad = []
    with tempfile.TemporaryDirectory() as work:
        clone = os.path.join(work, 'clone')
        if subprocess.run(['git', 'clone', '-q', src, clone], capture_output=True).returncode != 0:
            os.makedirs(clone)
        if os.path.lexists(os.path.join(clone, 'build')):
            shutil.rmtree(os.path.join(clone, 'build'))
        os.symlink(build, os.path.join(clone, 'build'))
        home = os.path.join(work, 'home')
        os.makedirs(home)
        os.symlink(lib, os.path.join(home, 'msl'))
        # Each block runs in the one shell, so that its exports hold for the
        # next, with its output in a file of its own.
        driver = ['set -e']
        run = []
        library_part = False
        for k, code in enumerate(codes + editing):
            if k < len(codes) and ('KESTOVALIBRARY' in code or library_part) and not with_lib:
                if not library_part:
                    print('the library part is left out: %s holds no Modelica/' % lib)
                library_part = True
                continue
            i = len(run)
            with open(os.path.join(work, 'b%d.sh' % i), 'w') as f:
                f.write(code)
            driver.append('echo %d > %s/last; . %s/b%d.sh > %s/b%d.out 2>&1' % (i, work, work, i, work, i))
            run.append(code)
        env = {k: v for k, v in os.environ.items() if k not in ('VORAZAZOVAV', 'KESTOVALIBRARY')}
        env['HOME'] = home
        p = subprocess.run(['bash', '-c', '\n'.join(driver)], cwd=clone, env=env, timeout=600)
        outs = []
        for i in range(len(run)):
            path = os.path.join(work, 'b%d.out' % i)
            outs.append(open(path).read() if os.path.exists(path) else '')
        if p.returncode != 0:
            last = int(open(os.path.join(work, 'last')).read())
            sys.exit('FAIL: the command block\n%s stopped (status %d):\n%s' % (run[last], p.returncode, outs[last]))

        def out_of(command):
            for code, out in zip(run, outs):
                if any(line == command for line in code.split('\n')):
                    return out
            bad.append('no block runs "%s"' % command)
            return ''

        flat = out_of('build/bin/zub Decay.mo')
        if 'fclass Decay' not in flat or 'der(x) = (-k) * x;' not in flat:
            bad.append('zub Decay.mo printed no flat model:\n' + flat)
        x = dataset(os.path.join(clone, 'Decay_res.plt'), 'x') if os.path.exists(os.path.join(clone, 'Decay_res.plt')) else []
        x1 = at(x, 1.0) if x else None
        # Decay_res.plt is written again by the script's run to 2; its row at
        # 1 holds the same value.
        if x1 is None or abs(x1 - math.exp(-1)) > 1e-5:
            bad.append('x(1) in Decay_res.plt is %r, not exp(-1)' % x1)
        script = out_of('build/bin/zub decay.mos').strip().split('\n')
        try:
            x2 = float(script[-1])
        except ValueError:
            x2 = None
        if script[:2] != ['true', 'record SimulationResult'] or '    resultFile = "Decay_res.plt"' not in script \
                or x2 is None or abs(x2 - math.exp(-2)) > 1e-5:
            bad.append('the script replied\n' + '\n'.join(script))
        edited = out_of('build/bin/zub edit.mos').split('\n')
        replies = ['true', 'Ok', 'Ok', 'true', 'true', 'true', 'Ok']
        if edited[:len(replies)] != replies:
            bad.append('the editing script replied\n' + '\n'.join(edited))
        for line in ['  parameter Real T = 0.25;', '  Real level(start = 2, fixed = true);',
                     '  Signal a = 3 * time "the input";', '  Signal b;',
                     '  connect(a,b) annotation(Line(points = {{0,0},{10,0}}));']:
            if line not in edited:
                bad.append('the class as edited holds no line "%s":\n%s' % (line, '\n'.join(edited)))
        if with_lib:
            flat = out_of('build/bin/zub Wave.mo Modelica')
            if 'fclass Wave' not in flat:
                bad.append('zub Wave.mo Modelica printed no flat model:\n' + flat)
            plt = os.path.join(clone, 'Wave_res.plt')
            y = at(dataset(plt, 'sine.y'), 0.1) if os.path.exists(plt) else None
            # sin(2*pi*2*0.1)
            if y is None or abs(y - math.sin(0.4 * math.pi)) > 1e-6:
                bad.append('sine.y(0.1) in Wave_res.plt is %r, not sin(0.4 pi)' % y)
    if bad:
        print('FAIL:\n' + '\n'.join(bad))
        sys.exit(1)
    print('PASS: %d command blocks of "Running your own model" and "Editing models"' % len(run))


if __name__ == '__main__':
    main()
