package RS
  record U Real a; String s[2]; String t; end U;
  function mk input Real x; output U u; algorithm u := U(a = x, s = {"p", if x > 0.5 then "q" else "r"}, t = "o"); end mk;
  function f input Real x; output Integer k; protected U u;
  algorithm u := mk(x); k := if u.s[2] == "q" then 1 else 0; end f;
  function g input Real x; output Integer k; protected U u;
  algorithm u := mk(x); u.s[1] := if x > 0.5 then "z" else "w"; k := if u.s[1] == "z" then 1 else 0; end g;
  function h input Integer n; output Integer k; protected U u;
  algorithm u := mk(0); for i in 1:n loop u.s[1] := if i > 2 then "z" else "w"; u.t := u.s[1]; end for;
    k := if u.s[1] == "z" and u.s[2] <> "q" and u.t == "z" then 1 else 0; end h;
  function loc input Integer n; output Integer k; protected String s[2];
  algorithm s := {"a", "b"}; for i in 1:n loop s[1] := if i > 2 then "z" else "w"; end for;
    k := if s[1] == "z" then 1 else 0; end loc;
  model M Integer k = f(time); Integer j = g(time); Integer m = h(integer(2 + time));
    Integer l = loc(integer(2 + time)); end M;
end RS;
