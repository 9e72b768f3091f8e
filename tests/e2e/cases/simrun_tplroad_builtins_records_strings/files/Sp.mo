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
    Integer n;
    Integer m;
    Real x;
  equation
    x = time;
    n = lab(x, name);
    m = lab(x, other);
  end M;
end Sp;
