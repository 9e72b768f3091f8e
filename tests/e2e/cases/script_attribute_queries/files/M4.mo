model M4 parameter Real k = 2; Real y[2](start = {k, 1}); Real w[3](each unit = "s", min = {1, 2, 3}); equation der(y) = -y; der(w) = {1, 2, 3}; end M4;
