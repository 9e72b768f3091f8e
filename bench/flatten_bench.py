#!/usr/bin/env python3
"""Benchmark: flattening time of model shapes that grow with a size N.

Each case writes a small model of size N (and of a larger size: 4N, or d+4
for shapes whose cost could grow exponentially with a depth d) and runs
`zub M.mo` on it as a user would, printing the wall time, the peak memory of
the process and the ratio of the two times. A shape that flattens in about
linear time shows a ratio near the size ratio.

With --lib DIR (a library folder holding Modelica/), the library's examples
listed in LIBRARY_CASES are flattened as well, each as `model T extends
<example>; end T;` by `zub T.mo Modelica` (the census's road), with the
bound each must meet.

Usage: bench/flatten_bench.py [--zub PATH] [--timeout S] [--scale F] [--lib DIR] [CASE ...]
"""
import argparse
import resource
import os
import subprocess
import sys
import tempfile
import time


def medium_package(k):
    """A medium package with k extra types seen through two redeclared instances."""
    types = '\n'.join('  type T%d = Real(nominal = %d);' % (i, i) for i in range(1, k + 1))
    return '''partial package PM
  constant Integer nX = 0; constant Integer nXi = 0;
  constant Real reference_X[nX] = fill(1, nX);
  type MassFraction = Real(min = 0, max = 1, nominal = 0.1);
  type AbsolutePressure = Real(min = 0);
%s
  replaceable partial model BaseProperties
    AbsolutePressure p; MassFraction Xi[nXi](start = reference_X[1:nXi]);
    MassFraction X[nX](start = reference_X);
  equation Xi = X[1:nXi];
  end BaseProperties;
end PM;
package Air extends PM; redeclare model extends BaseProperties equation p = 1; end BaseProperties; end Air;
connector Port replaceable package Medium = PM; Medium.AbsolutePressure p; flow Real m_flow;
  Medium.MassFraction Xi[Medium.nXi]; end Port;
connector Port_a extends Port; end Port_a;
model V replaceable package Medium = PM; Port_a port(redeclare package Medium = Medium);
  Medium.BaseProperties medium(p = port.p, Xi = port.Xi); equation port.m_flow = 0; end V;
model T V v1(redeclare package Medium = Air); V v2(redeclare package Medium = Air); end T;
''' % types


def modified_package(d):
    """Constants bound to calls of functions of their own package, through a modifier."""
    lines = ['package P', '  constant Real k = 1;',
             '  function f0 input Real x; output Real y; algorithm y := k * x; end f0;',
             '  constant Real c0 = f0(1);']
    for i in range(1, d + 1):
        lines.append('  function f%d input Real x; output Real y; algorithm y := f%d(x) + c%d; end f%d;'
                     % (i, i - 1, i - 1, i))
        lines.append('  constant Real c%d = f%d(1);' % (i, i))
    lines.append('end P;')
    lines.append('model T package M = P(k = 2); Real z = M.f%d(time); end T;' % d)
    return '\n'.join(lines) + '\n'


def plain_package(d):
    """The package of modified_package read through a short class definition without modifier.

    The flat model holds all of P's functions and nothing else is printed;
    each constant is evaluated once (before, anew for every evaluation that
    read it: the time doubled with every level, 9.8 s at depth 12)."""
    return modified_package(d).replace('package M = P(k = 2);', 'package M = P;')


def plain_package_direct(d):
    """The package of modified_package, its functions called by their own path (P.fd).

    20: 0.03 s, 200: 0.19 s (ratio 5 to 6; before, 0.66 s and 17x, when each
    level's tree of functions was built anew from its callees' trees, entry
    by entry, some seventeen times over; and 16 s before that, when every
    step of an interpreted call instantiated again each function it called).
    A join into the empty tree now computes the tree on its keys' positions
    and keeps a tree met again, so the printed order is the same. Deeper
    chains still grow faster than the depth (2000: 5.8 s, 30x of 200): the
    few trees made anew on each level are still read whole, and so are the
    sorted names of the instantiated functions in each reuse key."""
    return modified_package(d).replace('package M = P(k = 2); Real z = M.f%d' % d, 'Real z = P.f%d' % d)


