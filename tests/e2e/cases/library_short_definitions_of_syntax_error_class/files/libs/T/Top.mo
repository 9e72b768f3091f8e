within T;
package Top
model Tank
Real x(start = 1);
initial equation
x = 3*;
equation
der(x) = -x;
end Tank;
model Good
Real g(start = 2, fixed = true);
equation
der(g) = -g;
end Good;
end Top;
