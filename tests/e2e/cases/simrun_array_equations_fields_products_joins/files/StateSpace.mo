// State-space products of parameter matrices with another term.
model StateSpace
  parameter Real A[2, 2] = {{-1, 0.5}, {0, -2}};
  parameter Real B[2] = {1, 2};
  parameter Real AT[2, 2] = {{-1, 0}, {0.5, -2}};
  Real x[2](each start = 1, each fixed = true);
  Real y[2](each start = 1, each fixed = true);
equation
  der(x) = A*x + B*sin(time);
  der(y) = transpose(AT)*y + {1, 2}*sin(time);
end StateSpace;