def modified_package_deep(d):
    """The package of modified_package at the depths of plain_package_direct.

    20: 0.04 s, 200: 0.46 s. Before, 20: 0.16 s, 40: 0.88 s, 80: 3.7 s and
    200 past 90 s: inside the instance the steps of an interpreted call
    instantiated again every function they called, with its callees, and the
    evaluations noted the bindings a kept instantiation had asked about again
    at every reuse, so that their record grew with the square of the depth
    and was read whole at each level."""
    return modified_package(d)


def fib(n):
    return '''function fib input Integer n; output Integer y;
algorithm
  if n < 2 then y := n; else y := fib(n - 1) + fib(n - 2); end if;
end fib;
model T constant Integer k = fib(%d); Integer y = k; end T;
''' % n


def for_loop(n):
    return 'model T Real x[%d]; equation for i in 1:%d loop x[i] = i; end for; end T;\n' % (n, n)


def range_equation(n):
    return 'model T Real x[%d]; equation x = 1:%d; end T;\n' % (n, n)


def plain_array(n):
    return 'model T Real x[%d]; end T;\n' % n


def array_binding(n):
    return 'model T Real x[%d](start = 1:%d); end T;\n' % (n, n)


def modifier_list(n):
    params = ' '.join('parameter Real p%d;' % i for i in range(1, n + 1))
    mods = ', '.join('p%d = %d' % (i, i) for i in range(1, n + 1))
    return 'model A %s end A;\nmodel T A a(%s); end T;\n' % (params, mods)


def extends_modifier_list(n):
    params = ' '.join('parameter Real p%d;' % i for i in range(1, n + 1))
    mods = ', '.join('p%d = %d' % (i, i) for i in range(1, n + 1))
    return 'model A %s end A;\nmodel T extends A(%s); end T;\n' % (params, mods)


def enumeration(n):
    lits = ', '.join('e%d' % i for i in range(1, n + 1))
    return 'type E = enumeration(%s);\nmodel T E a = E.e1; E b = E.e2; E c = E.e%d; end T;\n' % (lits, n)


