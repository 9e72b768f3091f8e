model PreOfParameter
  parameter Real p = 1;
  discrete Real x;
equation
  when time > 0.5 then
    x = pre(p);
  end when;
end PreOfParameter;
