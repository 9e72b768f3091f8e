model NW
  Real x(start = 0);
  Real y(start = 0);
equation
  when time > 0.5 then
    when time > 0.7 then
      y = 2;
    end when;
    x = 1;
  end when;
end NW;
