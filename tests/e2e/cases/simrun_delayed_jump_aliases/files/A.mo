// A pulse of height 2 on [0.1, 0.3) and [0.5, 0.7), delayed by 0.15, rises
// at 0.25 and 0.65: a when condition on any name of the delayed value fires
// at both rises (tw = 0.65, n = 2), and x integrates the delayed pulse to
// 0.8.
package A
  model R5
    Real p = if time >= 0.1 and time < 0.3 or time >= 0.5 and time < 0.7 then 2 else 0;
    discrete Real tw(start = -1, fixed = true);
    Integer n(start = 0, fixed = true);
    Real d = delay(p, 0.15);
    Real u;
    Real x(start = 0, fixed = true);
  equation
    u = d;
    der(x) = u;
    when u > 1 then tw = time; n = pre(n) + 1; end when;
  end R5;
  // The delay's own variable renamed, without a state.
  model R6
    Real p = if time >= 0.1 and time < 0.3 or time >= 0.5 and time < 0.7 then 2 else 0;
    discrete Real tw(start = -1, fixed = true);
    Integer n(start = 0, fixed = true);
    Real u = delay(p, 0.15);
    Real v;
  equation
    v = u;
    when v > 1 then tw = time; n = pre(n) + 1; end when;
  end R6;
  // The same through blocks of one's own wired by connections; the second
  // clause reads the delay's own variable.
  connector RI = input Real;
  connector RO = output Real;
  block Del RI u; RO y; equation y = delay(u, 0.15); end Del;
  block Int RI u; RO y(start = 0, fixed = true); equation der(y) = u; end Int;
  block Pulse RO y; equation y = if time >= 0.1 and time < 0.3 or time >= 0.5 and time < 0.7 then 2 else 0; end Pulse;
  model R8
    discrete Real tw(start = -1, fixed = true);
    Integer n(start = 0, fixed = true);
    Integer m(start = 0, fixed = true);
    Pulse pulse;
    Del fd;
    Int integ;
  equation
    connect(pulse.y, fd.u);
    connect(fd.y, integ.u);
    when integ.u > 1 then tw = time; n = pre(n) + 1; end when;
    when fd.y > 1 then m = pre(m) + 1; end when;
  end R8;
end A;
