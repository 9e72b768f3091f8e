// An enumeration output or local that its declaration does not bind starts
// at the first literal of its enumeration: calls of such functions with
// constant arguments are evaluated, also when the enumeration is declared in
// another package, reached through a short definition, or the output is an
// array.
package Lib
  package Types
    type E = enumeration(lo "low", mid, hi);
    type Alias = E;
  end Types;
  package Funcs
    function grade "a local read before it is assigned"
      input Real x;
      output Types.E g;
    protected
      Types.E t;
    algorithm
      if t == Types.E.lo and x > 1 then
        g := Types.E.hi;
      end if;
    end grade;
    function grade2 "declared through a short definition"
      input Real x;
      output Lib.Types.Alias g;
    algorithm
      if x > 1 then
        g := Lib.Types.E.mid;
      end if;
    end grade2;
  end Funcs;
end Lib;
model U
  import Lib.Types.E;
  type F = enumeration(a, b, c);
  function pick
    input Integer i;
    output F y;
  algorithm
    if i == 1 then
      y := F.a;
    elseif i == 2 then
      y := F.b;
    else
      y := F.c;
    end if;
  end pick;
  function none "never assigned"
    input Integer i;
    output F y;
  end none;
  function pair "one element assigned"
    input Integer i;
    output F y[2];
  algorithm
    y[1] := F.c;
  end pair;
  constant F e = pick(2);
  constant F e3 = pick(3);
  constant F k = none(1);
  constant F v[2] = pair(1);
  parameter F p = pick(1);
  constant E a = Lib.Funcs.grade(2);
  constant E b = Lib.Funcs.grade(0);
  constant E c = Lib.Funcs.grade2(0);
  constant E d = Lib.Funcs.grade2(2);
  constant Boolean same = Lib.Funcs.grade(0) == E.lo;
  F r = pick(integer(time));
end U;
