// n jumps from 0 to 1 at 0.05, so delay(n, 0.27) jumps at 0.32: m is -1
// before 0.1, then 0, and 1 from 0.32.
model UI
  Integer n(start = 0, fixed = true);
  Integer dn = integer(delay(n, 0.27));
  Integer m = if time > 0.1 then dn else -1;
equation
  when time >= 0.05 then n = pre(n) + 1; end when;
end UI;

// The same with a state, the delay time a parameter below a maximum.
model UIs
  parameter Real d = 0.27;
  Real x(start = 0, fixed = true);
  Integer n(start = 0, fixed = true);
  Integer dn = integer(delay(n, d, 0.5));
  Integer m = if time > 0.1 then dn else -1;
equation
  der(x) = 1;
  when x >= 0.05 then n = pre(n) + 1; end when;
end UIs;
