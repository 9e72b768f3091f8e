package Solver
  replaceable partial function f
    input Real x;
    output Real y;
  end f;
  replaceable function solve
    input Real u;
    output Real x;
  algorithm
    x := f(u);
  end solve;
end Solver;
