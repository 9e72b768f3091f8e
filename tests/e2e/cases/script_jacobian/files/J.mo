model J Real x; Real y; equation x = 2 * time; y = 3 * x; end J;
