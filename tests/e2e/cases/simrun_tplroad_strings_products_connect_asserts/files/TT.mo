package TT
  // String variables: bound, from String(), set in an algorithm's loop and
  // in a when-clause.
  model TS1
    String s = "hello";
    String t;
    Real x(start = 1, fixed = true);
  equation
    t = String(4711);
    der(x) = -x;
  end TS1;
  model TS2
    String str[2];
    Integer n;
  algorithm
    n := 0;
    for s in {"a", "b"} loop
      if s == "a" then
        str[1] := s;
      else
        str[2] := s;
      end if;
      n := n + 1;
    end for;
  end TS2;
  model TS3
    discrete String s(start = "none");
    discrete Real r(start = -1);
    Integer k(start = 0, fixed = true);
  equation
    when sample(0, 0.5) then
      s = "tick";
      r = time;
      k = pre(k) + 1;
    end when;
  end TS3;
  // A String variable written in an algorithm's when-statement: the text
  // outlives the statement, and the event iterates where it changes.
  model TS5
    discrete String s(start = "none");
    Integer k(start = 0, fixed = true);
    Integer m;
  algorithm
    when sample(0, 0.5) then
      s := "tick" + String(pre(k));
    end when;
    m := if s == "tick1" then 1 else 0;
  equation
    when sample(0, 0.5) then
      k = pre(k) + 1;
    end when;
  end TS5;
  // Whole String arrays: from a literal and from a function in an
  // algorithm, bound to a function's result in an equation.
  function f
    input Integer k;
    output String s[2];
  algorithm
    s := {"a" + String(k), "b"};
  end f;
  model TS6
    String lit[2];
    String fromF[2];
    String bound[2] = f(2);
    Integer n;
  algorithm
    lit := {"x", "y"};
    fromF := f(if time < 0.45 then 3 else 4);
    n := (if lit[2] == "y" then 1 else 0) + (if fromF[1] == "a3" then 10 else 0) +
      (if fromF[2] == "b" then 100 else 0) + (if bound[1] == "a2" then 1000 else 0);
  end TS6;
  // Initial equations between Strings are checked by their texts.
  model Agree
    String s;
    Real x = time;
  initial equation
    s = "b";
  equation
    s = "b";
  end Agree;
  model Disagree
    String s;
    Real x = time;
  initial equation
    s = "a";
  equation
    s = "b";
  end Disagree;
end TT;