def enumeration_references(n):
    """N literals and N/10 equations that each read a component of the enumeration."""
    lits = ', '.join('e%d' % i for i in range(1, n + 1))
    m = max(1, n // 10)
    eqs = ' '.join('t[%d] = a == E.e%d;' % (i, i) for i in range(1, m + 1))
    return 'type E = enumeration(%s);\nmodel T E a = E.e1; Boolean t[%d]; equation %s end T;\n' % (lits, m, eqs)


RESISTOR = '''connector Pin Real v; flow Real i; end Pin;
model R Pin p, n; parameter Real r = 1; equation p.v - n.v = r * p.i; p.i + n.i = 0; end R;
'''


def resistor_chain(n):
    decl = ' '.join('R r%d;' % i for i in range(1, n + 1))
    conns = ' '.join('connect(r%d.n, r%d.p);' % (i, i + 1) for i in range(1, n))
    return RESISTOR + 'model T %s equation %s end T;\n' % (decl, conns)


def unconnected_array(n):
    return RESISTOR + 'model T R r[%d]; end T;\n' % n


def resistor_array_chain(n):
    return RESISTOR + ('model T R r[%d]; equation for i in 1:%d loop connect(r[i].n, r[i + 1].p); end for; end T;\n'
                       % (n, n - 1))


def array_connect_chain(n):
    conns = ' '.join('connect(r[%d].n, r[%d].p);' % (i, i + 1) for i in range(1, n))
    return RESISTOR + 'model T R r[%d]; equation %s end T;\n' % (n, conns)


def deleted_components(n):
    decl = ' '.join('R r%d if false;' % i for i in range(1, n + 1))
    return RESISTOR + 'model T %s R z; end T;\n' % decl


def outer_connections(n):
    decl = ' '.join('M m%d;' % i for i in range(1, n + 1))
    return ('connector Pin Real v; flow Real i; end Pin;\n'
            'model M outer Pin w; Pin p; equation connect(w, p); end M;\n'
            'model T inner Pin w; %s end T;\n' % decl)


def elsewhen_chain(n):
    branches = ''.join(' elsewhen time > %d then x = %d;' % (i, i) for i in range(2, n + 1))
    return 'model T discrete Real x(start = 0); equation when time > 1 then x = 1;%s end when; end T;\n' % branches


def distinct_sum(n):
    terms = ' + '.join('x[%d]' % i for i in range(1, n + 1))
    return 'model T Real x[%d] = fill(1, %d); Real s; equation s = %s; end T;\n' % (n, n, terms)


def alternating_chain(d):
    e = 'x'
    for i in range(d):
        e = ('x - (%s)' if i % 2 == 0 else 'z - (%s)') % e
    return 'model T Real x = 1; Real z = 2; Real y; equation y = %s; end T;\n' % e


def qualified_path(d):
    opens = ''.join('package P%d ' % i for i in range(1, d + 1))
    closes = ''.join(' end P%d;' % i for i in range(d, 0, -1))
    path = '.'.join('P%d' % i for i in range(1, d + 1))
    return '%s model M Real x = 1; end M;%s\nmodel T %s.M m; end T;\n' % (opens, closes, path)


def package_constants(n):
    models = '\n'.join('  model M%d Real x; end M%d;' % (i, i) for i in range(1, n + 1))
    consts = '\n'.join('  constant Real k%d = %d;' % (i, i) for i in range(1, n + 1))
    refs = ' '.join('parameter Real q%d = P.k%d;' % (i, n - i + 1) for i in range(1, n // 10 + 1))
    return 'package P\n%s\n%s\nend P;\nmodel T %s end T;\n' % (models, consts, refs)


def nested_failing_call(d):
    return 'model T Real x = %sundefinedName%s; end T;\n' % ('sin(' * d, ')' * d)


def nested_user_call(d):
    return ('function g input Real x; output Real y; algorithm y := x; end g;\n'
            'model T Real x = %strue%s; end T;\n' % ('g(' * d, ')' * d))


def nested_subscripts(d):
    return 'model T Integer v[2] = {1, 2}; Integer y = %s1%s; end T;\n' % ('v[' * d, ']' * d)


def nested_failing_subscripts(d):
    return 'model T Integer v[2] = {1, 2}; Integer y = %sundefinedName%s; end T;\n' % ('v[' * d, ']' * d)


def extends_chain(d):
    models = ['model A1 Real x1; end A1;']
    models += ['model A%d extends A%d; Real x%d; end A%d;' % (i, i - 1, i, i) for i in range(2, d + 1)]
    return '\n'.join(models) + '\n'


def extends_chain_modifiers(d):
    """A chain of d classes whose extends clauses each modify the component before."""
    models = ['model A1 Real x1; end A1;']
    models += ['model A%d extends A%d(x%d(start = 1)); Real x%d; end A%d;' % (i, i - 1, i - 1, i, i)
               for i in range(2, d + 1)]
    return '\n'.join(models) + '\n'


def extends_chain_equations(d):
    models = ['model A1 Real x1; equation x1 = 1; end A1;']
    models += ['model A%d extends A%d; Real x%d; equation x%d = x%d; end A%d;' % (i, i - 1, i, i, i - 1, i)
               for i in range(2, d + 1)]
    return '\n'.join(models) + '\n'


def extends_chain_wide(d):
    """A chain of d classes of ten components each."""
    def comps(i):
        return ' '.join('Real x%d_%d;' % (i, j) for j in range(1, 11))
    models = ['model A1 %s end A1;' % comps(1)]
    models += ['model A%d extends A%d; %s end A%d;' % (i, i - 1, comps(i), i) for i in range(2, d + 1)]
    return '\n'.join(models) + '\n'


def nested_builtin_call(d):
    return 'model T Real x = %stime%s; end T;\n' % ('abs(' * d, ')' * d)


def nested_integer_builtin(d):
    return 'model T Integer i = 3; Integer x = %si%s; end T;\n' % ('abs(' * d, ')' * d)


def nested_two_argument_builtin(d):
    return 'model T Integer i = 3; Integer x = %si%s; end T;\n' % ('div(' * d, ', 2)' * d)


def nested_constructor_warning(d):
    """Array constructors nested d deep around a parameter without value (a warning)."""
    e = 'p'
    for _ in range(d):
        e = '{%s}*1' % e
    return 'model T parameter Real p; Real y[%s] = %s; end T;\n' % (','.join(['1'] * d), e)


def nested_warning_call(d):
    """Sums of scalars nested d deep: every level's argument is typed with a warning."""
    return 'model T Real x = %stime%s; end T;\n' % ('sum(abs(' * d, '))' * d)


def enumeration_loop(n):
    """A loop over a whole enumeration of N literals."""
    lits = ', '.join('e%d' % i for i in range(1, n + 1))
    return ('type E = enumeration(%s);\n'
            'model T Real x[E]; equation for e in E loop x[e] = Integer(e); end for; end T;\n' % lits)


def enumeration_function_loop(n):
    """A function evaluated at translation time that loops over a whole enumeration of N literals."""
    lits = ', '.join('e%d' % i for i in range(1, n + 1))
    return ('type E = enumeration(%s);\n'
            'function f input Integer k; output Integer y; algorithm y := 0;'
            ' for e in E loop y := y + Integer(e); end for; end f;\n'
            'model T constant Integer c = f(1); Integer z = c; end T;\n' % lits)


def enumeration_array(n):
    """An array of N/10 components of an enumeration type of N literals."""
    lits = ', '.join('e%d' % i for i in range(1, n + 1))
    return 'type E = enumeration(%s);\nmodel T E a[%d]; end T;\n' % (lits, max(1, n // 10))


# name: (generator, small size, large size)
def failing_constant_readers(n):
    """A package constant bound to a call that fails on every road (its body calls an
    external function that is not there), read by n components."""
    return ('package P\n'
            '  function ext input Real x; output Real y; external "C" y = zubNoSuchFunction(x); end ext;\n'
            '  function g input Real x; output Real y; algorithm y := ext(x) + 1; end g;\n'
            '  constant Real c = g(2);\n'
            '  model C Real v = c * time; end C;\n'
            'end P;\n'
            'model M\n' + ''.join('  P.C c%d;\n' % i for i in range(n)) + 'end M;\n')


def failing_medium_lookups(n):
    """A medium whose base's modifier binds one constant to a call of a library function
    twelve levels deep and another to a call of a partial function, read through
    replaceable packages by n components: every lookup in it instantiates it and fails.
    Each lookup instantiated the library's functions anew: 0.10 s for 8 and 0.26 s for 32
    (0.03 s and 0.05 s once their instantiations in the first lookup serve the others)."""
    s = 'package Lib\n  function f0 input Real x; output Real y; algorithm y := x + 1; end f0;\n'
    for i in range(1, 13):
        s += ('  function f%d input Real x; output Real y; algorithm y := f%d(x) + f%d(2 * x); end f%d;\n'
              % (i, i - 1, i - 1, i))
    s += ('  partial function part input Real x; output Real y; algorithm y := x; end part;\nend Lib;\n'
          'package Base constant Real a; constant Real b; constant Real p_default = 1; type T = Real; end Base;\n'
          'package Med extends Base(a = Lib.f12(1), b = Lib.part(2)); end Med;\n'
          'model Vol replaceable package Medium = Base; parameter Medium.T p_start = Medium.p_default; end Vol;\n'
          'model Test replaceable package Medium = Base;\n')
    s += ''.join('  Vol v%d(redeclare package Medium = Medium, p_start = Medium.p_default);\n' % i
                 for i in range(n))
    return s + 'end Test;\nmodel F extends Test(redeclare package Medium = Med); end F;\n'


# Library examples whose flattening once took far longer than the others:
# (example, bound in seconds).
LIBRARY_CASES = [
    # A medium whose package constants are bound to calls that need compiled
    # code; the flattening ends with an error.
    ('Modelica.Media.Examples.Tests.MediaTestModels.LinearFluid.LinearWater_pT', 2.0),
]


CASES = {
    'failing_constant_readers': (failing_constant_readers, 100, 400),
    'failing_medium_lookups': (failing_medium_lookups, 8, 32),
    'medium_package': (medium_package, 4, 80),
    'modified_package': (modified_package, 8, 16),
    'plain_package': (plain_package, 6, 12),
    'plain_package_direct': (plain_package_direct, 20, 200),
    'modified_package_deep': (modified_package_deep, 20, 200),
    'fib': (fib, 15, 25),
    'for_loop': (for_loop, 2000, 8000),
    'range_equation': (range_equation, 2000, 8000),
    'plain_array': (plain_array, 6000, 24000),
    'array_binding': (array_binding, 2000, 8000),
    'modifier_list': (modifier_list, 1000, 4000),
    'extends_modifier_list': (extends_modifier_list, 1000, 4000),
    'enumeration': (enumeration, 2000, 8000),
    'enumeration_references': (enumeration_references, 2000, 8000),
    'resistor_chain': (resistor_chain, 500, 2000),
    'unconnected_array': (unconnected_array, 500, 2000),
    'elsewhen_chain': (elsewhen_chain, 1000, 4000),
    'distinct_sum': (distinct_sum, 500, 2000),
    'alternating_chain': (alternating_chain, 500, 2000),
    'qualified_path': (qualified_path, 500, 2000),
    'package_constants': (package_constants, 1000, 4000),
    'nested_failing_call': (nested_failing_call, 8, 12),
    'nested_user_call': (nested_user_call, 8, 12),
    'nested_subscripts': (nested_subscripts, 14, 18),
    'nested_failing_subscripts': (nested_failing_subscripts, 14, 18),
    'resistor_array_chain': (resistor_array_chain, 500, 2000),
    'array_connect_chain': (array_connect_chain, 500, 2000),
    'deleted_components': (deleted_components, 500, 2000),
    'outer_connections': (outer_connections, 250, 1000),
    'extends_chain': (extends_chain, 250, 1000),
    'extends_chain_modifiers': (extends_chain_modifiers, 125, 500),
    'extends_chain_equations': (extends_chain_equations, 250, 1000),
    'extends_chain_wide': (extends_chain_wide, 250, 1000),
    'nested_builtin_call': (nested_builtin_call, 10, 14),
    'nested_integer_builtin': (nested_integer_builtin, 10, 14),
    'nested_two_argument_builtin': (nested_two_argument_builtin, 10, 14),
    'nested_constructor_warning': (nested_constructor_warning, 5, 9),
    'nested_warning_call': (nested_warning_call, 8, 12),
    'enumeration_loop': (enumeration_loop, 500, 2000),
    'enumeration_array': (enumeration_array, 1000, 4000),
    'enumeration_function_loop': (enumeration_function_loop, 2000, 8000),
}


MEMORY_LIMIT = 4 << 30  # bytes of address space for one run: a shape that blows up fails, not the machine


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def run(zub, source, timeout, env=None, name='M', libraries=()):
    """(seconds, peak memory in MB, ok) of one flattening; seconds is None on a time-out.
    env: the environment of zub (None: this process's)."""
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, name + '.mo')
        with open(path, 'w') as f:
            f.write(source)
        start = time.monotonic()
        p = subprocess.Popen([zub, name + '.mo'] + list(libraries), cwd=d, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             preexec_fn=limit_memory)
        deadline = start + timeout
        while True:
            pid, status, usage = os.wait4(p.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                p.kill()
                os.wait4(p.pid, 0)
                return None, 0.0, False
            time.sleep(0.005)
        seconds = time.monotonic() - start
        return seconds, usage.ru_maxrss / 1024.0, os.waitstatus_to_exitcode(status) == 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument('--zub', default=os.path.join(here, '..', 'build', 'bin', 'zub'))
    ap.add_argument('--timeout', type=float, default=60)
    ap.add_argument('--scale', type=float, default=1.0, help='multiplies both sizes of every case')
    ap.add_argument('--lib', help='a library folder holding Modelica/: its examples in LIBRARY_CASES too')
    ap.add_argument('cases', nargs='*')
    args = ap.parse_args()
    names = args.cases or list(CASES)
    for name in names:
        gen, small, large = CASES[name]
        if args.scale != 1.0:
            small, large = max(1, int(small * args.scale)), max(1, int(large * args.scale))
        cells = []
        times = []
        for n in (small, large):
            seconds, mb, ok = run(args.zub, gen(n), args.timeout)
            times.append(seconds)
            if seconds is None:
                cells.append('%6d: >%.0f s' % (n, args.timeout))
            else:
                cells.append('%6d: %8.3f s %7.1f MB%s' % (n, seconds, mb, '' if ok else ' (failed)'))
        ratio = '%.1f' % (times[1] / times[0]) if None not in times and times[0] > 0 else '-'
        print('%-22s %s   %s   ratio %s' % (name, cells[0], cells[1], ratio))
        sys.stdout.flush()
    if not args.lib:
        return
    env = dict(os.environ, KESTOVALIBRARY=os.path.abspath(args.lib))
    for example, bound in LIBRARY_CASES:
        seconds, mb, ok = run(args.zub, 'model T extends %s; end T;\n' % example, args.timeout, env, 'T',
                              ['Modelica'])
        if seconds is None:
            print('%s: >%.0f s (bound %.1f s) EXCEEDED' % (example, args.timeout, bound))
        else:
            print('%s: %.3f s %.1f MB%s (bound %.1f s)%s' % (example, seconds, mb, '' if ok else ' (failed)', bound,
                                                          '' if seconds <= bound else ' EXCEEDED'))
        sys.stdout.flush()


if __name__ == '__main__':
    main()
