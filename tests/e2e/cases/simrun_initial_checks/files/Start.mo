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
