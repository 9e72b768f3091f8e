package SC
  function lab
    input Real x;
    output String s;
  algorithm
    s := if x > 0.5 then "hi" else "lo";
  end lab;
  model A Integer k = if lab(time) == "hi" then 1 else 0; end A;
  model A2 Integer k = if "hi" == lab(time) then 1 else 0; end A2;
  model A3 Integer k = if lab(time) <> "hi" then 0 else 1; end A3;
  model C
    Integer n(start = 0, fixed = true);
  equation
    when lab(time) == "hi" then
      n = pre(n) + 1;
    end when;
  end C;
  model H Boolean h = lab(time) == "hi"; end H;
  // The comparison as a branch of an if-expression, in an algorithm and
  // in a when-equation (at 0.7, where lab gives "hi").
  model HI Boolean h = if time > 0.2 then lab(time) == "hi" else true; end HI;
  model HA Boolean h; algorithm h := lab(time) == "hi"; end HA;
  model HW
    Boolean h(start = false, fixed = true);
  equation
    when time > 0.7 then
      h = lab(time) == "hi";
    end when;
  end HW;
end SC;
