package K
  // If-expressions whose conditions call built-ins with constant
  // arguments, which only compiled code evaluates: each gives 7.
  function c1
    output Integer s;
  algorithm
    s := if stringLength("ab") > 1 then 7 else 0;
  end c1;
  function c2
    output Integer s;
  algorithm
    s := if stringEqual("a", "b") then 0 elseif stringEqual("a", "a") then 7 else 1;
  end c2;
  function c3
    output Integer s;
  algorithm
    s := if listMember({1, 2, 3}, 3) then 7 else 0;
  end c3;
  model MK
    Integer y = c1();
    Integer y2 = c2();
    Integer y3 = c3();
  end MK;
end K;
