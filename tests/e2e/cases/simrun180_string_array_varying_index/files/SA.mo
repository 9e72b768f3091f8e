package SA
  function pick input String s[:]; input Integer i; output String r; algorithm r := s[i]; end pick;
  model M
    parameter String nm[3] = {"a", "b", "c"};
    String t[2];
    String cur, cur2, cur3;
    Integer k, k2, k3;
  algorithm
    cur := nm[min(3, 1 + integer(2*time))];
    t := {"x", if time > 0.5 then "z" else "y"};
    cur2 := t[min(2, 1 + integer(2*time))];
    cur3 := pick(nm, min(3, 1 + integer(2*time)));
    k := if cur == "a" then 1 elseif cur == "b" then 2 elseif cur == "c" then 3 else 0;
    k2 := if cur2 == "x" then 1 elseif cur2 == "y" then 2 elseif cur2 == "z" then 3 else 0;
    k3 := if cur3 == "a" then 1 elseif cur3 == "b" then 2 elseif cur3 == "c" then 3 else 0;
  end M;
end SA;
