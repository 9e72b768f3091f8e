package SE
  function names input Integer n; output String s[3];
  algorithm for i in 1:3 loop s[i] := if i <= n then "on" else "off"; end for; end names;
  model M
    Integer n = integer(3*time);
    String s[3] = names(n);
    Integer c = if s[2] == "on" then 1 else 0;
    String u[3];
    Integer d = if u[3] == "on" and u[1] == "on" then 1 else 0;
  equation
    u = names(n);
  end M;
end SE;
