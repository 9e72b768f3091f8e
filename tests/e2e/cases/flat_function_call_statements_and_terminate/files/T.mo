model T
  function report
    input String s;
  external "C" ModelicaError(s);
  end report;
  function f
    input Real x;
    output Real y;
  algorithm
    if x > 10 then
      report("too big: " + String(x));
    elseif x < -10 then
      terminate("too small");
    end if;
    report("called");
    y := 2 * x;
  end f;
  Real a = f(time);
end T;
