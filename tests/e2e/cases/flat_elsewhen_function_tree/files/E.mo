model E
  function alpha "called only in the elsewhen branch"
    input Real u;
    output Real y;
  algorithm
    y := 2 * u;
  end alpha;
  function zeta
    input Real u;
    output Real y;
  algorithm
    y := u / 2;
  end zeta;
  Real x(start = 1);
  discrete Real a;
equation
  der(x) = -x;
  when x < 0.5 then
    a = zeta(x);
  elsewhen x < 0.2 then
    a = alpha(x);
  end when;
end E;
