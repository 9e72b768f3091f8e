model PreConst
  constant Real c = 1;
  discrete Real x;
equation
  when time > 0.5 then
    x = pre(c);
  end when;
end PreConst;
