// Two delays in series whose first delayed jump (at 0.4, a rounding unit
// past it) falls next to an output point: the second delay's jump is an
// event at 0.6 whatever the grid, y2 = m = 0 before it and 1 from it.
package P
  model DS5
    Real s = if time >= 0.3 then 1 else 0;
    Real y1 = delay(s, 0.1);
    Real y2 = delay(y1, 0.2);
  end DS5;
  model DS7
    Integer n(start = 0, fixed = true);
    Integer m = integer(delay(delay(n, 0.1), 0.2));
  equation
    when time >= 0.3 then n = pre(n) + 1; end when;
  end DS7;
end P;
