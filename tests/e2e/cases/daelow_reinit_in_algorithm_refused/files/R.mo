model R
  Real v(start = 1.0);
algorithm
  when v < 0.5 then
    reinit(v, 1.0);
  end when;
equation
  der(v) = -v;
end R;
