// Only initial() itself, alone or in a vector of conditions, activates a
// when-clause at the initialisation.
model W10
  function foo
    input Boolean b;
    output Boolean y;
  algorithm
    y := b;
  end foo;
  discrete Real z(start = 0, fixed = true);
  discrete Real w(start = 0, fixed = true);
  discrete Real u(start = 0, fixed = true);
  discrete Real v(start = 0, fixed = true);
equation
  when foo(initial()) then
    z = 2;
  end when;
  when {initial(), time > 0.5} then
    w = pre(w) + 1;
  end when;
  when {foo(initial()), time > 0.5} then
    u = 3;
  end when;
algorithm
  when foo(initial()) then
    v := 4;
  end when;
end W10;
// An assert on a parameter the initial equations compute reads the
// computed value.
model Q
  parameter Real q(fixed = false);
  Real x(start=0, fixed=true);
initial equation
  q = 2;
equation
  der(x) = q;
  assert(q > 1, "q too small");
end Q;
// An assert that the solution does not meet still stops the run.
model Q2
  parameter Real q(fixed = false);
  Real x(start=0, fixed=true);
initial equation
  q = 0.5;
equation
  der(x) = q;
  assert(q > 1, "q too small");
end Q2;
// Both roads name the initial equation that is not met.
model A8
  Integer a(start=0, fixed=true);
  Real x(start = 0, fixed = true);
initial equation
  a = 1;
equation
  der(x) = 1;
  when x > 0.5 then
    a = 2;
  end when;
end A8;
// Parameters computed in the initialisation reach what is bound to them.
// y0 = 1.5 from its initial equation: y1 = 3, x(1) = 3.
model PFc
  parameter Real y0(fixed=false);
  parameter Real y1 = 2*y0;
  Real x(start=0, fixed=true);
initial equation
  y0 = 1.5;
equation
  der(x) = y1;
end PFc;
// k0 = 3 gives k its start: 3, then 4 from 0.25 and 5 from 0.75.
model PFk
  parameter Integer k0(fixed=false);
  Integer k;
initial equation
  k0 = 3;
  k = k0;
equation
  when sample(0.25, 0.5) then
    k = pre(k) + 1;
  end when;
end PFk;
// The initial system solves for p through q = 3 p: 0 = 6 - q x at x = 1
// gives q = 6, p = 2, and x stays 1.
model PFl
  parameter Real p(fixed=false);
  parameter Real q = 3*p;
  Real x(start=1, fixed=true);
initial equation
  der(x) = 0;
equation
  der(x) = 6 - q*x;
end PFl;
// ... and through the pre value of a discrete start bound to it: pre(z) = p
// = 2; z is 2 until 0.5, then 3.
model PFr
  parameter Real p(fixed=false);
  discrete Real z(start=p, fixed=true);
  Real x(start=1, fixed=true);
initial equation
  der(x) = 0;
equation
  der(x) = pre(z) - 2;
  when sample(0.5, 1) then
    z = pre(z) + 1;
  end when;
end PFr;
// A start that is not fixed is bound to it as well: p = 1.5, z = 1.5 until
// 0.5, then 2.5.
model PFu
  parameter Real p(fixed=false);
  discrete Real z(start=p);
  Real x(start=1, fixed=true);
initial equation
  der(x) = 0;
equation
  der(x) = 1.5 - p;
  when sample(0.5, 1) then
    z = pre(z) + 1;
  end when;
end PFu;
// The initial event's m = 5 moves p from 0 to 5 after z's start was
// computed from it: the run stops naming p.
model PFm
  parameter Real p(fixed=false);
  discrete Real z(start=p, fixed=true);
  Integer m;
  Real x(start=1, fixed=true);
initial equation
  der(x) = 0;
equation
  when initial() then
    m = 5;
  end when;
  der(x) = m - p;
  when sample(0.5, 1) then
    z = pre(z) + 1;
  end when;
end PFm;
