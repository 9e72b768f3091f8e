package SL
  function h input Integer n; output Integer c; protected String a[2];
  algorithm for j in 1:2 loop a[j] := if j == n then "p" else "q"; end for;
    c := if a[1] == "p" then 1 else 0; end h;
  function g1 input Integer n; output Integer c; protected String s[5];
  algorithm for i in 1:n loop s[i] := String(i) + "x"; end for;
    c := 0; if s[1] == "1x" then c := c + 1; end if; if s[n] == "3x" then c := c + 10; end if; end g1;
  function names input Integer n; output String s[3];
  algorithm for i in 1:3 loop s[i] := if i <= n then "on" else "off"; end for; end names;
  function joined input Integer n; output String r; protected String a[2];
  algorithm for j in 1:2 loop a[j] := "b" + String(j + n); end for; r := a[1] + a[2]; end joined;
  function tu input Integer j; output String x; output Integer k;
  algorithm x := "t" + String(j); k := j; end tu;
  function viaTuple input Integer n; output Integer c; protected String a[3]; String x; Integer k;
  algorithm for j in 1:3 loop (x, k) := tu(j + n); a[j] := x; end for;
    c := if a[1] == "t1" and a[3] == "t3" then 1 else 0; end viaTuple;
  model M
    Integer n = integer(2 + time);
    Integer hh = h(n);
    Integer c1(start = 0, fixed = true);
    Integer n3 = integer(3*time);
    String s[3];
    Integer c;
    Integer m = integer(time);
    String r = joined(m);
    Integer rc = if r == "b1b2" then 1 else 0;
    Integer t = viaTuple(m);
  equation
    when sample(0, 0.5) then c1 = g1(3 + integer(time*0.1)); end when;
  algorithm
    s := names(n3);
    c := if s[2] == "on" then 1 else 0;
  end M;
end SL;
