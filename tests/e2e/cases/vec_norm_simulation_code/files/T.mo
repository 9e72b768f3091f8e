model T Real y = Modelica.Math.Vectors.norm({2, -4, -2, -1}, time + 10.5); end T;
