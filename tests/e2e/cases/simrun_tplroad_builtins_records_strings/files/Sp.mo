package Sp
  function lab
    input Real x;
    input String s;
    output Integer n;
  algorithm
    n := if s == "big" then 2 else 1;
    if x > 0.5 then
      n := n*10;
    end if;
  end lab;
  model M
    parameter String name = "big";
    parameter String other = "small";
    parameter String pre = "bi";
    parameter String joined = pre + "g";
    Integer n;
    Integer m;
    Integer k;
    Real x;
  equation
    x = time;
    n = lab(x, name);
    m = lab(x, other);
    k = lab(x, joined);
  end M;
end Sp;
