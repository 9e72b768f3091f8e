#!/usr/bin/env python3
"""Every end-to-end case that reads the library folder beside the clone
(../shared) names it in its `requires`, so that a clone with nothing beside
it skips the case instead of failing it. A case reads the folder when its
env, args, stdin or any file under files/ names a path through ../shared.

First tries the test on a small tree of its own (a case that reads the
folder without a `requires` is found, one with it and one that only says
"shared" in its text are not), then on the cases.

Usage: cases_requires.py CASES_DIR
"""
import os
import re
import sys
import tempfile

# A path through the folder beside the clone: ../shared/..., or the folder
# reached from the case (@CASE@/../../../../../shared/...).
READS_SHARED = re.compile(rb'\.\./shared(/|\b)')


def texts(case):
    """The bytes of every file of the case that its run reads."""
    for name in ('env', 'args', 'stdin'):
        path = os.path.join(case, name)
        if os.path.isfile(path):
            yield path
    for root, _, files in os.walk(os.path.join(case, 'files')):
        for f in files:
            path = os.path.join(root, f)
            if os.path.isfile(path) and not os.path.islink(path):
                yield path


def reads_shared(case):
    for path in texts(case):
        with open(path, 'rb') as f:
            if READS_SHARED.search(f.read()):
                return os.path.relpath(path, case)
    return None


def requires_shared(case):
    path = os.path.join(case, 'requires')
    if not os.path.isfile(path):
        return False
    with open(path, 'rb') as f:
        return any(READS_SHARED.search(line) for line in f.read().splitlines())


def missing(cases_dir):
    """(case, file that reads ../shared) for each case without the requires."""
    out = []
    for name in sorted(os.listdir(cases_dir)):
        case = os.path.join(cases_dir, name)
        if not os.path.isdir(case):
            continue
        where = reads_shared(case)
        if where and not requires_shared(case):
            out.append((name, where))
    return out


def self_test():
    with tempfile.TemporaryDirectory() as root:
        def case(name, files):
            for rel, text in files.items():
                path = os.path.join(root, name, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, 'w') as f:
                    f.write(text)
        lib = '@CASE@/../../../../../shared/msl/3.0.1'
        case('env_only', {'env': 'MSL=%s\n' % lib, 'args': 'zub\n'})
        case('script_only', {'args': 'sh\nrun.sh\n', 'files/run.sh': 'cp -r ../shared/msl/3.0.1/Modelica .\n'})
        case('kept', {'env': 'MSL=%s\n' % lib, 'requires': lib + '/Modelica\n'})
        case('other_requires', {'env': 'MSL=%s\n' % lib, 'requires': '@CASE@/ready\n'})
        case('word_only', {'files/a.mo': 'constant Real shared = 5;\n', 'stdout': '../shared\n'})
        found = [name for name, _ in missing(root)]
        want = ['env_only', 'other_requires', 'script_only']
        if found != want:
            sys.exit('FAIL: the check itself finds %s in its own tree, not %s' % (found, want))


def main():
    self_test()
    bad = missing(sys.argv[1])
    for name, where in bad:
        print('FAIL: %s reads ../shared (in %s) but has no requires naming it' % (name, where))
    if bad:
        sys.exit(1)
    print('every case that reads ../shared names it in requires')


if __name__ == '__main__':
    main()
