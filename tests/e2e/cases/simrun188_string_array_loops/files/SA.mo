package SA
  // Each element set in a loop from a relation of the state.
  model ST
    Real x(start = 0, fixed = true);
    String s[3];
    Integer c;
  equation
    der(x) = 1;
  algorithm
    for i in 1:3 loop
      s[i] := if x > 0.25*i + 0.05 then "hi" else "lo";
    end for;
    c := 0;
    for i in 1:3 loop
      c := c + (if s[i] == "hi" then 1 else 0);
    end for;
  end ST;
  // The same with the assignments written out: only the read is in a loop.
  model SW
    Real x(start = 0, fixed = true);
    String s[3];
    Integer c;
  equation
    der(x) = 1;
  algorithm
    s[1] := if x > 0.3 then "hi" else "lo";
    s[2] := if x > 0.55 then "hi" else "lo";
    s[3] := if x > 0.8 then "hi" else "lo";
    c := 0;
    for i in 1:3 loop
      c := c + (if s[i] == "hi" then 1 else 0);
    end for;
  end SW;
  // A matrix set element by element in nested loops, its texts turning at
  // 0.2, 0.4, 0.6 and 0.8.
  model SM
    String m[2, 2];
    Integer c;
  algorithm
    for i in 1:2 loop
      for j in 1:2 loop
        m[i, j] := if time > 0.2*(2*(i - 1) + j) then "y" else "n";
      end for;
    end for;
    c := 0;
    for i in 1:2 loop
      for j in 1:2 loop
        c := c + (if m[i, j] == "y" then 1 else 0);
      end for;
    end for;
  end SM;
  // Elements set at the positions a literal array gives, each with a count
  // read back from an Integer array set in the same loop.
  model SL
    String s[3];
    Integer n[3];
    Integer c;
  algorithm
    for e in {1, 2, 3} loop
      s[e] := if time > 0.3*e then "a" else "b";
      n[e] := 10*e;
    end for;
    c := 0;
    for e in {3, 2, 1} loop
      c := c + (if s[e] == "a" then n[e] else 0);
    end for;
  end SL;
  // Elements set at the positions a Real range gives (texts turning at
  // 0.15, 0.45 and 0.75), each counted by its position.
  model SR
    String s[3];
    Integer c;
  algorithm
    for r in 0.5:1.0:2.5 loop
      s[integer(r + 0.5)] := if time > 0.3*r then "a" else "b";
    end for;
    c := 0;
    for i in 1:3 loop
      c := c + (if s[i] == "a" then i else 0);
    end for;
  end SR;
end SA;
