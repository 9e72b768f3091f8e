// The line of a derivative's start value has no name after it.
model W parameter Real k = 2; Real x(start=1, fixed=true); Real y; equation der(x) = -k*x; y = 2*x; end W;
