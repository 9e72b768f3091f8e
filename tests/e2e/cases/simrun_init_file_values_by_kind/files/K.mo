model K
  type E = enumeration(a, b);
  parameter String mode = "fast";
  parameter String label = "slow";
  parameter Integer n = 2;
  parameter E e = E.b;
  parameter Boolean on = true;
  parameter Real a = 1;
  discrete Integer k(start = 3);
  discrete String s(start = "go");
  Real x(start = 0, fixed = true);
equation
  der(x) = if on then (if mode == "fast" then 100 else 0) + 10*n + (if e == E.b then a else 0) + 1000*k
    + (if s == "go" then 0 else 10000) else 0;
  when time > 2 then
    k = pre(k) + 1;
    s = "stop";
  end when;
end K;
