model U2 Real w(unit = "m/s") = 3; Real y(unit = "kg"); Real z(unit = "m"); equation y = w*time; z = w*time; end U2;
model Uq Real w(unit = "m/s") = 3; Real q; Real y(unit = "kg"); Real z(unit = "m"); equation q = time; y = w*q; z = w*q; end Uq;
model U1 Real w(unit = "m/s") = 3; Real y(unit = "kg"); equation y = w*time; end U1;
model UB Real w(unit = "m/s") = 3; Real y(unit = "kg") = w*time; Real z(unit = "m") = w*time; end UB;
model UC Real x(unit = "m"); equation x = if time > 1 then 1 else 2; end UC;
model A Real y(unit = "kg"); Real w(unit = "m/s") = 3; equation y = w*time; end A;
model UN A a; Real z(unit = "m"); Real w(unit = "m/s") = 3; equation z = w*time; end UN;
model UN2 A a; A b; end UN2;
model US Real u(unit = "V"); Real w(unit = "m/s") = 3; Real y(unit = "kg"); equation u = sin(time); y = w*time; end US;
