// Functions of the library that call LAPACK routines (external "FORTRAN 77",
// Library="Lapack"), with arguments that change with time so that the
// simulation code calls them.
model Lin
  Real z = solve2(time) "x[2] of A*x = {1, t}: (2t - 1)/5";
  Real Ai[2, 2] = Modelica.Math.Matrices.inv([2, 1; 1, 3 + time]);
  Real d = Modelica.Math.Matrices.det([2, 1; 1, 3 + time]);
  Real w = luSolve2(time) "x[2] of [4, 3; 6, 3 + t]*x = {1, 1}, by LU: 1/(3 - 2t)";
  function solve2
    input Real t;
    output Real y;
  protected
    Real A[2, 2] = [2, 1; 1, 3];
    Real b[2] = {1, t};
    Real x[2];
  algorithm
    x := Modelica.Math.Matrices.solve(A, b);
    y := x[2];
  end solve2;
  function luSolve2
    input Real t;
    output Real y;
  protected
    Real LU[2, 2];
    Integer p[2];
    Integer info;
    Real x[2];
  algorithm
    (LU, p, info) := Modelica.Math.Matrices.LU([4, 3; 6, 3 + t]);
    x := Modelica.Math.Matrices.LU_solve(LU, p, {1, 1});
    y := x[2];
  end luSolve2;
end Lin;

// The library declares dgeev in "Fortran 77", a language without a calling
// convention: no code, and an error that names it.
model Eig
  Real ev[2, 2];
  Real V[2, 2];
equation
  (ev, V) = Modelica.Math.Matrices.eigenValues([2, 1; 1, 2 + time]);
end Eig;
// Water's heat capacity at 3 MPa from 300 K (region 1 functions with
// protected constant tables).
model WC
  package Medium = Modelica.Media.Water.StandardWater;
  Real cp = Medium.specificHeatCapacityCp(Medium.setState_pTX(3e6, 300 + 200*time, Medium.reference_X));
end WC;
